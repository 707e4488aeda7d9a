// The IOCTL_SCSI_GET_INQUIRY_DATA chain of a SCSI port: its buses, unit records and their
// inquiry data, walked by a bus scan and by an open by address.
#include <memory>

#include "FuzzSupport.h"
#include "scan/DeviceController.h"
#include "sim/Machine.h"
#include "sim/Models.h"
#include "sim/TapeDrive.h"

namespace {

void walk(zekfuzz::Session& session) {
    sim::ScsiPort& port = sim::Machine::instance().addPort(0);
    port.addUnit(0, 1, 0, std::make_shared<sim::TapeDrive>(sim::ltoDrive(8)));
    port.addUnit(0, 2, 0, std::make_shared<sim::SpcUnit>(sim::mediumChanger()));
    port.addUnit(1, 3, 0, std::make_shared<sim::TapeDrive>(sim::ltoDrive(7)), true);
    port.setInquiryDataAnswer(session.answer(port.inquiryDataAnswer()));
    if (session.choice(2) == 0) {
        deviceController.rediscoverSCSIBus(false, "", "", "");
        deviceController.clearDeviceList();
    } else {
        ScsiTarget target;
        target.openDevice(0, 3, 1, 0, nullptr, 1);
        target.closeDevice();
    }
}

}  // namespace

ZEK_FUZZ_TARGET(walk)
