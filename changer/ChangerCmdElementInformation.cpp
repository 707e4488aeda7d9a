#include "changer/ChangerCmdElementInformation.h"

#include "core/Bytes.h"

namespace {

constexpr std::uint32_t kAnswerLength = 24;

}  // namespace

ChangerCmdElementInformation::ChangerCmdElementInformation() : GenericScsiCommand(CDB_LENGTH_6) {
    cdb_[0] = 0x1A;
    cdb_[1] = 0x08;  // DBD: no block descriptors
    cdb_[2] = 0x1D;  // element address assignment page, current values
    cdb_[4] = kAnswerLength;
    setDataDirection(DATA_DIRECTION_IN);
    setIoDataLength(kAnswerLength);
}

std::uint16_t ChangerCmdElementInformation::field(std::uint32_t offset) const {
    return offset + 2 <= ioDataLength_ ? zek::getBe16(ioData_ + offset) : 0;
}
