// A host that uses the library's classes directly: it prints the library's version, scans the
// device list and sends an INQUIRY to each tape drive and changer found.
// A Windows host of the native DLL includes <windows.h> where it likes, here before the
// library's headers. The simulated build defines the Windows names itself and goes without it.
#if defined(_WIN32) && !defined(ZEK_PLATFORM_SIMULATED)
#include <windows.h>
#endif

#include <cstdio>

#include "core/ScsiCmdInquiry.h"
#include "core/ScsiTarget.h"
#include "scan/DeviceController.h"
#include "update/ExportedFunctions.h"
#if defined(ZEK_PLATFORM_SIMULATED)
#include "sim/MachineDescription.h"
#endif

namespace {

void inquire(ScsiTarget& device) {
    std::printf("%s: ", device.getDeviceSpecialFile());
    if (device.openDevice() != RC_CMD_OK) {
        std::printf("cannot be opened\n");
        return;
    }
    ScsiCmdInquiry inquiry(0, false, 36);
    ReturnCode result = device.scsiExecCDB(inquiry);
    if (result == RC_CMD_OK)
        std::printf("INQUIRY \"%s\" \"%s\" \"%s\"\n", inquiry.getVendorId().c_str(),
                    inquiry.getProductId().c_str(), inquiry.getRevisionLevel().c_str());
    else
        std::printf("INQUIRY failed (%d)\n", int(result));
    device.closeDevice();
}

}  // namespace

int main() {
#if defined(ZEK_PLATFORM_SIMULATED)
    // The simulated build runs on a machine that the host builds first: here the built-in one.
    sim::MachineDescriptionResult machine = sim::loadDefaultMachine();
    if (!machine.ok) {
        std::printf("the default machine: %s\n", machine.error.c_str());
        return 1;
    }
#endif
    std::printf("version: %s\n", getJorvVersion());
    deviceController.rediscoverSCSIBus(false, "", "", "");
    int count = deviceController.getDeviceCount();
    std::printf("devices: %d\n", count);
    for (int i = 0; i < count; ++i) inquire(*deviceController.getDevice(i));
    return 0;
}
