// READ ELEMENT STATUS on the changer driver's road: the element status data rebuilt from the
// driver's changer parameters and element status records, then decoded as on the SCSI road.
#include <memory>
#include <string>

#include "FuzzSupport.h"
#include "changer/ChangerCmdReadElementStatus.h"
#include "changer/ChangerElementStatusData.h"
#include "core/ZEKScsiTarget.h"
#include "platform/changer.h"
#include "sim/DriverDevice.h"
#include "sim/Machine.h"
#include "sim/MediumChanger.h"

namespace {

struct Request {
    ChangerElementTypeCode type;
    std::uint16_t start;
    std::uint16_t count;
    std::uint8_t volTag;
    std::uint8_t dvcid;
};
const Request kRequests[] = {
    {ELEM_TYPE_ALL, 0, 0xFFFF, 1, 0},
    {ELEM_TYPE_STORAGE, 0x400, 3, 0, 0},
    {ELEM_TYPE_DATA_TRANSFER, 0x100, 2, 1, 1},
};

void rebuild(zekfuzz::Session& session) {
    auto library = std::make_shared<sim::MediumChanger>();
    library->attachDrive(256, "ZEK", "ZEKDRV-KX8", "ZK8F000202");
    library->placeCartridge(0x400, "ZK0001L8");
    // The changer itself answers the pass-through (device identifiers): the records are fuzzed.
    sim::Machine::instance().addPort(0).addUnit(0, 1, 0, library, true);
    auto driver = sim::addDriverDevice("Changer0", sim::DriverKind::Changer, {0, 0, 1, 0});
    const Request& request = kRequests[session.choice(3)];
    session.answerControls(
        driver, {IOCTL_CHANGER_GET_PARAMETERS, IOCTL_CHANGER_GET_ELEMENT_STATUS});
    ZEKScsiTarget changer;
    std::string path = "\\\\.\\Changer0";
    if (changer.openDeviceNoInq(path.data(), 1) != RC_CMD_OK) return;
    ChangerCmdReadElementStatus cmd(request.type, request.start, request.count, request.volTag,
                                    request.dvcid, 0x10000);
    if (changer.scsiExecCDB(cmd) == RC_CMD_OK) {
        ChangerElementStatusData report(cmd.getIoData(), changer.GetTransferredDataLength(),
                                        request.dvcid != 0);
        report.decodeData();
        report.toString("");
    }
    changer.closeDevice();
}

}  // namespace

ZEK_FUZZ_TARGET(rebuild)
