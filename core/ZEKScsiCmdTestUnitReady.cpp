#include "core/ZEKScsiCmdTestUnitReady.h"

#include "core/ScsiCmdTestUnitReady.h"

ZEKScsiCmdTestUnitReady::ZEKScsiCmdTestUnitReady() : ZEKScsiCommand(CDB_LENGTH_6) {
    setCmdCode(0x00);
}

ZEKScsiCmdTestUnitReady::ZEKScsiCmdTestUnitReady(GenericScsiCommand* generic)
    : ZEKScsiCommand(generic) {}

ReturnCode ZEKScsiCmdTestUnitReady::doOperation(void*) {
    return RC_CMD_NOT_SUPPORTED;
}

ZEKScsiCommand* ScsiCmdTestUnitReady::createZEKCommand() {
    return new ZEKScsiCmdTestUnitReady(this);
}
