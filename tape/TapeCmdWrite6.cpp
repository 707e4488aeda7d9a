#include "tape/TapeCmdWrite6.h"

#include "tape/TapeFields.h"

TapeCmdWrite6::TapeCmdWrite6(std::uint32_t transferLength, std::uint32_t bufferLength, bool fixed)
    : GenericScsiCommand(CDB_LENGTH_6) {
    cdb_[0] = 0x0A;
    setFixedFlag(fixed);
    setTransferLength(transferLength);
    setIoDataLength(fixed ? bufferLength : transferLength);
    setTimeOut(1500);
    setDataDirection(DATA_DIRECTION_OUT);
}

void TapeCmdWrite6::setTransferLength(std::uint32_t transferLength) {
    zek::putBe24(cdb_ + 2, transferLength);
}
void TapeCmdWrite6::setFixedFlag(bool fixed) {
    zek::setFlag(cdb_[1], 0x01, fixed);
}
