/*
 * Builds SET CAPACITY, which SSC accepts only at the beginning of partition 0.
 */
#include "tape/TapeCmdSetCapacity.h"

#include "tape/TapeFields.h"

TapeCmdSetCapacity::TapeCmdSetCapacity(unsigned short proportion, bool immed)
    : GenericScsiCommand(CDB_LENGTH_6) {
    cdb_[0] = 0x0B;
    setImmedFlag(immed);
    setProportionVal(proportion);
    setTimeOut(300);
}

void TapeCmdSetCapacity::setImmedFlag(bool immed) {
    zek::setFlag(cdb_[1], 0x01, immed);
}
void TapeCmdSetCapacity::setProportionVal(unsigned short proportion) {
    // A fraction of 65535: 65535 is full capacity, 32767 about half.
    zek::putBe16(cdb_ + 3, proportion);
}
