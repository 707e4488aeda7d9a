/*
 * Builds READ BLOCK LIMITS and decodes its fixed answer, with the maximum in bytes 1-3 and the
 * minimum in bytes 4-5.
 */
#include "tape/TapeCmdReadBlockLimits.h"

#include "tape/TapeFields.h"

namespace {

constexpr std::uint32_t kAnswerLength = 6;

}  // namespace

TapeCmdReadBlockLimits::TapeCmdReadBlockLimits() : GenericScsiCommand(CDB_LENGTH_6) {
    cdb_[0] = 0x05;
    setIoDataLength(kAnswerLength);
    setDataDirection(DATA_DIRECTION_IN);
}

std::uint32_t TapeCmdReadBlockLimits::getMaxBlockLength() const {
    zek::DataView data(*this);
    // Bytes 80 00 00 give 8388608.
    return data.holds(0, kAnswerLength) ? data.be24(1) : 0;
}

std::uint32_t TapeCmdReadBlockLimits::getMinBlockLength() const {
    zek::DataView data(*this);
    return data.holds(0, kAnswerLength) ? data.be16(4) : 0;
}
