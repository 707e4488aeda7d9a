#include "core/ScsiCmdRequestSense.h"

#include "core/ZEKScsiCmdRequestSense.h"

ScsiCmdRequestSense::ScsiCmdRequestSense(unsigned char allocationLength)
    : GenericScsiCommand(CDB_LENGTH_6) {
    cdb_[0] = 0x03;
    setTransferLength(allocationLength);
    setDataDirection(DATA_DIRECTION_IN);
}

void ScsiCmdRequestSense::setTransferLength(unsigned char length) {
    cdb_[4] = length;
    setIoDataLength(length);
}

ZEKScsiCommand* ScsiCmdRequestSense::createZEKCommand() {
    return new ZEKScsiCmdRequestSense(this);
}
