#include "changer/ChangerCmdInitializeElementStatus.h"

ChangerCmdInitializeElementStatus::ChangerCmdInitializeElementStatus()
    : GenericScsiCommand(CDB_LENGTH_6) {
    cdb_[0] = 0x07;
    setDataDirection(DATA_DIRECTION_NONE);
}
