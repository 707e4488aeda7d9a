// A driver-only mount of the cartridge at an element; the driver cannot do it, so it answers "not
// supported".
#pragma once

#include <cstdint>

#include "core/ZEKTwinCommand.h"

class ZEKChangerCmdMount : public ZEKTwinCommand {
  public:
    ZEKChangerCmdMount();
    explicit ZEKChangerCmdMount(std::uint16_t elementAddress);

    std::uint16_t getElementAddress() const { return elementAddress_; }

  private:
    std::uint16_t elementAddress_ = 0;
};
