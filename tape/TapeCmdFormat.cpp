/*
 * Builds the six-byte FORMAT MEDIUM command, which carries no data; the SSC standard accepts it
 * only at the beginning of partition 0.
 */
#include "tape/TapeCmdFormat.h"

#include "tape/TapeFields.h"

TapeCmdFormat::TapeCmdFormat(unsigned char formatType, bool immed)
    : GenericScsiCommand(CDB_LENGTH_6) {
    cdb_[0] = 0x04;
    setImmedFlag(immed);
    setFormatType(formatType);
    setTimeOut(3100);
}

void TapeCmdFormat::setFormatType(unsigned char formatType) {
    // Keeps the low four bits: 0x12 is stored as 2.
    cdb_[2] = static_cast<unsigned char>((cdb_[2] & 0xF0) | (formatType & 0x0F));
}

void TapeCmdFormat::setImmedFlag(bool immed) {
    zek::setFlag(cdb_[1], 0x01, immed);
}
