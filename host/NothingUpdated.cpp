#include "host/NothingUpdated.h"

#include <cstddef>
#include <fstream>
#include <system_error>

#include "update/ApiCodes.h"

namespace jorvhost {

namespace {

constexpr const char* kConfigFile = "Config.txt";

// Without a readable Config.txt the library has no microcode to give any device.
bool isReadableFile(const char* name) {
    std::error_code ignored;
    return std::filesystem::is_regular_file(name, ignored) && std::ifstream(name).is_open();
}

// The value of attribute `name` in an XML line of the reports, or an empty text.
std::string attribute(const std::string& line, const std::string& name) {
    const std::string start = " " + name + "=\"";
    const std::size_t at = line.find(start);
    if (at == std::string::npos) return "";
    const std::size_t begin = at + start.size();
    const std::size_t end = line.find('"', begin);
    return end == std::string::npos ? "" : line.substr(begin, end - begin);
}

std::vector<std::string> addresses(const std::vector<ReportedDevice>& devices) {
    std::vector<std::string> found;
    for (const ReportedDevice& device : devices) found.push_back(device.address);
    return found;
}

// The library handled every device of the inventory, each with success, and a new scan finds
// every one of them as it was: no microcode was taken.
bool everyDriveKeptItsLevel(const UpdateAllCall& call, const std::vector<ReportedDevice>& handled) {
    if (call.force || call.before.empty() || addresses(handled) != addresses(call.before))
        return false;
    return call.scanAgain() == call.before;
}

}  // namespace

std::vector<ReportedDevice> reportedDevices(const std::filesystem::path& report) {
    std::ifstream file(report);
    std::vector<ReportedDevice> devices;
    for (std::string line; std::getline(file, line);) {
        if (line.find("<Device ") != std::string::npos)
            devices.push_back({attribute(line, "enum"), "", ""});
        else if (line.find("<Application ") != std::string::npos && !devices.empty())
            devices.back() = {devices.back().address, attribute(line, "display"),
                              attribute(line, "version")};
    }
    return devices;
}

NothingUpdated whyNothingWasUpdated(const UpdateAllCall& call) {
    if (call.result != FW_NO_ERROR) return {"", call.result};
    if (call.scanResult == FW_NO_DRIVE_CONNECTED)
        return {"no supported device", FW_NO_DRIVE_CONNECTED};
    if (!isReadableFile(kConfigFile)) return {"Config.txt cannot be read", FW_CONFIG_ERROR};
    if (!call.report.written()) return {"", FW_NO_ERROR};
    // The library skips a device without a Config.txt entry, and the report has no element for it.
    const std::vector<ReportedDevice> handled = reportedDevices(call.report.path());
    if (handled.empty())
        return {"Config.txt has no entry for any supported device", FW_CONFIG_ERROR};
    if (everyDriveKeptItsLevel(call, handled))
        return {"every supported drive has its configured level already", FW_NO_ERROR};
    return {"", FW_NO_ERROR};
}

}  // namespace jorvhost
