/*
 * Builds a command without data whose byte 4 tells the drive to prevent (1) or allow (0) removal.
 */
#include "tape/TapeCmdPreventAllowMediumRemoval.h"

#include "tape/TapeFields.h"

TapeCmdPreventAllowMediumRemoval::TapeCmdPreventAllowMediumRemoval(bool prevent)
    : GenericScsiCommand(CDB_LENGTH_6) {
    cdb_[0] = 0x1E;
    setPreventFlag(prevent);
}

void TapeCmdPreventAllowMediumRemoval::setPreventFlag(bool prevent) {
    zek::setFlag(cdb_[4], 0x01, prevent);
}
