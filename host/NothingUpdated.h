// Why an update of every supported device updated none. The library returns success then (it
// skips a device without a Config.txt entry, and one that has its configured level already), so
// the host looks at what the call left: the scan's result, Config.txt and the two reports.
#pragma once

#include <string>

#include "host/ReportFile.h"

namespace jorvhost {

struct UpdateAllCall {
    int scanResult;
    int result;  // of updateFirmwareAllDevices
    bool force;
    ReportFile& inventory;  // of the scan before the update
    ReportFile& report;
};

struct NothingUpdated {
    std::string why;  // empty when something was updated or the files cannot tell
    int exitCode;     // the host's: the library's result unless it returned success for nothing
};

// With the reports on standard output (mode 2) or no inventory (mode 4) the files tell less: then
// only the reasons that show in what is there are found.
NothingUpdated whyNothingWasUpdated(const UpdateAllCall& call);

}  // namespace jorvhost
