#include "tape/TapeCmdWriteFileMarks.h"

#include "tape/TapeFields.h"

TapeCmdWriteFileMarks::TapeCmdWriteFileMarks(bool immed, win::ULONG count)
    : GenericScsiCommand(CDB_LENGTH_6) {
    cdb_[0] = 0x10;
    setImmedFlag(immed);
    setFileMarkCount(count);
    setTimeOut(1400);
}

void TapeCmdWriteFileMarks::setImmedFlag(bool immed) {
    zek::setFlag(cdb_[1], 0x01, immed);
}
void TapeCmdWriteFileMarks::setFileMarkCount(win::ULONG count) {
    zek::putBe24(cdb_ + 2, count);
}
