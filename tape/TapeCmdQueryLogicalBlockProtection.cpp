/*
 * Builds a MODE SENSE(6) for one fixed page and reads single fields from the answer. The getters
 * use fixed offsets that count a 4-byte mode header before the page, so the page starts at data
 * byte 4.
 */
#include "tape/TapeCmdQueryLogicalBlockProtection.h"

#include "tape/TapeFields.h"

namespace {

constexpr std::uint32_t kAllocationLength = 255;

}  // namespace

TapeCmdQueryLogicalBlockProtection::TapeCmdQueryLogicalBlockProtection()
    : GenericScsiCommand(CDB_LENGTH_6) {
    cdb_[0] = 0x1A;
    // A block descriptor would push the page back and make the getters' offsets wrong.
    cdb_[1] = 0x08;  // no block descriptors
    cdb_[2] = 0x0A;
    cdb_[3] = 0xF0;
    // The allocation length is one byte here, so 255 is its largest value.
    cdb_[4] = kAllocationLength;
    setIoDataLength(kAllocationLength);
    setTimeOut(300);
    setDataDirection(DATA_DIRECTION_IN);
}

unsigned char TapeCmdQueryLogicalBlockProtection::getLbpCapable() const {
    return zek::DataView(*this).u8(7);
}
unsigned char TapeCmdQueryLogicalBlockProtection::getLbpMethod() const {
    return zek::DataView(*this).u8(8);
}
unsigned char TapeCmdQueryLogicalBlockProtection::getLbpInfoLength() const {
    return zek::DataView(*this).u8(9);
}
bool TapeCmdQueryLogicalBlockProtection::getLbpWrite() const {
    return zek::DataView(*this).bit(10, 0x80);
}
bool TapeCmdQueryLogicalBlockProtection::getLbpRead() const {
    return zek::DataView(*this).bit(10, 0x40);
}
bool TapeCmdQueryLogicalBlockProtection::getLbpRBDP() const {
    return zek::DataView(*this).bit(10, 0x20);
}
