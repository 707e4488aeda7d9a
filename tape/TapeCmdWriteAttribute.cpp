#include "tape/TapeCmdWriteAttribute.h"

#include "tape/TapeFields.h"

TapeCmdWriteAttribute::TapeCmdWriteAttribute(unsigned char volume, unsigned char partition,
                                             win::ULONG length)
    : GenericScsiCommand(CDB_LENGTH_16) {
    cdb_[0] = 0x8D;
    setVolumeNumber(volume);
    setPartNumber(partition);
    zek::putBe32(cdb_ + 10, length);
    setIoDataLength(length);
    setDataDirection(DATA_DIRECTION_OUT);
}

void TapeCmdWriteAttribute::setVolumeNumber(unsigned char volume) {
    cdb_[5] = volume;
}
void TapeCmdWriteAttribute::setPartNumber(unsigned char partition) {
    cdb_[7] = partition;
}

ReturnCode TapeCmdWriteAttribute::setAllocLength(unsigned char length) {
    zek::putBe32(cdb_ + 10, length);
    return setIoDataLength(length);
}
