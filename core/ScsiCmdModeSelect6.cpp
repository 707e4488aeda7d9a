#include "core/ScsiCmdModeSelect6.h"

#include "core/ModePageCdb.h"

namespace {

constexpr unsigned char kPageFormatBit = 0x10;
constexpr unsigned char kSavePagesBit = 0x01;

}  // namespace

ScsiCmdModeSelect6::ScsiCmdModeSelect6(unsigned char parameterListLength)
    : GenericScsiCommand(CDB_LENGTH_6) {
    cdb_[0] = 0x15;
    cdb_[1] = kPageFormatBit;
    setTransferLength(parameterListLength);
    setDataDirection(DATA_DIRECTION_OUT);
}

void ScsiCmdModeSelect6::setSavePageFlag(bool savePages) {
    cdb_[1] =
        static_cast<unsigned char>((cdb_[1] & ~kSavePagesBit) | (savePages ? kSavePagesBit : 0));
}

void ScsiCmdModeSelect6::setTransferLength(unsigned char length) {
    cdb_[4] = zek::modeLength(length);
    setIoDataLength(cdb_[4]);
}
