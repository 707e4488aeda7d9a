/*
 * Builds a twin either standalone or around a generic command, and supplies the default answer
 * that leads to pass-through.
 */
#include "core/ZEKTwinCommand.h"

ZEKTwinCommand::ZEKTwinCommand(CDBLength length, unsigned char opcode, std::uint32_t timeout)
    : ZEKScsiCommand(length) {
    setCmdCode(opcode);
    if (timeout != 0) setTimeOut(timeout);
}

ZEKTwinCommand::ZEKTwinCommand(GenericScsiCommand* generic, unsigned char opcode)
    : ZEKScsiCommand(generic) {
    // Changes the wrapped command's own CDB, so a later pass-through sends this code too.
    setCmdCode(opcode);
}

ReturnCode ZEKTwinCommand::doOperation(void*) {
    return RC_CMD_NOT_SUPPORTED;
}
