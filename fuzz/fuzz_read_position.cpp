// READ POSITION in its short form: block positions, buffer contents, beginning and end of
// partition.
#include "FuzzSupport.h"
#include "tape/TapeCmdReadPosition.h"
#include "tape/TapeCmdWrite6.h"

namespace {

void readPosition(zekfuzz::Session& session) {
    ScsiTarget target;
    if (!session.openOnUnit(target, zekfuzz::loadedTapeDrive())) return;
    if (session.choice(2) == 1) {
        TapeCmdWrite6 write(1024, 1024, false);
        target.scsiExecCDB(write);
    }
    TapeCmdReadPosition cmd;
    target.scsiExecCDB(cmd);
    cmd.getFirstBlockPosition();
    cmd.getLastBlockWritten();
    cmd.getNumberOfBlocksInBuffer();
    cmd.getNumberOfBytesInBuffer();
    cmd.getNextBlockPosition();
    cmd.posBOP();
    cmd.posEOP();
    target.closeDevice();
}

}  // namespace

ZEK_FUZZ_TARGET(readPosition)
