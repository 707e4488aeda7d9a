/*
 * Runs the host program from parsed arguments to exit code. runHost checks the command against a
 * table, loads the library, sets up the machine, enters the working directory and then calls the
 * command's function. Each command finds its library functions by name through the shared
 * HostSession and turns their results into printed lines and an exit code. Report files are
 * watched by objects created before the library call and asked after it. The library remembers the
 * devices of its last scan, so both update commands scan first while the same library stays
 * loaded.
 */
#include "host/HostCommands.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <system_error>
#include <vector>

#include "host/MachineSetup.h"
#include "host/NothingUpdated.h"
#include "host/ReportFile.h"
#include "host/ResultCodes.h"
#include "update/ApiCodes.h"

namespace jorvhost {

namespace {

// runHost checks the two argument counts before it calls the function, so a command may index its
// required arguments without a check of its own. The help text is printed from the same rows, in
// this order.
constexpr HostCommand kCommands[] = {
    {"version", "", "print the library's version text", 0, 0, runVersion},
    {"scan", "", "scan the SCSI ports and write the inventory of the supported devices", 0, 0,
     runScan},
    {"update", "DEVICE", "scan, then update supported device DEVICE (0 is the first)", 1, 1,
     runUpdate},
    {"update-all", "", "scan, then update every supported device; says why when it updated none", 0,
     0, runUpdateAll},
};

// File names, mode effects and exit codes are spelled out here as plain text, so a change to any
// of them in the code needs the same change here.
constexpr const char* kHelpIntroduction =
    "Usage: jorvhost [OPTIONS] COMMAND [ARGUMENTS]\n"
    "\n"
    "Stands in for the firmware-update host: loads the library by its file name at run time,\n"
    "finds its exported functions by their plain names and calls them. The library reads\n"
    "Config.txt and Devlist.txt, the microcode files they name, and writes its reports\n"
    "(scsiInv.txt, scsiExe.txt) in the working directory; its log lines go to standard output.\n"
    "After each call the host prints the result code with its name and meaning, and whether\n"
    "this call wrote the report file whole (a report not written whole leaves the earlier\n"
    "file as it was). The exit code is the library's result code or one of the host's own,\n"
    "all listed below. When update-all updated nothing though the library returned 0, the host\n"
    "says why and exits 6 when the scan found no supported device, 8 when Config.txt cannot be\n"
    "read or has no entry for any of them, and 0 when every drive has its configured level\n"
    "already; it tells the last from the execution report and a second scan after the update,\n"
    "which writes the inventory again with each drive's level after it.\n";

constexpr const char* kHelpOptions =
    "\n"
    "Options:\n"
    "  --dir DIR       work in DIR (default: the current directory)\n"
    "  --library FILE  the library to load (default: its file name, found beside this program);\n"
    "                  a FILE with a folder is taken from where the program was started, one\n"
    "                  without a folder is looked for along the system loader's search path\n"
    "  --mode N        the mode passed to the library: 0 reports to files, 1 debug log,\n"
    "                  2 reports to standard output, 4 no inventory\n"
    "  --force         update even a drive that has the configured level or a later one\n"
    "  --help          this text\n";

constexpr const char* kHelpSimulated =
    "\nThis build runs the library on a simulated machine, which the loaded library builds "
    "first.\n";

// Apart from kHelpOptions because printHelp shows it only when hasSimulatedMachine() is true; the
// command line parser refuses --machine in the other case.
constexpr const char* kHelpMachine =
    "  --machine FILE  the simulated machine from the description FILE (default: the built-in\n"
    "                  machine: tape drives of several generations on three ports, a library\n"
    "                  with two of them inside, a USB drive and a disk); taken from where the\n"
    "                  program was started, not from DIR\n";

}  // namespace

int runVersion(HostSession& session) {
    // The library hands out a bare address for a name, so the function type written here must
    // match the export exactly; nothing checks it. When the name is missing, entryPoint has
    // already written the reason, and the command only returns the code.
    auto getJorvVersion = session.entryPoint<char* (*)()>("getJorvVersion");
    if (getJorvVersion == nullptr) return kExitUnavailable;
    session.out << getJorvVersion() << "\n";
    return 0;
}

namespace {

// The library's result, or kExitUnavailable; `inventory` tells afterwards whether it was written.
int scan(HostSession& session, ReportFile& inventory) {
    auto scanScsiBus = session.entryPoint<int (*)(int)>("scanScsiBus");
    if (scanScsiBus == nullptr) return kExitUnavailable;
    const int mode = session.options.mode;
    const int result = scanScsiBus(mode);
    // Mode 2 has shown the inventory on standard output already; mode 4 writes none.
    if (mode == API_MODE_NO_INVENTORY)
        session.out << "No inventory written (mode 4)\n";
    else if (mode != API_MODE_STDOUT)
        session.out << reportLine("Inventory written to", "Inventory not written to", inventory)
                    << "\n";
    session.out << "scanScsiBus returned " << describeResult(result) << "\n";
    // This result is still returned like any other: the update commands go on after it and let the
    // library answer for the missing device.
    if (result == FW_NO_DRIVE_CONNECTED) session.out << "The scan found no supported device\n";
    return result;
}

void sayWhereTheReportWent(HostSession& session, ReportFile& report) {
    // Only mode 2 is left out. Mode 4 suppresses the inventory but not the execution report, so
    // the line is printed there too.
    if (session.options.mode != API_MODE_STDOUT)
        session.out << reportLine("Execution report:", "Execution report not written to", report)
                    << "\n";
}

// Builds the call as it would be written in source, such as "updateFirmware(0, 0, false)" for
// device 0, mode 0 and no --force.
std::string callText(const std::string& function, const std::vector<std::string>& arguments) {
    std::string text = function + "(";
    for (std::size_t i = 0; i < arguments.size(); ++i) text += (i == 0 ? "" : ", ") + arguments[i];
    return text + ")";
}

const char* boolText(bool value) {
    return value ? "true" : "false";
}

}  // namespace

int runScan(HostSession& session) {
    ReportFile inventory(kInventory);
    return scan(session, inventory);
}

namespace {

// Digits only: a sign or a blank, which strtol would pass over, is no part of a device number.
bool readDeviceNumber(const std::string& text, int& device) {
    if (text.empty() || text.find_first_not_of("0123456789") != std::string::npos) return false;
    errno = 0;
    const unsigned long long number = std::strtoull(text.c_str(), nullptr, 10);
    // strtoull sets errno only when the number is too large for its own type, hence the second
    // test: 2147483648 converts without an error but does not fit a 32-bit int, and the cast would
    // change it.
    if (errno != 0 || number > static_cast<unsigned long long>(INT_MAX)) return false;
    device = static_cast<int>(number);
    return true;
}

}  // namespace

// The library keeps the supported devices of the last scan for as long as it is loaded, so an
// update follows a scan in the same run, as the firmware-update host does it.
int runUpdate(HostSession& session) {
    // The command table demands exactly one argument for update, so element 0 exists here.
    const std::string& text = session.options.arguments[0];
    int device = 0;
    if (!readDeviceNumber(text, device)) {
        session.err << "jorvhost: DEVICE needs a number, not \"" << text << "\"\n";
        return kExitUsage;
    }
    auto updateFirmware = session.entryPoint<int (*)(int, int, bool)>("updateFirmware");
    // The update function is looked up first, so a library without it is refused before any scan.
    // Only kExitUnavailable from the scan stops the update; other scan results are printed and the
    // update still runs.
    if (updateFirmware == nullptr || runScan(session) == kExitUnavailable) return kExitUnavailable;
    const HostOptions& o = session.options;
    // Created before the library call and asked after it, so that it can tell whether this call
    // wrote the report. Keep that order.
    ReportFile report(kExecutionReport);
    const int result = updateFirmware(device, o.mode, o.force);
    session.out << callText("updateFirmware",
                            {std::to_string(device), std::to_string(o.mode), boolText(o.force)})
                << " returned " << describeResult(result) << "\n";
    sayWhereTheReportWent(session, report);
    return result;
}

namespace {

// The devices of the inventory the file holds when this call wrote it; none otherwise.
std::vector<ReportedDevice> devicesWritten(ReportFile& inventory) {
    // When a report is not written, an earlier run's file stays in place, and reading it would
    // present old devices as the result of this scan.
    return inventory.written() ? reportedDevices(inventory.path()) : std::vector<ReportedDevice>();
}

// A scan after the update: the inventory it writes holds each drive's level after the update, and
// replaces the one of the first scan, so the host says so.
std::vector<ReportedDevice> scanAfterTheUpdate(HostSession& session) {
    auto scanScsiBus = session.entryPoint<int (*)(int)>("scanScsiBus");
    if (scanScsiBus == nullptr) return {};
    ReportFile inventory(kInventory);
    // The return value is not used: what counts is whether the inventory was written, and an
    // unwritten one gives an empty list.
    scanScsiBus(session.options.mode);
    session.out << reportLine("Inventory after the update written to",
                              "Inventory after the update not written to", inventory)
                << "\n";
    return devicesWritten(inventory);
}

}  // namespace

int runUpdateAll(HostSession& session) {
    auto updateFirmwareAllDevices =
        session.entryPoint<int (*)(int, bool)>("updateFirmwareAllDevices");
    if (updateFirmwareAllDevices == nullptr) return kExitUnavailable;
    std::vector<ReportedDevice> before;
    int scanResult = 0;
    {
        // The block ends this object's life before scanAfterTheUpdate creates another one for the
        // same file. The devices are copied into `before` here because the second scan replaces
        // the inventory they are read from.
        ReportFile inventory(kInventory);
        scanResult = scan(session, inventory);
        if (scanResult == kExitUnavailable) return kExitUnavailable;
        before = devicesWritten(inventory);
    }
    const HostOptions& o = session.options;
    ReportFile report(kExecutionReport);
    const int result = updateFirmwareAllDevices(o.mode, o.force);
    session.out << callText("updateFirmwareAllDevices", {std::to_string(o.mode), boolText(o.force)})
                << " returned " << describeResult(result) << "\n";
    sayWhereTheReportWent(session, report);
    // The second scan is passed as a function, so it runs only if whyNothingWasUpdated calls it.
    // The lambda holds a reference to the session, which outlives this call.
    const NothingUpdated nothing =
        whyNothingWasUpdated({scanResult, result, o.force, before, report,
                              [&session] { return scanAfterTheUpdate(session); }});
    if (!nothing.why.empty()) {
        session.out << "Nothing updated: " << nothing.why;
        // The code is added only where it differs from the library's result printed above. If the
        // library returned 0 and the scan found no supported device, the line ends with "(exit
        // code 6)".
        if (nothing.exitCode != result) session.out << " (exit code " << nothing.exitCode << ")";
        session.out << "\n";
    }
    // Used even when no reason was given, so whyNothingWasUpdated decides the exit code of every
    // update-all that gets this far.
    return nothing.exitCode;
}

// Returns a pointer into the constant table, valid for the whole run, or null for an unknown name.
// An empty name matches no row.
const HostCommand* findCommand(const std::string& name) {
    for (const HostCommand& command : kCommands)
        if (name == command.name) return &command;
    return nullptr;
}

void printHelp(std::ostream& out) {
    out << kHelpIntroduction;
    if (hasSimulatedMachine()) out << kHelpSimulated;
    out << "\nCommands:\n";
    for (const HostCommand& command : kCommands) {
        std::string usage = std::string(command.name) + " " + command.synopsis;
        // Pads the usage to 16 characters so the summaries line up: "update DEVICE" has 13 and
        // gets 3 blanks. A usage of 16 or more still gets one blank.
        out << "  " << usage << std::string(usage.size() < 16 ? 16 - usage.size() : 1, ' ')
            << command.summary << "\n";
    }
    out << kHelpOptions;
    if (hasSimulatedMachine()) out << kHelpMachine;
    out << "\nResult codes of the library:\n";
    printResultCodes(out);
    out << "\nExit codes of the host itself:\n";
    printHostExitCodes(out);
}

int runHost(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    HostOptions options;
    std::string error;
    if (!parseCommandLine(args, options, error)) {
        err << "jorvhost: " << error << " (see --help)\n";
        return kExitUsage;
    }
    // Tested before the command is looked up, so --help works without a command and even beside an
    // unknown one.
    if (options.help) {
        printHelp(out);
        return 0;
    }
    const HostCommand* command = findCommand(options.command);
    if (command == nullptr) {
        err << "jorvhost: "
            << (options.command.empty() ? "no command" : "unknown command " + options.command)
            << " (see --help)\n";
        return kExitUsage;
    }
    // The limits are inclusive. For update both are 1; the other commands take none, so "scan 3"
    // ends here with the usage line.
    if (options.arguments.size() < command->minArguments ||
        options.arguments.size() > command->maxArguments) {
        err << "jorvhost: usage: jorvhost [OPTIONS] " << command->name << " " << command->synopsis
            << "\n";
        return kExitUsage;
    }
    // The library and the machine description are found from where the program was started,
    // like every other file name on its command line.
    LoadedLibrary library(options.library);
    if (!library.isLoaded()) {
        err << "jorvhost: cannot load " << options.library << ": " << library.error() << "\n";
        return kExitUnavailable;
    }
    // The session holds references to the locals of this function and to the caller's streams, so
    // a command must not keep it beyond its run.
    HostSession session{options, library, out, err};
    if (int failed = setUpMachine(session)) return failed;
    // Entered only after the library and the machine are set up, since a relative name for either
    // would otherwise be resolved in DIR. The change applies to the whole process and is not
    // undone on return.
    if (!options.directory.empty()) {
        std::error_code failure;
        std::filesystem::current_path(options.directory, failure);
        if (failure) {
            err << "jorvhost: cannot work in " << options.directory << ": " << failure.message()
                << "\n";
            return kExitUsage;
        }
    }
    // The library is unloaded when `library` is destroyed on return, so it stays loaded through
    // every call the command makes, and the output is flushed before that.
    int result = command->run(session);
    out.flush();
    return result;
}

}  // namespace jorvhost
