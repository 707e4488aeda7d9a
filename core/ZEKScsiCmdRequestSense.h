// REQUEST SENSE through the maker's driver, tape flavour: the driver device object's sense
// fetch after a failed command, and the driver twin of the generic REQUEST SENSE.
#pragma once

#include <cstdint>

#include "core/ScsiCommand.h"

class ZEKScsiCmdRequestSense : public ZEKScsiCommand {
  public:
    ZEKScsiCmdRequestSense();
    // With a data buffer of `length` bytes (32 when 0) for the sense data.
    explicit ZEKScsiCmdRequestSense(win::ULONG length);
    explicit ZEKScsiCmdRequestSense(GenericScsiCommand* generic);

    ReturnCode doOperation(void* handle) override;
};
