#include "core/ScsiCmdTestUnitReady.h"

ScsiCmdTestUnitReady::ScsiCmdTestUnitReady() : GenericScsiCommand(CDB_LENGTH_6) {
    cdb_[0] = 0x00;
    setDataDirection(DATA_DIRECTION_NONE);
}
