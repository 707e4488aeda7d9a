// The driver twin of TEST UNIT READY. The driver does not carry it out: it answers "not
// supported", and the device object sends the generic command by pass-through.
#pragma once

#include "core/ScsiCommand.h"

class ZEKScsiCmdTestUnitReady : public ZEKScsiCommand {
  public:
    ZEKScsiCmdTestUnitReady();
    explicit ZEKScsiCmdTestUnitReady(GenericScsiCommand* generic);

    ReturnCode doOperation(void* handle) override;
};
