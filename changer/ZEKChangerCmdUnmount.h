// A driver-only unmount of the cartridge at an element; the driver cannot do it.
#pragma once

#include <cstdint>

#include "core/ScsiCommand.h"

class ZEKChangerCmdUnmount : public ZEKScsiCommand {
  public:
    ZEKChangerCmdUnmount();
    explicit ZEKChangerCmdUnmount(std::uint16_t elementAddress);

    ReturnCode doOperation(void* handle) override;
    std::uint16_t getElementAddress() const { return elementAddress_; }

  private:
    std::uint16_t elementAddress_ = 0;
};
