/*
 * Builds REPORT TIMESTAMP and decodes the clock.
 */
#include "tape/TapeCmdReportTimeStamp.h"

#include "tape/TapeFields.h"

TapeCmdReportTimeStamp::TapeCmdReportTimeStamp(win::ULONG length)
    : GenericScsiCommand(CDB_LENGTH_12) {
    cdb_[0] = 0xA3;
    // Opcode A3h is shared by several commands; this byte selects the timestamp.
    cdb_[1] = 0x0F;  // service action: report timestamp
    zek::putBe32(cdb_ + 6, length);
    setIoDataLength(length);
    setDataDirection(DATA_DIRECTION_IN);
}

std::uint64_t TapeCmdReportTimeStamp::getTimeStamp() const {
    // Needs a length of at least 10.
    return zek::DataView(*this).be48(4);
}
