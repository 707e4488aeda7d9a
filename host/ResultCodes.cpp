#include "host/ResultCodes.h"

#include "host/HostCommands.h"
#include "update/ApiCodes.h"

namespace jorvhost {

namespace {

struct ResultCode {
    int code;
    const char* name;
    const char* meaning;
};

constexpr ResultCode kResultCodes[] = {
    {FW_NO_ERROR, "FW_NO_ERROR", "success"},
    {FW_DEVICE_DISCONNECTED, "FW_DEVICE_DISCONNECTED",
     "the drive cannot be opened or is not ready for a download; rescan"},
    {FW_INVALID_FILENAME, "FW_INVALID_FILENAME", "the microcode file cannot be opened"},
    {FW_CORRUPTED_FILE, "FW_CORRUPTED_FILE", "the microcode file is empty or cannot be read whole"},
    {FW_UPDATE_FAILED, "FW_UPDATE_FAILED", "the download failed or the drive kept its level"},
    {FW_REBOOT_FAILED, "FW_REBOOT_FAILED", "the drive did not answer after its reboot"},
    {FW_NO_DRIVE_CONNECTED, "FW_NO_DRIVE_CONNECTED", "no supported device"},
    {FW_INVALID_UCODE, "FW_INVALID_UCODE",
     "the configured level is below the drive's (--force updates anyway)"},
    {FW_CONFIG_ERROR, "FW_CONFIG_ERROR",
     "Config.txt cannot be read or has no entry for the device"},
    {FW_NO_MEMORY, "FW_NO_MEMORY", "no memory for the microcode file"},
};

struct HostExitCode {
    int code;
    const char* meaning;
};

constexpr HostExitCode kHostExitCodes[] = {
    {kExitUsage, "a wrong command line, or a machine description (--machine) that is refused"},
    {kExitUnavailable,
     "the library cannot be loaded (missing, no library, or cut short) or lacks an entry point"},
};

}  // namespace

std::string describeResult(int result) {
    for (const ResultCode& code : kResultCodes)
        if (code.code == result)
            return std::to_string(result) + " " + code.name + ": " + code.meaning;
    return std::to_string(result) + " (not a result code of the library)";
}

void printResultCodes(std::ostream& out) {
    for (const ResultCode& code : kResultCodes) out << "  " << describeResult(code.code) << "\n";
}

std::string describeHostExit(int code) {
    for (const HostExitCode& hostExit : kHostExitCodes)
        if (hostExit.code == code) return std::to_string(code) + ": " + hostExit.meaning;
    return "";
}

void printHostExitCodes(std::ostream& out) {
    for (const HostExitCode& hostExit : kHostExitCodes)
        out << "  " << describeHostExit(hostExit.code) << "\n";
}

}  // namespace jorvhost
