/*
 * Builds READ POSITION and decodes big-endian fields and flag bits straight from the data buffer
 * on each call.
 */
#include "tape/TapeCmdReadPosition.h"

#include "tape/TapeFields.h"

namespace {

constexpr std::uint32_t kBufferLength = 32;

}  // namespace

TapeCmdReadPosition::TapeCmdReadPosition() : GenericScsiCommand(CDB_LENGTH_10) {
    cdb_[0] = 0x34;
    setIoDataLength(kBufferLength);
    setDataDirection(DATA_DIRECTION_IN);
}

std::uint32_t TapeCmdReadPosition::getFirstBlockPosition() const {
    return zek::DataView(*this).be32(4);
}
// In the SSC standard this equals the first position when the drive's buffer holds no complete
// object.
std::uint32_t TapeCmdReadPosition::getLastBlockWritten() const {
    return zek::DataView(*this).be32(8);
}
std::uint32_t TapeCmdReadPosition::getNumberOfBlocksInBuffer() const {
    // A three-byte field, so reading starts at 13, not 12.
    return zek::DataView(*this).be24(13);
}
std::uint32_t TapeCmdReadPosition::getNumberOfBytesInBuffer() const {
    return zek::DataView(*this).be32(16);
}
std::uint32_t TapeCmdReadPosition::getNextBlockPosition() const {
    return zek::DataView(*this).be32(20);
}
bool TapeCmdReadPosition::posBOP() const {
    return zek::DataView(*this).bit(0, 0x80);
}
// SSC sets this bit from early warning onward, not just at the very end.
bool TapeCmdReadPosition::posEOP() const {
    return zek::DataView(*this).bit(0, 0x40);
}
