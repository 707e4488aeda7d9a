/*
 * Checks the host program at three depths. The library loader, the option parser and the result
 * texts are called directly; `runHost` then runs a whole command inside this test process, and
 * outside Windows `runProgram` starts the built program through a shell. In-process runs share the
 * working directory, the library's global objects and the one `sim::Machine` with the tests, which
 * is how a test can look at ports and drive revisions after a command. Tests that leave scanned
 * devices behind therefore end with `jorvFini()` and reset `libraryMode`. Expected output is
 * mostly compared as whole text, so a changed message in the host or the library shows up here.
 */
#include <gtest/gtest.h>

#if !defined(_WIN32)
#include <sys/wait.h>
#endif

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "CaptureStdout.h"
#include "HostRun.h"
#include "TempWorkDir.h"
#include "host/HostCommands.h"
#include "host/HostOptions.h"
#include "host/LoadedLibrary.h"
#include "host/ResultCodes.h"
#include "sim/Machine.h"
#include "sim/SpcUnit.h"
#include "update/ExportedFunctions.h"
#include "update/ProcessObjects.h"

namespace {

using jorvhost::HostOptions;

TEST(LoadedLibrary, ExportedNamesResolveToTheLinkedLibrary) {
    // This program links the library too: loading it by name yields the same one. Addresses
    // taken in a program may be its own import stubs or copies, so the names are tested by what
    // they do.
    jorvhost::LoadedLibrary library(jorvhost::defaultLibraryName());
    // An assertion, because each later lookup needs a loaded library; the loader's own error text
    // becomes the failure message.
    ASSERT_TRUE(library.isLoaded()) << library.error();

    auto version = library.function<char* (*)()>("getJorvVersion");
    ASSERT_NE(version, nullptr);
    // Both sides are `char*`, so this compares addresses and not characters: it holds when both
    // calls hand out the same buffer, which a second copy of the library with equal text would not
    // do.
    EXPECT_EQ(version(), getJorvVersion());

    // These are the names the Itanium C++ ABI gives to `jorvInit()` and `jorvFini()`: `_Z`, the
    // length 8, the name, and `v` for an empty parameter list. Changing the parameters of either
    // function changes its exported name and breaks this lookup.
    EXPECT_NE(library.symbol("_Z8jorvInitv"), nullptr);
    auto fini = library.function<void (*)()>("_Z8jorvFiniv");
    ASSERT_NE(fini, nullptr);
    // The device goes into the list this program sees, and the function found by name has to empty
    // it. With two instances of the library the count here would stay at 1.
    deviceController.addDevice(new ScsiTarget);
    fini();
    EXPECT_EQ(deviceController.getDeviceCount(), 0);

    // Objects at global scope keep their plain names under that ABI, unlike the two functions
    // above, so a host can look them up as written in the source.
    for (const char* object : {"logger", "deviceController", "listOfSupportedDevices",
                               "automationReadyMode", "libraryMode", "testHost"})
        EXPECT_NE(library.symbol(object), nullptr) << object;
    // The simulated build's own entry point, through which a host builds the machine.
    EXPECT_NE(library.symbol("setUpSimulatedMachine"), nullptr);
    // The plain function names must be absent, which shows that a caller has to ask for the
    // encoded names above.
    for (const char* decorated : {"jorvInit", "jorvFini"})
        EXPECT_EQ(library.symbol(decorated), nullptr) << decorated;
}

TEST(LoadedLibrary, MissingFileIsReported) {
    // A failed load does not throw: the object stays usable, reports its error, and answers a
    // lookup with null, so callers can test `isLoaded()` after construction.
    jorvhost::LoadedLibrary library("no-such-library-file");
    EXPECT_FALSE(library.isLoaded());
    EXPECT_FALSE(library.error().empty());
    EXPECT_EQ(library.symbol("getJorvVersion"), nullptr);
}

TEST(HostCommandLine, OptionsAnywhereThenCommandAndArguments) {
    // Each row holds the words of a command line and what parsing must yield. In refused rows the
    // fields between `ok` and `error` are fillers that nothing compares. The rows cover both
    // spellings of a value, `--mode 2` and `--mode=-7`, and options placed before or after the
    // command. `1x` is refused because the whole text must be a number, and 99999999999 because it
    // exceeds a 32-bit `int`, whose maximum is 2147483647.
    const struct {
        std::vector<std::string> args;
        bool ok;
        const char* command;
        std::vector<std::string> arguments;
        int mode;
        bool force;
        const char* directory;
        // Null stands for the default library name, which differs between platforms and so is
        // fetched when the row is checked.
        const char* library;
        const char* error;
    } cases[] = {
        {{"version"}, true, "version", {}, 0, false, "", nullptr, ""},
        {{"--mode", "2", "update", "1", "--force"},
         true,
         "update",
         {"1"},
         2,
         true,
         "",
         nullptr,
         ""},
        {{"--mode=-7", "--dir=/tmp/x", "scan"}, true, "scan", {}, -7, false, "/tmp/x", nullptr, ""},
        {{"--library", "other.so", "version"}, true, "version", {}, 0, false, "", "other.so", ""},
        {{"--mode", "1x", "scan"},
         false,
         "",
         {},
         0,
         false,
         "",
         nullptr,
         "--mode needs a number, not \"1x\""},
        {{"--mode", "99999999999", "scan"},
         false,
         "",
         {},
         0,
         false,
         "",
         nullptr,
         "--mode needs a number, not \"99999999999\""},
        {{"scan", "--mode"}, false, "", {}, 0, false, "", nullptr, "--mode needs a value"},
        {{"--verbose", "scan"}, false, "", {}, 0, false, "", nullptr, "unknown option --verbose"},
        // An empty value is refused rather than taken for a default.
        {{"--dir", "", "version"},
         false,
         "",
         {},
         0,
         false,
         "",
         nullptr,
         "--dir needs a value, not an empty text"},
        {{"--machine=", "version"},
         false,
         "",
         {},
         0,
         false,
         "",
         nullptr,
         "--machine needs a value, not an empty text"},
        {{"--library", "", "version"},
         false,
         "",
         {},
         0,
         false,
         "",
         nullptr,
         "--library needs a value, not an empty text"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.args));
        // Fresh options for each row, so that a mode or directory set by one command line cannot
        // make the next one pass.
        HostOptions options;
        std::string error;
        ASSERT_EQ(jorvhost::parseCommandLine(c.args, options, error), c.ok);
        EXPECT_EQ(error, c.error);
        // After a refusal the message is the result; what the parser had stored up to then is not
        // part of the contract tested here.
        if (!c.ok) continue;
        EXPECT_EQ(options.command, c.command);
        EXPECT_EQ(options.arguments, c.arguments);
        EXPECT_EQ(options.mode, c.mode);
        EXPECT_EQ(options.force, c.force);
        EXPECT_EQ(options.directory, c.directory);
        EXPECT_EQ(options.library, c.library ? c.library : jorvhost::defaultLibraryName());
    }
}

using hosttest::HostRun;
using hosttest::runHost;

TEST(HostProgram, VersionComesFromTheLoadedLibrary) {
    // The version is the entire standard output, with no result line after it as `scan` has, so a
    // script can read it without parsing.
    HostRun run = runHost({"version"});
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(run.out, "1.95 Sep 18 2019\n");
    EXPECT_EQ(run.err, "");
}

TEST(HostProgram, WrongCommandLinesAndMissingLibraryEndWithTheHostsOwnCodes) {
    // The host's own failures use 64 for a command line it cannot follow and 69 for a library it
    // cannot load. Both lie outside 0 to 9, the range of the library's result codes, so an exit
    // code tells which side refused.
    const struct {
        std::vector<std::string> args;
        int exitCode;
        // Compared as the beginning of the error output, because the text after "cannot load
        // no-such-library-file: " comes from the platform's loader. The device rows show how
        // strict the number is: 2147483648 is one more than a 32-bit `int` holds, and `-1` is
        // already taken for an option before it could be read as a device.
        const char* err;
    } cases[] = {
        {{}, 64, "jorvhost: no command (see --help)\n"},
        {{"flash"}, 64, "jorvhost: unknown command flash (see --help)\n"},
        {{"version", "extra"}, 64, "jorvhost: usage: jorvhost [OPTIONS] version \n"},
        {{"--mode"}, 64, "jorvhost: --mode needs a value (see --help)\n"},
        {{"--dir", "", "version"},
         64,
         "jorvhost: --dir needs a value, not an empty text (see --help)\n"},
        // A device number is digits only.
        {{"update", " 1"}, 64, "jorvhost: DEVICE needs a number, not \" 1\"\n"},
        {{"update", "1 "}, 64, "jorvhost: DEVICE needs a number, not \"1 \"\n"},
        {{"update", "+1"}, 64, "jorvhost: DEVICE needs a number, not \"+1\"\n"},
        {{"update", "-1"}, 64, "jorvhost: unknown option -1 (see --help)\n"},
        {{"update", "2147483648"}, 64, "jorvhost: DEVICE needs a number, not \"2147483648\"\n"},
        {{"--library", "no-such-library-file", "version"},
         69,
         "jorvhost: cannot load no-such-library-file: "},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.args));
        HostRun run = runHost(c.args);
        EXPECT_EQ(run.exitCode, c.exitCode);
        // `compare` over the length of the expected text is a starts-with test; an error output
        // shorter than that compares unequal and fails too.
        EXPECT_EQ(run.err.compare(0, std::string(c.err).size(), c.err), 0) << run.err;
        // A refused command must leave standard output empty, so that a caller reading it does not
        // mistake a message for a result.
        EXPECT_EQ(run.out, "");
    }
}

TEST(HostProgram, WorksInTheDirectoryGiven) {
    zektest::TempWorkDir dir;
    std::filesystem::create_directory(dir.path() / "lab");
    // The run happens in this process, so the `--dir` change outlives it and can be read from
    // `current_path()` afterwards. The next run starts in `lab`, which is why it is given a full
    // path as well.
    HostRun run = runHost({"--dir", (dir.path() / "lab").string(), "version"});
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(std::filesystem::current_path(), dir.path() / "lab");

    // A directory that cannot be entered counts as a wrong command line, 64, and the command is
    // not run in the old directory instead.
    run = runHost({"--dir", (dir.path() / "missing").string(), "version"});
    EXPECT_EQ(run.exitCode, 64);
    EXPECT_NE(run.err.find("jorvhost: cannot work in "), std::string::npos) << run.err;
}

TEST(HostProgram, BuildsTheSimulatedMachineFromItsDescriptionOrTheDefault) {
    zektest::TempWorkDir dir;
    dir.write("machine.txt", "# one port, one drive\nport 0\nunit 0 0 1 0 lto gen=7\n");
    dir.write("broken.txt", "port 0\nunit 0 0 1 0 toaster\n");
    // One reference serves all the runs below: a run rebuilds this same object in place, so the
    // ports and units read after a run are those of that run.
    sim::Machine& machine = sim::Machine::instance();

    HostRun run = runHost({"--machine", (dir.path() / "machine.txt").string(), "version"});
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(machine.ports().size(), 1u);
    ASSERT_NE(machine.port(0), nullptr);
    EXPECT_EQ(machine.port(0)->units().size(), 1u);

    // Without `--machine` the built-in machine replaces the one from the file. Three ports instead
    // of one prove that nothing of the earlier description is left.
    run = runHost({"version"});
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(machine.ports().size(), 3u);
    for (unsigned port : {0u, 1u, 2u}) EXPECT_NE(machine.port(port), nullptr) << port;

    run = runHost({"--machine", "broken.txt", "version"});
    EXPECT_EQ(run.exitCode, 64);
    EXPECT_EQ(run.err.rfind("jorvhost: broken.txt, line 2: ", 0), 0u) << run.err;
    run = runHost({"--machine", "missing.txt", "version"});
    EXPECT_EQ(run.exitCode, 64);
    EXPECT_EQ(run.err, "jorvhost: missing.txt: cannot read missing.txt\n");

    // Misspelt keys, a unit described twice, a gap in the port numbers and a folder are refused
    // as well.
    dir.write("misspelt.txt", "port 0\nunit 0 0 1 0 lto gen=7 serail=ZK1\n");
    dir.write("twice.txt", "port 0\nunit 0 0 1 0 lto\nunit 0 0 1 0 changer\n");
    // Port 2 is described while port 1 is not. It has to be refused rather than built, since a
    // scan would stop at the missing port 1 and leave the unit on port 2 unfound without a word.
    dir.write("gap.txt", "port 0\nport 2\nunit 2 0 1 0 lto gen=7\n");
    std::filesystem::create_directory(dir.path() / "machines");
    const struct {
        const char* file;
        const char* err;
    } refused[] = {
        {"misspelt.txt", "jorvhost: misspelt.txt, line 2: unknown key \"serail\" for unit\n"},
        {"twice.txt",
         "jorvhost: twice.txt, line 3: port 0 has a unit at bus 0, target 1, lun 0 already\n"},
        {"gap.txt",
         "jorvhost: gap.txt, line 2: port 2 leaves a gap: no port 1 is described, and a scan "
         "stops at the first missing port\n"},
        {"machines", "jorvhost: machines: cannot read machines: it is a folder\n"},
    };
    for (const auto& r : refused) {
        run = runHost({"--machine", r.file, "version"});
        EXPECT_EQ(run.exitCode, 64) << r.file;
        // The full message is compared, with file and line, because it is all a user gets to find
        // the mistake in the description.
        EXPECT_EQ(run.err, r.err);
        EXPECT_EQ(run.out, "") << r.file;
    }
}

TEST(HostProgram, HelpNamesEveryCommandOptionAndResultCode) {
    HostRun run = runHost({"--help"});
    EXPECT_EQ(run.exitCode, 0);
    for (const char* word :
         {"version", "scan", "update DEVICE", "update-all", "--dir DIR", "--library FILE",
          "--mode N", "--force", "--machine FILE", "Config.txt", "Devlist.txt"})
        EXPECT_NE(run.out.find(word), std::string::npos) << word;
    // The position in this array is the result code, so the order matters: `names[6]` must be the
    // name of code 6. A new code needs an entry here and a higher bound in the loop below.
    const char* const names[] = {"FW_NO_ERROR",           "FW_DEVICE_DISCONNECTED",
                                 "FW_INVALID_FILENAME",   "FW_CORRUPTED_FILE",
                                 "FW_UPDATE_FAILED",      "FW_REBOOT_FAILED",
                                 "FW_NO_DRIVE_CONNECTED", "FW_INVALID_UCODE",
                                 "FW_CONFIG_ERROR",       "FW_NO_MEMORY"};
    for (int code = 0; code < 10; ++code) {
        // The leading line break and two spaces tie the match to the start of a help line. For
        // code 2 the text looked for is "\n  2 FW_INVALID_FILENAME: ", which a mention elsewhere
        // in the help would not satisfy.
        std::string line = "\n  " + std::to_string(code) + " " + names[code] + ": ";
        EXPECT_NE(run.out.find(line), std::string::npos) << line;
    }
    EXPECT_NE(run.out.find("\n  6 FW_NO_DRIVE_CONNECTED: no supported device\n"),
              std::string::npos);
}

TEST(HostResults, EachCodeShowsItsNameAndMeaning) {
    // The last two rows sit just outside the range, at 10 and -1. They must yield a text as well,
    // since a host prints whatever number the library returns.
    const struct {
        int code;
        const char* text;
    } cases[] = {
        {0, "0 FW_NO_ERROR: success"},
        {2, "2 FW_INVALID_FILENAME: the microcode file cannot be opened"},
        {6, "6 FW_NO_DRIVE_CONNECTED: no supported device"},
        {9, "9 FW_NO_MEMORY: no memory for the microcode file"},
        {10, "10 (not a result code of the library)"},
        {-1, "-1 (not a result code of the library)"},
    };
    for (const auto& c : cases) EXPECT_EQ(jorvhost::describeResult(c.code), c.text);
}

std::size_t deviceElements(const std::string& xml) {
    std::size_t count = 0;
    // The blank after `<Device` keeps longer tag names that begin the same way, and closing tags,
    // out of the count. Searching on from `at + 1` moves past the match just found; from `at` the
    // loop would find it for ever. A text without the tag gives 0.
    for (std::size_t at = xml.find("<Device "); at != std::string::npos;
         at = xml.find("<Device ", at + 1))
        ++count;
    return count;
}

// The built-in machine with the example configuration: five supported drives, one of them in the
// library, the drive that is not ready for automation and the library itself left out.
TEST(HostProgram, ScanWritesTheInventoryOrShowsIt) {
    zektest::TempWorkDir dir;
    for (const char* name : {"Config.txt", "Devlist.txt"})
        std::filesystem::copy_file(std::filesystem::path(ZEK_EXAMPLES_DIR) / name,
                                   dir.path() / name);
    // Catches what the library itself prints, apart from `run.out`, which holds the host's own
    // lines. The checks below rely on that split to tell who wrote what.
    zektest::CaptureStdout library;

    HostRun run = runHost({"scan"});
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.out, "Inventory written to " + (dir.path() / "scsiInv.txt").string() +
                           "\nscanScsiBus returned 0 FW_NO_ERROR: success\n");
    // The file is written in text mode: line ends of the platform.
    std::string inventory = dir.read("scsiInv.txt");
    // Without the carriage returns the text is the same on every platform and can be compared
    // below with the inventory printed in mode 2.
    inventory.erase(std::remove(inventory.begin(), inventory.end(), '\r'), inventory.end());
    EXPECT_EQ(deviceElements(inventory), 5u);
    EXPECT_NE(inventory.find("display=\"ZEK-ZEKDRV-FQ8:SAS:AutomationReady:Library\""),
              std::string::npos);
    EXPECT_EQ(inventory.find("FQ6"), std::string::npos);
    EXPECT_EQ(inventory.find("ZEKLIB"), std::string::npos);
    EXPECT_EQ(library.text(), "");

    // The file of the first run has to go, or the check that mode 2 writes none would see the old
    // one.
    std::filesystem::remove(dir.path() / "scsiInv.txt");
    run = runHost({"--mode", "2", "scan"});
    EXPECT_EQ(run.out, "scanScsiBus returned 0 FW_NO_ERROR: success\n");
    EXPECT_FALSE(dir.exists("scsiInv.txt"));
    // Mode 2 prints the very inventory that mode 0 put in the file, followed by one more line
    // break.
    EXPECT_EQ(library.text(), inventory + "\n");

    library.clear();
    run = runHost({"--mode", "4", "scan"});
    EXPECT_EQ(run.out,
              "No inventory written (mode 4)\nscanScsiBus returned 0 FW_NO_ERROR: success\n");
    EXPECT_FALSE(dir.exists("scsiInv.txt"));
    EXPECT_EQ(library.text(), "");

    // With both lists down to a comment, the scan finds nothing supported. The library's code 6
    // becomes the exit code, yet the inventory file is still written, without a single device
    // element.
    dir.write("Config.txt", std::string("# nothing is supported\n"));
    dir.write("Devlist.txt", std::string("# nothing is supported\n"));
    run = runHost({"scan"});
    EXPECT_EQ(run.exitCode, 6);
    EXPECT_EQ(run.out, "Inventory written to " + (dir.path() / "scsiInv.txt").string() +
                           "\nscanScsiBus returned 6 FW_NO_DRIVE_CONNECTED: no supported device\n"
                           "The scan found no supported device\n");
    EXPECT_EQ(deviceElements(dir.read("scsiInv.txt")), 0u);
    // The device list and `libraryMode` are global to this process; resetting them keeps the
    // devices and mode of these scans out of the next test.
    jorvFini();
    libraryMode = false;
}

// The revision a drive of the simulated machine answers in INQUIRY now.
std::string revisionAt(int port, std::uint8_t target) {
    // Bus 0 and LUN 0 are fixed, so a port and a target name the drive. The port must exist, as
    // its pointer is used at once. An empty slot, or a unit that is no `SpcUnit`, gives an empty
    // text, which equals none of the expected levels.
    sim::UnitSlot* slot = sim::Machine::instance().port(port)->find(0, target, 0);
    auto unit = slot == nullptr ? nullptr : std::dynamic_pointer_cast<sim::SpcUnit>(slot->unit);
    return unit == nullptr ? std::string() : unit->identity().revision;
}

// The built-in machine with the example configuration and microcode images: every supported
// drive takes its image, the enterprise drive after its port has lost it and been rescanned.
TEST(HostProgram, UpdateCommandsScanFirstAndUpdateFromTheExampleImages) {
    zektest::TempWorkDir dir;
    hosttest::copyExamples(dir);
    zektest::CaptureStdout library;
    // The start of the output of each command run here in mode 0: both update commands scan first,
    // because the device numbers and the list to update come from that scan.
    const std::string scanned = "Inventory written to " + (dir.path() / "scsiInv.txt").string() +
                                "\nscanScsiBus returned 0 FW_NO_ERROR: success\n";
    const std::string report = "Execution report: " + (dir.path() / "scsiExe.txt").string() + "\n";

    HostRun run = runHost({"update-all"});
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(
        run.out,
        scanned + "updateFirmwareAllDevices(0, false) returned 0 FW_NO_ERROR: success\n" + report +
            "Inventory after the update written to " + (dir.path() / "scsiInv.txt").string() + "\n");
    std::string xml = dir.readText("scsiExe.txt");
    EXPECT_EQ(deviceElements(xml), 5u);
    EXPECT_EQ(xml.find("result=\"false\""), std::string::npos) << xml;
    // Read from the simulated drives themselves and not from the report, so a report claiming
    // success without a changed drive would fail. The drive at port 1, target 1, for example, must
    // answer H8B2; the next run checks it again.
    const struct {
        int port;
        std::uint8_t target;
        const char* level;
    } updated[] = {{0, 1, "H5B1"}, {0, 2, "H6A0"}, {1, 1, "H8B2"}, {1, 2, "H9B0"}, {2, 3, "4A41"}};
    for (const auto& drive : updated) EXPECT_EQ(revisionAt(drive.port, drive.target), drive.level);

    // A new run builds the machine anew; with --force the level is not compared.
    run = runHost({"--force", "--mode", "2", "update", "3"});
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.out,
              "scanScsiBus returned 0 FW_NO_ERROR: success\nupdateFirmware(3, 2, true) returned 0 "
              "FW_NO_ERROR: success\n");
    EXPECT_NE(library.text().find("<Message id=\"0\">Firmware update successful</Message>"),
              std::string::npos);
    EXPECT_EQ(revisionAt(2, 3), "4A41");
    // H8A0 again, after H8B2 in the first run: the machine was rebuilt, and an update of one
    // device leaves the others alone.
    EXPECT_EQ(revisionAt(1, 1), "H8A0");

    // A well-formed number without a device is the library's matter: the update is called, answers
    // 6, and still leaves a report. The word `first` below is refused by the host itself with 64.
    run = runHost({"update", "7"});
    EXPECT_EQ(run.exitCode, 6);
    EXPECT_EQ(
        run.out,
        scanned +
            "updateFirmware(7, 0, false) returned 6 FW_NO_DRIVE_CONNECTED: no supported device\n" +
            report);
    run = runHost({"update", "first"});
    EXPECT_EQ(run.exitCode, 64);
    EXPECT_EQ(run.err, "jorvhost: DEVICE needs a number, not \"first\"\n");
    jorvFini();
    libraryMode = false;
}

#if !defined(_WIN32)
// The program's standard output and its exit code.
std::pair<std::string, int> runProgram(const std::string& arguments) {
    // The text goes through a shell, so callers can add redirections such as `2>&1`; for the same
    // reason a path containing blanks would fall apart into several arguments.
    std::FILE* pipe = popen((std::string(ZEK_HOST_PROGRAM) + " " + arguments).c_str(), "r");
    if (pipe == nullptr) return {"", -1};
    std::string out;
    // `fgets` stops after 255 characters or a line end; longer lines arrive in pieces and are
    // joined again by the appending.
    char buffer[256];
    while (std::fgets(buffer, sizeof buffer, pipe) != nullptr) out += buffer;
    // `pclose` gives a wait status. It is 0 for a normal exit with 0, so comparing with 0 works
    // directly; other codes must be taken out with `WIFEXITED` and `WEXITSTATUS`.
    return {out, pclose(pipe)};
}

TEST(HostProgram, TheProgramPrintsTheVersionOfTheLibraryItLoaded) {
    EXPECT_EQ(runProgram("version"), std::make_pair(std::string("1.95 Sep 18 2019\n"), 0));
}

// A copy of the library in another folder is the whole library the program runs: the machine is
// built in it, the scan finds its devices and its exit work runs once. A file that is no library,
// or a library without the entry points, is refused.
TEST(HostProgram, ACopyOfTheLibraryElsewhereGivesTheSameResults) {
    zektest::TempWorkDir dir;
    hosttest::copyExamples(dir);
    std::filesystem::create_directory(dir.path() / "elsewhere");
    const std::string copy = (dir.path() / "elsewhere" / "copy-of-the-library.so").string();
    std::filesystem::copy_file(ZEK_LIBRARY_FILE, copy);
    // The blanks at both ends let this stand between other arguments without further separators.
    const std::string inDir = " --dir " + dir.path().string() + " ";
    for (const char* command : {"version", "scan"}) {
        SCOPED_TRACE(command);
        auto loadedByName = runProgram(inDir + command);
        EXPECT_EQ(loadedByName.second, 0) << loadedByName.first;
        // Output and status of the run with the default library are the yardstick. Both runs use
        // the same folder, so even the path in the inventory line has to agree.
        EXPECT_EQ(runProgram("--library " + copy + inDir + command), loadedByName);
    }
    EXPECT_EQ(deviceElements(dir.read("scsiInv.txt")), 5u);

    // Two kinds of wrong file: `Config.txt` is text that no loader accepts, while `libc.so.6` is a
    // real library that lacks the entry points.
    for (const std::string& notTheLibrary :
         {(dir.path() / "Config.txt").string(), std::string("libc.so.6")}) {
        SCOPED_TRACE(notTheLibrary);
        auto [out, status] = runProgram("--library " + notTheLibrary + inDir + "scan 2>/dev/null");
        // `WIFEXITED` comes first because the exit code has meaning only after a normal exit; a
        // program killed by a signal fails here.
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 69) << status;
        EXPECT_EQ(out, "");
    }
}

// An interrupted copy of the library is refused with 69 and the reason before the loader maps
// it, where touching the parts past the file's end would kill the program with a bus error.
TEST(HostProgram, ALibraryFileCutShortIsRefusedWithoutASignal) {
    zektest::TempWorkDir dir;
    std::ifstream library(ZEK_LIBRARY_FILE, std::ios::binary);
    const std::string whole{std::istreambuf_iterator<char>(library),
                            std::istreambuf_iterator<char>()};
    const std::string cut = (dir.path() / "cut-copy-of-the-library.so").string();
    for (std::size_t length : {64u, 1000u, 4096u, 65536u, 1048576u}) {
        SCOPED_TRACE(length);
        // A length beyond the library's size would make `substr` return all of it, and the
        // complete library would load.
        ASSERT_LT(length, whole.size());
        dir.write("cut-copy-of-the-library.so", whole.substr(0, length));
        // The reason goes to the error output; `2>&1` brings it into the pipe so that it can be
        // compared.
        auto [out, status] = runProgram("--library " + cut + " version 2>&1");
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 69) << status;
        EXPECT_EQ(out, "jorvhost: cannot load " + cut + ": the file is cut short: it has " +
                           std::to_string(length) +
                           " bytes, and its headers declare parts past its end\n");
    }
}

// A name without a folder is the loader's to find, along LD_LIBRARY_PATH here: an interrupted
// copy found there is refused with 69 and the reason too, not with a bus error in the loader,
// and one cut past the parts the loader maps is refused as it is when named with its folder.
TEST(HostProgram, ALibraryCutShortOnTheLoadersSearchPathIsRefusedWithoutASignal) {
    zektest::TempWorkDir dir;
    std::ifstream library(ZEK_LIBRARY_FILE, std::ios::binary);
    const std::string whole{std::istreambuf_iterator<char>(library),
                            std::istreambuf_iterator<char>()};
    const std::string refused = "jorvhost: cannot load libzekcutcopy.so: ";
    // The message depends on who notices the cut. At 4096 and 100000 bytes the loader itself runs
    // into the end of the file while mapping. With just the last byte missing it maps everything
    // it needs, and the comparison of the headers with the file size finds the loss.
    const struct {
        std::size_t length;
        std::string reason;
    } cases[] = {
        {4096,
         "the file the loader found is cut short: the loader reached its end while it "
         "mapped the file"},
        {100000,
         "the file the loader found is cut short: the loader reached its end while it "
         "mapped the file"},
        {whole.size() - 1, "the file is cut short: it has " + std::to_string(whole.size() - 1) +
                               " bytes, and its headers declare parts past its end"},
    };
    const char* previous = std::getenv("LD_LIBRARY_PATH");
    // Copied before `setenv`, which may invalidate the pointer from `getenv`. The pointer's null
    // value is kept apart, because an unset variable and an empty one must be restored
    // differently.
    const std::string kept = previous == nullptr ? "" : previous;
    ::setenv("LD_LIBRARY_PATH", dir.path().c_str(), 1);
    // The checks in this loop are expectations that carry on after a failure; an assertion would
    // return from the test before the variable is restored.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.length);
        dir.write("libzekcutcopy.so", whole.substr(0, c.length));
        auto [out, status] = runProgram("--library libzekcutcopy.so version 2>&1");
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 69) << status;
        EXPECT_EQ(out, refused + c.reason + "\n");
    }
    // The complete library under the same name loads, which proves that the loader does search
    // this folder and that the refusals above came from the cuts.
    dir.write("libzekcutcopy.so", whole);
    EXPECT_EQ(runProgram("--library libzekcutcopy.so version"),
              std::make_pair(std::string("1.95 Sep 18 2019\n"), 0));
    if (previous == nullptr)
        ::unsetenv("LD_LIBRARY_PATH");
    else
        ::setenv("LD_LIBRARY_PATH", kept.c_str(), 1);
}

TEST(HostProgram, AtTheProgramsEndJorvFiniEmptiesTheDeviceListBeforeItIsDestroyed) {
    zektest::TempWorkDir dir;
    // In mode 1 the library's log goes to standard output, so the pipe sees what is written while
    // the program ends. That moment needs a process of its own; the test process could not observe
    // its own exit.
    auto [out, status] = runProgram("--mode 1 --dir " + dir.path().string() + " scan");
    EXPECT_EQ(status, 0) << out;
    std::istringstream lines(out);
    std::vector<std::string> log;
    for (std::string line; std::getline(lines, line);) log.push_back(line);
    log = zektest::withoutTimes(log);
    // The built-in machine's seven devices stay listed after the scan; at unload jorvFini
    // clears the list, then its destructor finds it empty and the logger still writes.
    ASSERT_GE(log.size(), 3u);
    // The tail alone is compared, whatever the scan logged before it. The assertion above makes
    // `log.end() - 3` valid.
    EXPECT_EQ(std::vector<std::string>(log.end() - 3, log.end()),
              (std::vector<std::string>{"scanScsiBus returned 0 FW_NO_ERROR: success",
                                        "SCSI0014D clearDeviceList() 7",
                                        "SCSI0014D clearDeviceList() 0"}));
}
#endif

}  // namespace
