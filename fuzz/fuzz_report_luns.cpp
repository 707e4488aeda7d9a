// REPORT LUNS: the list of logical units and each entry's address method.
#include "FuzzSupport.h"
#include "core/ScsiCmdReportLuns.h"

namespace {

void reportLuns(zekfuzz::Session& session) {
    auto drive = zekfuzz::loadedTapeDrive();
    drive->setLuns({0, 1, 0x4002000000000000ull});
    ScsiTarget target;
    if (!session.openOnUnit(target, drive)) return;
    ScsiCmdReportLuns cmd(session.choice(2) == 0 ? 0x800 : 16);
    target.scsiExecCDB(cmd);
    const std::uint32_t count = cmd.getNumberOfAttachedLuns();
    // The index runs two past the reported count, so a count of 3 asks for entries 0 to 4, the
    // last two outside the list. The 0x200 limit keeps a huge count from stretching the run.
    for (std::uint32_t i = 0; i < count + 2 && i < 0x200; ++i) {
        cmd.getAttachedLun(i);
        cmd.getAddressMethod(i);
        cmd.getLunViaAddressMethod(i);
    }
    target.closeDevice();
}

}  // namespace

ZEK_FUZZ_TARGET(reportLuns)
