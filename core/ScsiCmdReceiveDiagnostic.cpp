#include "core/ScsiCmdReceiveDiagnostic.h"

#include "core/Bytes.h"

ScsiCmdReceiveDiagnostic::ScsiCmdReceiveDiagnostic(unsigned short allocationLength)
    : GenericScsiCommand(CDB_LENGTH_6) {
    cdb_[0] = 0x1C;
    setParameterLength(allocationLength);
    setDataDirection(DATA_DIRECTION_IN);
}

void ScsiCmdReceiveDiagnostic::setParameterLength(unsigned short length) {
    zek::putBe16(cdb_ + 3, length);
    setIoDataLength(length);
}
