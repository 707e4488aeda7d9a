/*
 * Builds REWIND; with the immediate bit the drive may answer before the tape stops.
 */
#include "tape/TapeCmdRewind.h"

#include "tape/TapeFields.h"

TapeCmdRewind::TapeCmdRewind(bool immed) : GenericScsiCommand(CDB_LENGTH_6) {
    cdb_[0] = 0x01;
    setImmedFlag(immed);
    setTimeOut(560);
}

void TapeCmdRewind::setImmedFlag(bool immed) {
    zek::setFlag(cdb_[1], 0x01, immed);
}
