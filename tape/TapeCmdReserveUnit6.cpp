/*
 * Builds RESERVE(6) from its opcode alone, with no data.
 */
#include "tape/TapeCmdReserveUnit6.h"

TapeCmdReserveUnit6::TapeCmdReserveUnit6() : GenericScsiCommand(CDB_LENGTH_6) {
    cdb_[0] = 0x16;
}
