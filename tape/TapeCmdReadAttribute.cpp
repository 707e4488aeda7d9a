/*
 * Builds READ ATTRIBUTE and searches the returned entry list. The lookups all go through
 * getAttributeOffset, which relies on getPageLength to reject a failed or too short answer. Offset
 * 0 can mean "not found" because the first entry starts at 4, after the header.
 */
#include "tape/TapeCmdReadAttribute.h"

#include "tape/TapeFields.h"

namespace {

constexpr std::uint32_t kHeaderLength = 4;
constexpr std::uint32_t kEntryHeadLength = 5;

}  // namespace

TapeCmdReadAttribute::TapeCmdReadAttribute(unsigned char action, unsigned char volume,
                                           unsigned char partition, unsigned short firstAttributeId,
                                           win::ULONG length)
    : GenericScsiCommand(CDB_LENGTH_16) {
    cdb_[0] = 0x8C;
    setAction(action);
    setVolumeNumber(volume);
    setPartNumber(partition);
    setFirstAttributeId(firstAttributeId);
    zek::putBe32(cdb_ + 10, length);
    setIoDataLength(length);
    setDataDirection(DATA_DIRECTION_IN);
}

void TapeCmdReadAttribute::setAction(unsigned char action) {
    cdb_[1] = static_cast<unsigned char>(action & 0x1F);
}
void TapeCmdReadAttribute::setVolumeNumber(unsigned char volume) {
    cdb_[5] = volume;
}
void TapeCmdReadAttribute::setPartNumber(unsigned char partition) {
    cdb_[7] = partition;
}
void TapeCmdReadAttribute::setFirstAttributeId(unsigned short id) {
    zek::putBe16(cdb_ + 8, id);
}

// Takes one byte, so at most 255; the constructor accepts a 32-bit length.
ReturnCode TapeCmdReadAttribute::setAllocLength(unsigned char length) {
    zek::putBe32(cdb_ + 10, length);
    return setIoDataLength(length);
}

std::uint32_t TapeCmdReadAttribute::getPageLength() const {
    if (getExecutionStatus() != RC_CMD_OK || ioDataLength_ < kEntryHeadLength) return 0;
    return zek::DataView(*this).be32(0);
}

std::uint32_t TapeCmdReadAttribute::getAttributeOffset(unsigned short id) const {
    std::uint32_t pageLength = getPageLength();
    // Besides rejecting a count larger than the buffer, this keeps a huge one from wrapping the
    // sum below: 4 + 0xFFFFFFFF would give 3.
    if (pageLength > ioDataLength_ || pageLength < kEntryHeadLength) return 0;
    // The entries follow the header; none may reach past what the drive returned.
    std::uint32_t end = std::min(ioDataLength_, kHeaderLength + pageLength);
    zek::DataView data(*this);
    std::uint32_t offset = kHeaderLength;
    while (offset + kEntryHeadLength <= end) {
        // With a count of 20, end is 24. An entry at 4 with an 8-byte value ends at 17; one there
        // with a 2-byte value ends at 24 and still fits.
        std::uint32_t entryEnd = offset + kEntryHeadLength + data.be16(offset + 3);
        if (entryEnd > end) return 0;
        if (data.be16(offset) == id) return offset;
        offset = entryEnd;
    }
    return 0;
}

std::uint32_t TapeCmdReadAttribute::getAttributeLength(unsigned short id) const {
    std::uint32_t offset = getAttributeOffset(id);
    return offset == 0 ? 0 : kEntryHeadLength + zek::DataView(*this).be16(offset + 3);
}

// A failed command or an entry cut off by the buffer also gives RC_CMD_NOT_SUPPORTED.
ReturnCode TapeCmdReadAttribute::isAttributeSupported(unsigned short id) const {
    return getAttributeOffset(id) != 0 ? RC_CMD_OK : RC_CMD_NOT_SUPPORTED;
}
