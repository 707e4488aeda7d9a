#include "core/ScsiCmdSendDiagnostic.h"

#include "core/Bytes.h"

namespace {

constexpr unsigned char kPageFormatBit = 0x10;
constexpr unsigned char kSelfTestBit = 0x04;

void setBit(unsigned char& byte, unsigned char bit, bool on) {
    byte = static_cast<unsigned char>(byte & ~bit);
    if (on) byte |= bit;
}

}  // namespace

ScsiCmdSendDiagnostic::ScsiCmdSendDiagnostic(bool pageFormat, bool selfTest,
                                             unsigned short parameterListLength)
    : GenericScsiCommand(CDB_LENGTH_6) {
    cdb_[0] = 0x1D;
    setPageFlag(pageFormat);
    setSelfTestFlag(selfTest);
    zek::putBe16(cdb_ + 3, parameterListLength);
    setDataDirection(parameterListLength != 0 ? DATA_DIRECTION_OUT : DATA_DIRECTION_NONE);
    setIoDataLength(parameterListLength);
}

void ScsiCmdSendDiagnostic::setSelfTestFlag(bool selfTest) {
    setBit(cdb_[1], kSelfTestBit, selfTest);
}
void ScsiCmdSendDiagnostic::setPageFlag(bool pageFormat) {
    setBit(cdb_[1], kPageFormatBit, pageFormat);
}

void ScsiCmdSendDiagnostic::setParameterLength(unsigned char length) {
    cdb_[3] = 0;
    cdb_[4] = length;
    setDataDirection(length != 0 ? DATA_DIRECTION_OUT : DATA_DIRECTION_NONE);
}
