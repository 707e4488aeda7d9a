// REQUEST SENSE through the maker's driver, changer flavour: the sense fetch of a driver
// device object whose path does not name a tape device.
#pragma once

#include <cstdint>

#include "core/ScsiCommand.h"

class ZEKChangerCmdRequestSense : public ZEKScsiCommand {
  public:
    ZEKChangerCmdRequestSense();
    // With a data buffer of `length` bytes (32 when 0) for the sense data.
    explicit ZEKChangerCmdRequestSense(win::ULONG length);
    explicit ZEKChangerCmdRequestSense(GenericScsiCommand* generic);

    ReturnCode doOperation(void* handle) override;
};
