// The driver twin of INQUIRY. The driver does not carry it out: it answers "not supported",
// and the device object sends the generic command by pass-through.
#pragma once

#include "core/ScsiCommand.h"

class ZEKScsiCmdInquiry : public ZEKScsiCommand {
  public:
    ZEKScsiCmdInquiry();
    explicit ZEKScsiCmdInquiry(GenericScsiCommand* generic);

    ReturnCode doOperation(void* handle) override;
};
