#include "changer/ChangerCmdPreventAllowMediumRemoval.h"

ChangerCmdPreventAllowMediumRemoval::ChangerCmdPreventAllowMediumRemoval(bool prevent)
    : GenericScsiCommand(CDB_LENGTH_6) {
    cdb_[0] = 0x1E;
    setActionCode(prevent);
    setDataDirection(DATA_DIRECTION_NONE);
    setTimeOut(420);
}

void ChangerCmdPreventAllowMediumRemoval::setActionCode(bool prevent) { cdb_[4] = prevent ? 0x01 : 0x00; }
