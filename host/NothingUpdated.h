// Why an update of every supported device updated none. The library returns success then (it
// skips a device without a Config.txt entry, and one that has its configured level already), so
// the host looks at what the library did: the scan's result, the execution report, and each
// drive's level in the library's inventory before the update and in a new scan after it.
#pragma once

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "host/ReportFile.h"

namespace jorvhost {

// One Device element of the library's inventory or execution report, its texts as written there.
struct ReportedDevice {
    std::string address;  // the enum attribute: adapter, bus, target and lun
    std::string productKey;
    std::string level;
    bool operator==(const ReportedDevice& other) const {
        return address == other.address && productKey == other.productKey && level == other.level;
    }
};

// The Device elements of a report file in their order; none when it cannot be read.
std::vector<ReportedDevice> reportedDevices(const std::filesystem::path& report);

struct UpdateAllCall {
    int scanResult;
    int result;  // of updateFirmwareAllDevices
    bool force;
    // The inventory of the scan before the update; empty when that scan wrote none.
    const std::vector<ReportedDevice>& before;
    ReportFile& report;
    // Scans again and gives the devices of the inventory it wrote (none when it wrote none).
    std::function<std::vector<ReportedDevice>()> scanAgain;
};

struct NothingUpdated {
    std::string why;  // empty when something was updated or the files cannot tell
    int exitCode;     // the host's: the library's result unless it returned success for nothing
};

// Every drive has its configured level already when the library handled each device of the
// inventory with success, without --force (which downloads at any level), and a scan after the
// update finds every device at the level it had before. With the reports on standard output
// (mode 2) or no inventory (mode 4) the files tell less: then only the reasons that show in what
// is there are found, and there is no second scan.
NothingUpdated whyNothingWasUpdated(const UpdateAllCall& call);

}  // namespace jorvhost
