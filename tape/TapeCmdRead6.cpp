#include "tape/TapeCmdRead6.h"

#include "tape/TapeFields.h"

TapeCmdRead6::TapeCmdRead6(std::uint32_t transferLength, std::uint32_t bufferLength, bool sili,
                           bool fixed)
    : GenericScsiCommand(CDB_LENGTH_6) {
    cdb_[0] = 0x08;
    setSiliFlag(sili);
    setFixedFlag(fixed);
    setTransferLength(transferLength);
    setIoDataLength(fixed ? bufferLength : transferLength);
    setTimeOut(2100);
    setDataDirection(DATA_DIRECTION_IN);
}

void TapeCmdRead6::setTransferLength(std::uint32_t transferLength) {
    zek::putBe24(cdb_ + 2, transferLength);
}
void TapeCmdRead6::setSiliFlag(bool sili) {
    zek::setFlag(cdb_[1], 0x02, sili);
}
void TapeCmdRead6::setFixedFlag(bool fixed) {
    zek::setFlag(cdb_[1], 0x01, fixed);
}
