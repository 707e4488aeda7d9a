#include "tape/TapeCmdUnLoad.h"

#include "tape/TapeFields.h"

TapeCmdUnLoad::TapeCmdUnLoad(bool retention, bool immed) : GenericScsiCommand(CDB_LENGTH_6) {
    cdb_[0] = 0x1B;
    setImmedFlag(immed);
    setRetentionFlag(retention);
    setTimeOut(760);
}

void TapeCmdUnLoad::setImmedFlag(bool immed) {
    zek::setFlag(cdb_[1], 0x01, immed);
}
void TapeCmdUnLoad::setRetentionFlag(bool retention) {
    zek::setFlag(cdb_[4], 0x02, retention);
}
