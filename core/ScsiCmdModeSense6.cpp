#include "core/ScsiCmdModeSense6.h"

#include "core/ModePageCdb.h"

ScsiCmdModeSense6::ScsiCmdModeSense6(bool disableBlockDescriptors, unsigned char pageControl,
                                     unsigned char pageCode, unsigned char allocationLength)
    : GenericScsiCommand(CDB_LENGTH_6) {
    cdb_[0] = 0x1A;
    setDBDFlag(disableBlockDescriptors);
    cdb_[2] = static_cast<unsigned char>((pageControl << 6) | pageCode);
    setTransferLength(allocationLength);
    setDataDirection(DATA_DIRECTION_IN);
}

void ScsiCmdModeSense6::setDBDFlag(bool disableBlockDescriptors) {
    cdb_[1] = disableBlockDescriptors ? 0x08 : 0x00;
}
void ScsiCmdModeSense6::setPageControl(unsigned char pageControl) {
    zek::setPageControlField(cdb_[2], pageControl);
}
void ScsiCmdModeSense6::setPageCode(unsigned char pageCode) {
    zek::setPageCodeField(cdb_[2], pageCode);
}
void ScsiCmdModeSense6::setSubPageCode(unsigned char subPageCode) {
    cdb_[3] = subPageCode;
}

void ScsiCmdModeSense6::setTransferLength(unsigned char length) {
    cdb_[4] = zek::modeLength(length);
    setIoDataLength(cdb_[4]);
}

unsigned char ScsiCmdModeSense6::getPageLength() const {
    if (executionStatus_ != RC_CMD_OK || ioDataLength_ == 0) return 0;
    return ioData_[0];
}
