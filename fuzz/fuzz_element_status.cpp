// READ ELEMENT STATUS data from a changer: the report with its pages and descriptors (volume
// tags, alternate tags, device identifiers) and its text report.
#include <memory>

#include "FuzzSupport.h"
#include "changer/ChangerCmdReadElementStatus.h"
#include "changer/ChangerElementStatusData.h"
#include "sim/MediumChanger.h"

namespace {

void readReport(zekfuzz::Session& session) {
    auto library = std::make_shared<sim::MediumChanger>();
    library->placeCartridge(1024, "ZK0001L8");
    library->placeCartridge(16, "ZK0002L9");
    ScsiTarget changer;
    if (!session.openOnUnit(changer, library)) return;
    const bool dvcid = session.choice(2) == 1;
    ChangerCmdReadElementStatus cmd(ELEM_TYPE_ALL, 0, 1000, 1, dvcid ? 1 : 0, 0x10000);
    if (changer.scsiExecCDB(cmd) != RC_CMD_OK) return;
    ChangerElementStatusData report(cmd.getIoData(), changer.GetTransferredDataLength(), dvcid);
    report.decodeData();
    report.toString("");
    report.toString("ZK0001L8");
    report.getMaxReportedElementAddress();
    for (unsigned short p = 0; p < report.getNumberElementStatusPages(); ++p) {
        ChangerElementStatusPage* page = report.getElementStatusPage(p);
        for (unsigned short d = 0; d < page->getNumberDescriptors(); ++d)
            page->getDescriptor(d)->getPrimVolumeTag();
    }
    changer.closeDevice();
}

}  // namespace

ZEK_FUZZ_TARGET(readReport)
