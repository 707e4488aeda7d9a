// A driver-only unmount of the cartridge at an element; the driver cannot do it, so it answers "not
// supported".
#pragma once

#include <cstdint>

#include "core/ZEKTwinCommand.h"

class ZEKChangerCmdUnmount : public ZEKTwinCommand {
  public:
    ZEKChangerCmdUnmount();
    explicit ZEKChangerCmdUnmount(std::uint16_t elementAddress);

    std::uint16_t getElementAddress() const { return elementAddress_; }

  private:
    std::uint16_t elementAddress_ = 0;
};
