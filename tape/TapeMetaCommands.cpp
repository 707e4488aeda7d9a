#include "tape/TapeMetaCommands.h"

#include "core/ScsiTarget.h"

TapeMetaCommands::TapeMetaCommands(ScsiTarget* target, unsigned char senseLength)
    : GenericScsiCommand(CDB_LENGTH_6), target(target), stepSenseLength(senseLength) {
    setSenseDataLength(senseLength);
}

void TapeMetaCommands::prepareStep(ScsiCommand& step) const {
    step.setSenseDataLength(stepSenseLength);
}

ReturnCode TapeMetaCommands::sendStep(GenericScsiCommand& step) {
    return target->scsiExecCDB(step);
}
