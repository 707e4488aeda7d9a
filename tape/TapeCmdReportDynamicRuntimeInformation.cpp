/*
 * Builds a twelve-byte command, with an opcode from the vendor-specific range, that asks for an
 * attribute range. setAllocationLength gives the CDB and the data buffer the same length, so the
 * drive is not asked for more than the buffer was sized for.
 */
#include "tape/TapeCmdReportDynamicRuntimeInformation.h"

#include "tape/TapeFields.h"

TapeCmdReportDynamicRuntimeInformation::TapeCmdReportDynamicRuntimeInformation(
    unsigned char serviceAction, unsigned short firstAttribute, unsigned short lastAttribute,
    win::ULONG length)
    : GenericScsiCommand(CDB_LENGTH_12) {
    cdb_[0] = 0xD1;
    setServiceAction(serviceAction);
    setFirstAttribute(firstAttribute);
    setLastAttribute(lastAttribute);
    setAllocationLength(length);
    setDataDirection(DATA_DIRECTION_IN);
}

void TapeCmdReportDynamicRuntimeInformation::setServiceAction(unsigned char serviceAction) {
    // Clears the top three bits, so 0x21 is stored as 0x01 and getServiceAction returns 1.
    cdb_[1] = static_cast<unsigned char>(serviceAction & 0x1F);
}

void TapeCmdReportDynamicRuntimeInformation::setFirstAttribute(unsigned short id) {
    zek::putBe16(cdb_ + 2, id);
}
void TapeCmdReportDynamicRuntimeInformation::setLastAttribute(unsigned short id) {
    zek::putBe16(cdb_ + 4, id);
}

ReturnCode TapeCmdReportDynamicRuntimeInformation::setAllocationLength(win::ULONG length) {
    zek::putBe32(cdb_ + 6, length);
    return setIoDataLength(length);
}

unsigned char TapeCmdReportDynamicRuntimeInformation::getServiceAction() const {
    return static_cast<unsigned char>(cdb_[1] & 0x1F);
}

std::uint32_t TapeCmdReportDynamicRuntimeInformation::getAvailableData() const {
    // The count is in bytes 4-7, so the answer must be at least 8 bytes long.
    return zek::DataView(*this).be32(4);
}
