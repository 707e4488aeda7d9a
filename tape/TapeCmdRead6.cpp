/*
 * Adds the SILI bit to the block transfer command that the base class sets up.
 */
#include "tape/TapeCmdRead6.h"

#include "tape/TapeFields.h"

TapeCmdRead6::TapeCmdRead6(win::ULONG transferLength, win::ULONG bufferLength, bool sili,
                           bool fixed)
    : TapeBlockTransferCommand(0x08, transferLength, bufferLength, fixed, 2100, DATA_DIRECTION_IN) {
    setSiliFlag(sili);
}

// SSC drives reject this bit together with the fixed bit.
void TapeCmdRead6::setSiliFlag(bool sili) {
    zek::setFlag(cdb_[1], 0x02, sili);
}
