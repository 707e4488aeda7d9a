// The maker's driver records: the device information query, the partition record and the
// data path list (size probe, then the list) on a drive opened through the driver.
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "FuzzSupport.h"
#include "core/ZEKScsiTarget.h"
#include "core/ZEKTapeDriverCommands.h"
#include "platform/zekdriver.h"
#include "sim/DriverDevice.h"
#include "sim/Machine.h"
#include "tape/TapeMetaCmdGetDeviceInformation.h"

namespace {

// The descriptor starts zeroed and each copy stops one byte short of its field, so both texts stay
// NUL-terminated even when cut.
win::FAILOVER_DEVICE_DESCRIPTOR path(const char* first, const char* second, std::uint8_t port) {
    win::FAILOVER_DEVICE_DESCRIPTOR descriptor{};
    std::strncpy(descriptor.FirstText, first, sizeof descriptor.FirstText - 1);
    std::strncpy(descriptor.SecondText, second, sizeof descriptor.SecondText - 1);
    descriptor.PortNumber = port;
    descriptor.TargetId = 3;
    descriptor.FirstFlag = 1;
    return descriptor;
}

// Passed as the configure step of answerControls, so that when recording the twin lists the same
// two paths, on ports 1 and 2.
void givePaths(sim::DriverDevice& driver) {
    driver.setDevicePaths({path("Tape0", "Primary", 1), path("Tape0", "Alternate", 2)});
}

void queryDriver(zekfuzz::Session& session) {
    // Port 1, bus 0, target 3, lun 0 has to match the address given to the driver device below,
    // which ties Tape0 to this unit.
    sim::Machine::instance().addPort(1).addUnit(0, 3, 0, session.unit(zekfuzz::loadedTapeDrive()),
                                                true);
    auto driver = sim::addDriverDevice("Tape0", sim::DriverKind::Tape, {1, 0, 3, 0});
    session.answerControls(driver,
                           {win::IOCTL_QUERY_PARTITION, win::DPF_IOCTL_BUS_QUERY_DEVICES,
                            win::DPF_IOCTL_BUS_QUERY_CHANGERS},
                           givePaths);
    ZEKScsiTarget target;
    std::string name = "\\\\.\\Tape0";
    if (target.openDeviceNoInq(name.data(), 1) != RC_CMD_OK) return;
    // Chosen only after the open, so any answers the open uses up come before this one in the
    // input.
    switch (session.choice(3)) {
        case 0: {
            ZEKTapeCmdQueryPartition partitions;
            target.scsiExecCmd(partitions);
            // Asks for every index from 0 to 255, however many partitions the record reports and
            // even when the command failed.
            for (unsigned short i = 0; i < 256; ++i) partitions.getSize(i);
            break;
        }
        case 1: {
            ZEKTapeCmdQueryDevicePaths paths;
            target.scsiExecCmd(paths);
            // The bound comes from the command object after the fuzzed answer; a size of zero
            // skips the loop.
            for (int i = 0; i < paths.getDevicePathDataSize(); ++i)
                paths.getDevicePathData(i)->secondText.size();
            break;
        }
        default: {
            TapeMetaCmdGetDeviceInformation information(&target, 32);
            information.queryDeviceInformation();
            break;
        }
    }
    target.closeDevice();
}

}  // namespace

ZEK_FUZZ_TARGET(queryDriver)
