/*
 * Builds LOG SELECT with one fitted length for both the CDB and the data-out buffer.
 */
#include "tape/TapeCmdLogSelect.h"

#include "tape/TapeFields.h"

TapeCmdLogSelect::TapeCmdLogSelect(bool pcr, unsigned char pageControl, win::ULONG length)
    : GenericScsiCommand(CDB_LENGTH_10) {
    cdb_[0] = 0x4C;
    setPcrFlag(pcr);
    setPageControl(pageControl);
    std::uint32_t fitted = zek::fitLength16(length);
    zek::putBe16(cdb_ + 7, fitted);
    setIoDataLength(fitted);
    setDataDirection(DATA_DIRECTION_OUT);
}

void TapeCmdLogSelect::setPcrFlag(bool pcr) {
    zek::setFlag(cdb_[1], 0x02, pcr);
}
void TapeCmdLogSelect::setPageControl(unsigned char pageControl) {
    // Replaces the whole byte, so page code bits become 0: 1 gives 0x40 and 3 gives 0xC0.
    cdb_[2] = static_cast<unsigned char>(pageControl << 6);
}

// Takes a single byte, so it reaches 255 at most; longer lists need the constructor's length.
ReturnCode TapeCmdLogSelect::setAllocLength(unsigned char length) {
    zek::putBe16(cdb_ + 7, length);
    return setIoDataLength(length);
}
