// A driver-only mount of the cartridge at an element; the driver cannot do it.
#pragma once

#include <cstdint>

#include "core/ScsiCommand.h"

class ZEKChangerCmdMount : public ZEKScsiCommand {
  public:
    ZEKChangerCmdMount();
    explicit ZEKChangerCmdMount(std::uint16_t elementAddress);

    ReturnCode doOperation(void* handle) override;
    std::uint16_t getElementAddress() const { return elementAddress_; }

  private:
    std::uint16_t elementAddress_ = 0;
};
