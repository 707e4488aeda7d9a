#include "core/ZEKScsiCmdInquiry.h"

#include "core/ScsiCmdInquiry.h"

ZEKScsiCmdInquiry::ZEKScsiCmdInquiry() : ZEKScsiCommand(CDB_LENGTH_6) {
    setCmdCode(0x12);
    setTimeOut(300);
}

ZEKScsiCmdInquiry::ZEKScsiCmdInquiry(GenericScsiCommand* generic) : ZEKScsiCommand(generic) {}

ReturnCode ZEKScsiCmdInquiry::doOperation(void*) {
    return RC_CMD_NOT_SUPPORTED;
}

ZEKScsiCommand* ScsiCmdInquiry::createZEKCommand() {
    return new ZEKScsiCmdInquiry(this);
}
