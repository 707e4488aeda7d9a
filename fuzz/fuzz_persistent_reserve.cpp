// PERSISTENT RESERVE IN: the registered keys of a READ KEYS answer, and the other service
// actions' answers, which yield no keys.
#include <cstring>

#include "FuzzSupport.h"
#include "tape/TapeCmdPersistentReserveIn.h"
#include "tape/TapeCmdPersistentReserveOut.h"

namespace {

const PersistReserveInServiceAction kActions[] = {PR_IN_READ_KEYS, PR_IN_READ_RESERVATION,
                                                  PR_IN_REPORT_CAPABILITIES};

void registerKey(ScsiTarget& target, unsigned char last) {
    TapeCmdPersistentReserveOut registration(PR_OUT_REGISTER, PR_TYPE_NONE, 24);
    std::memset(registration.getIoData(), 0, 24);
    registration.getIoData()[15] = last;  // the service action key
    target.scsiExecCDB(registration);
}

void readKeys(zekfuzz::Session& session) {
    ScsiTarget target;
    if (!session.openOnUnit(target, zekfuzz::loadedTapeDrive())) return;
    registerKey(target, 0x5A);
    TapeCmdPersistentReserveIn cmd(kActions[session.choice(3)], 0x1000);
    target.scsiExecCDB(cmd);
    cmd.getReservationsKeys();
    target.closeDevice();
}

}  // namespace

ZEK_FUZZ_TARGET(readKeys)
