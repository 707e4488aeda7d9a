/*
 * Builds REPORT DENSITY SUPPORT, keeping the CDB's allocation length and the buffer equal.
 */
#include "tape/TapeCmdReportDensitySupport.h"

#include "tape/TapeFields.h"

TapeCmdReportDensitySupport::TapeCmdReportDensitySupport(bool media, unsigned short length)
    : GenericScsiCommand(CDB_LENGTH_10) {
    cdb_[0] = 0x44;
    setMediaFlag(media);
    setAllocationLength(length);
    setDataDirection(DATA_DIRECTION_IN);
}

void TapeCmdReportDensitySupport::setMediaFlag(bool media) {
    zek::setFlag(cdb_[1], 0x01, media);
}

ReturnCode TapeCmdReportDensitySupport::setAllocationLength(unsigned short length) {
    zek::putBe16(cdb_ + 7, length);
    return setIoDataLength(length);
}

std::uint32_t TapeCmdReportDensitySupport::getAvailableDensitySupportLength() const {
    // Counts the bytes after this two-byte field and may exceed the buffer, so a full answer needs
    // this value plus 2.
    return zek::DataView(*this).be16(0);
}
