/*
 * Builds a ten-byte LOCATE that leaves the partition alone, so the address counts within the
 * current one.
 */
#include "tape/TapeCmdLocate.h"

#include "tape/TapeFields.h"

TapeCmdLocate::TapeCmdLocate(bool immed, win::ULONG blockAddr) : GenericScsiCommand(CDB_LENGTH_10) {
    cdb_[0] = 0x2B;
    setImmedFlag(immed);
    setBlockAddr(blockAddr);
    setTimeOut(2300);
}

void TapeCmdLocate::setImmedFlag(bool immed) {
    zek::setFlag(cdb_[1], 0x01, immed);
}
void TapeCmdLocate::setBlockAddr(win::ULONG blockAddr) {
    // Big-endian in bytes 3-6: 0x00012345 becomes 00 01 23 45.
    zek::putBe32(cdb_ + 3, blockAddr);
}
