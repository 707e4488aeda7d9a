/*
 * Builds RELEASE(6) from its opcode alone, with no data.
 */
#include "tape/TapeCmdReleaseUnit6.h"

TapeCmdReleaseUnit6::TapeCmdReleaseUnit6() : GenericScsiCommand(CDB_LENGTH_6) {
    cdb_[0] = 0x17;
}
