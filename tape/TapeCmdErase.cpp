#include "tape/TapeCmdErase.h"

#include "tape/TapeFields.h"

TapeCmdErase::TapeCmdErase(bool longErase, bool immed) : GenericScsiCommand(CDB_LENGTH_6) {
    cdb_[0] = 0x19;
    setLongFlag(longErase);
    setImmedFlag(immed);
    setTimeOut(68000);
}

void TapeCmdErase::setLongFlag(bool longErase) {
    zek::setFlag(cdb_[1], 0x01, longErase);
}
void TapeCmdErase::setImmedFlag(bool immed) {
    zek::setFlag(cdb_[1], 0x02, immed);
}
