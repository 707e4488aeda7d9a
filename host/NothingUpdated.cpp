#include "host/NothingUpdated.h"

#include <cstddef>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <system_error>
#include <vector>

#include "update/ApiCodes.h"

namespace jorvhost {

namespace {

constexpr const char* kConfigFile = "Config.txt";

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

struct ReportedDevice {
    std::string productKey;
    std::string level;
};

// Each device element of a report, by its application line.
std::vector<ReportedDevice> reportedDevices(const std::filesystem::path& report) {
    std::ifstream file(report);
    std::vector<ReportedDevice> devices;
    for (std::string line; std::getline(file, line);)
        if (line.find("<Application ") != std::string::npos)
            devices.push_back({attribute(line, "display"), attribute(line, "version")});
    return devices;
}

// Blanks and tabs alike, runs of them as one, none at either end.
std::vector<std::string> words(const std::string& line) {
    std::istringstream stream(line);
    std::vector<std::string> found;
    for (std::string word; stream >> word;) found.push_back(word);
    return found;
}

// The configured level of each product key: an entry is the key, the microcode file name and the
// level (the rest of the line); the first entry of a key counts. The file ends at the end-of-file
// byte of a text stream.
std::map<std::string, std::string> configuredLevels() {
    std::ifstream file(kConfigFile);
    std::map<std::string, std::string> levels;
    for (std::string line; std::getline(file, line);) {
        const std::size_t endOfFile = line.find('\x1a');
        const bool last = endOfFile != std::string::npos;
        if (last) line.erase(endOfFile);
        std::vector<std::string> fields = words(line);
        if (fields.size() >= 3 && fields[0][0] != '#') {
            std::string level = fields[2];
            for (std::size_t i = 3; i < fields.size(); ++i) level += " " + fields[i];
            levels.emplace(fields[0], level);
        }
        if (last) break;
    }
    return levels;
}

// Whether every drive of the inventory has the level Config.txt gives it: without --force the
// library then downloads nothing and reports success for each.
bool everyDriveHasItsLevel(const UpdateAllCall& call) {
    if (call.force || !call.inventory.written()) return false;
    const std::vector<ReportedDevice> drives = reportedDevices(call.inventory.path());
    const std::map<std::string, std::string> levels = configuredLevels();
    for (const ReportedDevice& drive : drives) {
        auto entry = levels.find(drive.productKey);
        if (entry == levels.end() || entry->second != drive.level) return false;
    }
    return !drives.empty();
}

}  // namespace

NothingUpdated whyNothingWasUpdated(const UpdateAllCall& call) {
    if (call.result != FW_NO_ERROR) return {"", call.result};
    if (call.scanResult == FW_NO_DRIVE_CONNECTED)
        return {"no supported device", FW_NO_DRIVE_CONNECTED};
    if (!isReadableFile(kConfigFile)) return {"Config.txt cannot be read", FW_CONFIG_ERROR};
    // Without a Config.txt entry every device is skipped, and the report has no device element.
    if (call.report.written() && reportedDevices(call.report.path()).empty())
        return {"Config.txt has no entry for any supported device", FW_CONFIG_ERROR};
    if (everyDriveHasItsLevel(call))
        return {"every supported drive has its configured level already", FW_NO_ERROR};
    return {"", FW_NO_ERROR};
}

}  // namespace jorvhost
