// The DOS device name list: walked on its own (also without its closing NULs) and by the scans
// of the maker's driver devices and the remaining tape names.
#include <sstream>
#include <string>
#include <vector>

#include "FuzzSupport.h"
#include "core/WinText.h"
#include "scan/DeviceController.h"
#include "sim/Machine.h"
#include "sim/MachineDescription.h"

namespace {

const char kMachine[] =
    "port 0\n"
    "unit 0 0 1 0 lto gen=8 claimed driver=zek\n"
    "unit 0 0 2 0 changer claimed driver=zek\n"
    "usbtape Tape7 lto gen=7 form=half\n"
    "dos Tape9\n";

void scanNames(zekfuzz::Session& session) {
    std::istringstream description(kMachine);
    sim::loadMachineDescription(description);
    std::vector<std::string>& names = sim::Machine::instance().dosDeviceNames();
    std::string model;
    for (const std::string& name : names) model += name + '\0';
    const std::string list = session.text(model);
    zek::dosDeviceNames(list.data(), static_cast<int>(list.size()));

    names.clear();
    std::size_t start = 0;
    for (std::size_t end; (end = list.find('\0', start)) != std::string::npos; start = end + 1)
        names.push_back(list.substr(start, end - start));
    if (start < list.size()) names.push_back(list.substr(start));
    deviceController.scanQormDevices();
    deviceController.scanGenericTapeDevices();
    deviceController.clearDeviceList();
}

}  // namespace

ZEK_FUZZ_TARGET(scanNames)
