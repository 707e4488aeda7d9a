#include "tape/TapeCmdVerify.h"

#include "tape/TapeFields.h"

TapeCmdVerify::TapeCmdVerify(bool fixed, bool bytcmp, bool immed, bool vbf, bool vlbpm, bool vte,
                             win::ULONG length)
    : GenericScsiCommand(CDB_LENGTH_6) {
    cdb_[0] = 0x13;
    setFixedFlag(fixed);
    setBytcmpFlag(bytcmp);
    setImmedFlag(immed);
    setVbfFlag(vbf);
    setVlbmpmFlag(vlbpm);
    setVteFlag(vte);
    setVerifyLength(length);
    setTimeOut(1600);
}

void TapeCmdVerify::setFixedFlag(bool fixed) {
    zek::setFlag(cdb_[1], 0x01, fixed);
}
void TapeCmdVerify::setBytcmpFlag(bool bytcmp) {
    zek::setFlag(cdb_[1], 0x02, bytcmp);
}
void TapeCmdVerify::setImmedFlag(bool immed) {
    zek::setFlag(cdb_[1], 0x04, immed);
}
void TapeCmdVerify::setVbfFlag(bool vbf) {
    zek::setFlag(cdb_[1], 0x08, vbf);
}
void TapeCmdVerify::setVlbmpmFlag(bool vlbpm) {
    zek::setFlag(cdb_[1], 0x10, vlbpm);
}
void TapeCmdVerify::setVteFlag(bool vte) {
    zek::setFlag(cdb_[1], 0x20, vte);
}
void TapeCmdVerify::setVerifyLength(win::ULONG length) {
    zek::putBe24(cdb_ + 2, length);
}
