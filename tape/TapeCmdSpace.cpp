#include "tape/TapeCmdSpace.h"

#include "tape/TapeFields.h"

TapeCmdSpace::TapeCmdSpace(unsigned char code, win::LONG count) : GenericScsiCommand(CDB_LENGTH_6) {
    cdb_[0] = 0x11;
    setMode(code);
    setCount(count);
    setTimeOut(2300);
}

void TapeCmdSpace::setMode(unsigned char code) {
    cdb_[1] = static_cast<unsigned char>(code & 0x07);
}
void TapeCmdSpace::setCount(win::LONG count) {
    zek::putBe24(cdb_ + 2, static_cast<std::uint32_t>(count));
}
