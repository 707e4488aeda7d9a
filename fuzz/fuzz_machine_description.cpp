// The machine description: a text of ports, units, DOS names, libraries and cartridges read
// into the simulated machine, which a scan then walks.
#include <sstream>

#include "FuzzSupport.h"
#include "scan/DeviceController.h"
#include "sim/MachineDescription.h"

namespace {

void describe(zekfuzz::Session& session) {
    std::istringstream description(session.text(sim::kDefaultMachineDescription));
    if (!sim::loadMachineDescription(description).ok) return;
    if (session.choice(2) == 1) {
        deviceController.rediscoverSCSIBus(true, "", "", "");
        deviceController.clearDeviceList();
    }
}

}  // namespace

ZEK_FUZZ_TARGET(describe)
