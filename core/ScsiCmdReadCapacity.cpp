#include "core/ScsiCmdReadCapacity.h"

ScsiCmdReadCapacity::ScsiCmdReadCapacity() : GenericScsiCommand(CDB_LENGTH_10) {
    cdb_[0] = 0x25;
    setIoDataLength(128);
    setDataDirection(DATA_DIRECTION_IN);
}
