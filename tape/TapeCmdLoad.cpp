/*
 * Builds a LOAD UNLOAD command whose byte 4 holds both the load bit and the retension bit.
 */
#include "tape/TapeCmdLoad.h"

#include "tape/TapeFields.h"

TapeCmdLoad::TapeCmdLoad(bool immed) : GenericScsiCommand(CDB_LENGTH_6) {
    cdb_[0] = 0x1B;
    setImmedFlag(immed);
    // A plain store that clears the rest of byte 4, so setRetentionFlag has to come after it.
    cdb_[4] = 0x01;
    setTimeOut(760);
}

void TapeCmdLoad::setImmedFlag(bool immed) {
    zek::setFlag(cdb_[1], 0x01, immed);
}
void TapeCmdLoad::setRetentionFlag(bool retention) {
    zek::setFlag(cdb_[4], 0x02, retention);
}
bool TapeCmdLoad::getImmedFlag() const {
    return (cdb_[1] & 0x01) != 0;
}
bool TapeCmdLoad::getRetentionFlag() const {
    return (cdb_[4] & 0x02) != 0;
}
