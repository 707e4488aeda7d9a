// What the host program says about the reports and results of a call: a report is "written" only
// when this call wrote it, and an update of every device that updated none says why.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#if !defined(_WIN32)
#include <grp.h>
#include <unistd.h>
#endif

#include "CaptureStdout.h"
#include "ChildProcess.h"
#include "HostRun.h"
#include "TempWorkDir.h"
#include "host/ReportFile.h"
#include "sim/Machine.h"
#include "update/ExportedFunctions.h"
#include "update/ProcessObjects.h"

namespace {

namespace fs = std::filesystem;
using hosttest::HostRun;
using hosttest::runHost;

// Expected lines shared by the tests below. The arguments in the second are mode 0 and no force,
// so runs with another mode spell out their own line.
const std::string kScanned = "scanScsiBus returned 0 FW_NO_ERROR: success\n";
const std::string kUpdatedAll =
    "updateFirmwareAllDevices(0, false) returned 0 FW_NO_ERROR: success\n";

// Gives each test a fresh folder with the example configuration and images, and captures what the
// library prints. The helper methods build the lines the host says in mode 0 when a report was
// written, with the full path of this test's folder.
class HostReports : public ::testing::Test {
  protected:
    HostReports() { hosttest::copyExamples(dir); }
    // The body runs before the members are destroyed, so the folder and the capture still exist
    // while `jorvFini()` empties the device list. The list and the mode are global and would
    // otherwise reach the next test.
    ~HostReports() override {
        jorvFini();
        libraryMode = false;
    }

    std::string path(const char* name) const { return (dir.path() / name).string(); }
    std::string inventoryWritten() const {
        return "Inventory written to " + path("scsiInv.txt") + "\n";
    }
    std::string reportWritten() const { return "Execution report: " + path("scsiExe.txt") + "\n"; }
    std::string inventoryAfterTheUpdateWritten() const {
        return "Inventory after the update written to " + path("scsiInv.txt") + "\n";
    }

    // Declared before the capture and so destroyed after it: standard output is given back first,
    // then the folder goes.
    zektest::TempWorkDir dir;
    zektest::CaptureStdout library;
};

// What stands at a report's path before the run: nothing, a file with other text, or a folder,
// which a file cannot replace.
enum class Before { Nothing, OldFile, Folder };

// Adds to what is there and removes nothing, so the caller has to clear the path first; `Nothing`
// then means that it stays clear.
void prepare(const zektest::TempWorkDir& dir, const char* name, Before before) {
    if (before == Before::OldFile) dir.write(name, std::string("from an earlier run\n"));
    if (before == Before::Folder) fs::create_directory(dir.path() / name);
}

TEST_F(HostReports, AReportIsWrittenOnlyWhenThisCallWroteIt) {
    const std::string folderInTheWay = ": a folder of that name is in the way\n";
    const struct {
        Before inventory;
        Before report;
    } cases[] = {
        {Before::OldFile, Before::Folder},  {Before::Folder, Before::OldFile},
        {Before::Folder, Before::Folder},   {Before::OldFile, Before::OldFile},
        {Before::Nothing, Before::Nothing},
    };
    // Take the first row, an old inventory file and a folder in place of the report. The host must
    // say that the inventory was written, then that the report was not, and leave out the line
    // about the inventory after the update.
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(int(c.inventory)) + "/" + std::to_string(int(c.report)));
        // `remove_all` takes files and folders alike and accepts a missing path, so each case
        // starts clean whatever the one before left.
        for (const char* name : {"scsiInv.txt", "scsiExe.txt"}) fs::remove_all(dir.path() / name);
        prepare(dir, "scsiInv.txt", c.inventory);
        prepare(dir, "scsiExe.txt", c.report);

        HostRun run = runHost({"update-all"});
        // A report that could not be written does not change the exit code: the update itself
        // succeeded, and the output alone tells of the missing file.
        EXPECT_EQ(run.exitCode, 0) << run.err;
        const std::string inventory =
            c.inventory == Before::Folder
                ? "Inventory not written to " + path("scsiInv.txt") + folderInTheWay
                : inventoryWritten();
        const std::string report =
            c.report == Before::Folder
                ? "Execution report not written to " + path("scsiExe.txt") + folderInTheWay
                : reportWritten();
        // With both reports written the host scans again to see the levels after the update.
        const std::string rescanned = c.inventory != Before::Folder && c.report != Before::Folder
                                          ? inventoryAfterTheUpdateWritten()
                                          : "";
        EXPECT_EQ(run.out, inventory + kScanned + kUpdatedAll + report + rescanned);
        // A file written replaces the earlier run's; a folder stays a folder.
        if (c.inventory != Before::Folder) {
            // The old file held a plain sentence, so finding the XML root shows that the content
            // is from this run.
            EXPECT_NE(dir.read("scsiInv.txt").find("<KAWInventory"), std::string::npos);
        }
        if (c.report != Before::Folder) {
            EXPECT_NE(dir.read("scsiExe.txt").find("<KAWExecution"), std::string::npos);
        }
        EXPECT_EQ(fs::is_directory(dir.path() / "scsiInv.txt"), c.inventory == Before::Folder);
        EXPECT_EQ(fs::is_directory(dir.path() / "scsiExe.txt"), c.report == Before::Folder);
    }
}

#if !defined(_WIN32)
// A host run as one text (exit code, sizes, output, error output, then what the library wrote
// to standard output), and back.
std::string asText(const HostRun& run, const std::string& library) {
    // The two sizes go ahead of the texts because the texts contain line breaks themselves and no
    // separator could be told from content. Exit code 0, output "ab\n" and no error output become
    // "0\n3\n0\nab\n", followed by the library's text. `fromText` depends on exactly this order.
    return std::to_string(run.exitCode) + "\n" + std::to_string(run.out.size()) + "\n" +
           std::to_string(run.err.size()) + "\n" + run.out + run.err + library;
}

HostRun fromText(const std::string& text, std::string* library = nullptr) {
    std::istringstream stream(text);
    HostRun run{-1, "", ""};
    std::size_t outSize = 0;
    std::size_t errSize = 0;
    // `>>` would skip any white space, so the single line break after each size is taken with
    // `get()`; otherwise an output starting with a blank line would lose it. If the head cannot be
    // read, the whole text is returned as error output with exit code -1, and a test that expects
    // an empty `err` then shows what the child sent.
    if (!(stream >> run.exitCode >> outSize) || stream.get() != '\n' || !(stream >> errSize) ||
        stream.get() != '\n')
        return {-1, "", text};
    // `read` fills existing characters and does not enlarge the string, hence the resize to the
    // announced length first.
    run.out.resize(outSize);
    stream.read(run.out.data(), static_cast<std::streamsize>(outSize));
    run.err.resize(errSize);
    stream.read(run.err.data(), static_cast<std::streamsize>(errSize));
    // The library's text has no size of its own: it is whatever remains, and can be taken only
    // after both sized texts have been read.
    if (library != nullptr)
        library->assign(std::istreambuf_iterator<char>(stream), std::istreambuf_iterator<char>());
    return run;
}

// The host run in a child process without the right to write in the working folder: the
// super-user writes anywhere, so as that user the child drops to the unprivileged user 65534
// first. A child that cannot drop or cannot reach the folder reports it as its error output.
HostRun runHostAsUnprivilegedUser(const std::vector<std::string>& args) {
    constexpr uid_t kUnprivileged = 65534;
    // The child can hand back just a text, so the run is packed by `asText` there and unpacked
    // here. Dropping rights inside the child leaves this process able to restore the folder's
    // permissions.
    return fromText(zektest::inChild([&args] {
        HostRun run{-1, "", ""};
        // The order counts: groups and group id must change while the process is still the
        // super-user, since after `setuid` it may no longer do so. The final `setuid(0)` has to
        // fail, which proves that the rights cannot be taken back. An ordinary user skips all of
        // this. The `access` check then tells a folder that this user cannot enter from a failure
        // of the host.
        if (geteuid() == 0 && (setgroups(0, nullptr) != 0 || setgid(kUnprivileged) != 0 ||
                               setuid(kUnprivileged) != 0 || setuid(0) == 0))
            run.err = "cannot drop to user 65534";
        else if (access(".", R_OK | X_OK) != 0)
            run.err = "user " + std::to_string(geteuid()) + " cannot reach the folder";
        else
            run = runHost(args);
        return asText(run, "");
    }));
}

// A folder the library cannot write in: the reports stay as they were, and the host says so.
TEST_F(HostReports, InAReadOnlyFolderNothingIsWrittenAndEarlierFilesStay) {
    // A report exists but no inventory, so one run shows both reasons: a missing file "cannot be
    // created", and an existing one is "left as it was".
    dir.write("scsiExe.txt", std::string("from an earlier run\n"));
    const fs::perms readOnly =
        fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read;
    // The files lose their write permission before the folder is locked, so neither writing into
    // the old file nor putting a new one in its place is possible for the child.
    for (const auto& file : fs::directory_iterator(dir.path()))
        fs::permissions(file.path(), readOnly);
    // The execute permission stays, because without it the child could not enter the folder or
    // open `Config.txt` in it.
    fs::permissions(dir.path(), readOnly | fs::perms::owner_exec | fs::perms::group_exec |
                                    fs::perms::others_exec);
    HostRun run = runHostAsUnprivilegedUser({"update-all"});
    // Restored before the first check, so that a failing one cannot leave behind a folder whose
    // contents cannot be removed.
    fs::permissions(dir.path(), fs::perms::owner_all);
    // Checked ahead of the rest: a child that could not drop its rights or reach the folder says
    // so here, which explains the failures that would follow.
    EXPECT_EQ(run.err, "");
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(run.out, "Inventory not written to " + path("scsiInv.txt") +
                           ": it cannot be created\n" + kScanned + kUpdatedAll +
                           "Execution report not written to " + path("scsiExe.txt") +
                           ": the file there is left as it was\n");
    EXPECT_EQ(dir.read("scsiExe.txt"), "from an earlier run\n");
    EXPECT_FALSE(dir.exists("scsiInv.txt"));
}

// A disk that takes 1 KiB more: both reports are larger, so neither is written, the earlier ones
// stay as they were, the library's log says why and the host says "not written".
TEST_F(HostReports, OnAFullDiskNeitherReportIsWrittenAndTheEarlierOnesStay) {
    // Ends with the closing tag of a complete inventory. Its content alone therefore looks like a
    // report, and the host has to notice that the file did not change during the call.
    const std::string earlierInventory =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<KAWInventory lang=\"en\">\n"
        "</KAWInventory>\n";
    const std::string earlierReport = "from an earlier run\n";
    dir.write("scsiInv.txt", earlierInventory);
    dir.write("scsiExe.txt", earlierReport);
    // Runs in the child with the size limit. Mode 1 sends the library's log to the captured
    // standard output, from which just the lines about failed writes are kept, without their
    // times; the rest of the log is of no interest here.
    auto updateAll = [this] {
        // Drops what was captured before the fork, which the child would otherwise carry along as
        // its own.
        library.clear();
        HostRun run = runHost({"--mode", "1", "update-all"});
        std::string errors;
        for (const std::string& line : zektest::withoutTimes(library.lines()))
            if (line.find("cannot be written") != std::string::npos) errors += line + "\n";
        return asText(run, errors);
    };
    std::string log;
    // The limit is 1024 bytes for a file, so each report fails on its own once it passes that
    // size; it stands in for a disk with no more room.
    HostRun run = fromText(zektest::withFileSizeLimit(1024, updateAll), &log);
    EXPECT_EQ(run.err, "");
    EXPECT_EQ(run.exitCode, 0);
    const std::string leftAsItWas = ": the file there is left as it was\n";
    EXPECT_EQ(run.out, "Inventory not written to " + path("scsiInv.txt") + leftAsItWas +
                           kScanned +
                           "updateFirmwareAllDevices(1, false) returned 0 FW_NO_ERROR: success\n"
                           "Execution report not written to " +
                           path("scsiExe.txt") + leftAsItWas);
    // Both messages name a `.tmp` file: the new text goes there first, and the write fails before
    // anything touches the file of the final name. That is why the earlier reports survive.
    EXPECT_EQ(log,
              "MAIN0000E Inventory file scsiInv.txt cannot be written: flush of scsiInv.txt.tmp "
              "failed, error 112 (There is not enough space on the disk.); the file of that name "
              "is left as it was\n"
              "MAIN0000E Execution report file scsiExe.txt cannot be written: flush of "
              "scsiExe.txt.tmp failed, error 112 (There is not enough space on the disk.); the "
              "file of that name is left as it was\n");
    EXPECT_EQ(dir.read("scsiInv.txt"), earlierInventory);
    EXPECT_EQ(dir.read("scsiExe.txt"), earlierReport);
    // The unfinished temporary files must be removed too, or they would take up room on a disk
    // that has none.
    EXPECT_FALSE(dir.exists("scsiInv.txt.tmp"));
    EXPECT_FALSE(dir.exists("scsiExe.txt.tmp"));
}
#endif

// The library returns success for an update of every device that updated none; the host says why
// and exits with the code that the reason has.
TEST_F(HostReports, AnUpdateOfEveryDeviceThatUpdatedNoneSaysWhyAndExitsWithItsCode) {
    const std::string noDevice =
        "scanScsiBus returned 6 FW_NO_DRIVE_CONNECTED: no supported device\n"
        "The scan found no supported device\n";
    const struct {
        const char* what;
        const char* config;  // null: no Config.txt; "/": a folder of that name
        // Null leaves the `Devlist.txt` that is in the folder. Nothing puts the example back after
        // a row has replaced it, so such a row has to come last, as it does here.
        const char* devlist;
        std::string scan;
        std::string said;
        int exitCode;
    } cases[] = {
        {"no Config.txt", nullptr, nullptr, kScanned,
         "Nothing updated: Config.txt cannot be read (exit code 8)\n", 8},
        {"Config.txt a folder", "/", nullptr, kScanned,
         "Nothing updated: Config.txt cannot be read (exit code 8)\n", 8},
        {"empty Config.txt", "", nullptr, kScanned,
         "Nothing updated: Config.txt has no entry for any supported device (exit code 8)\n", 8},
        {"comments only", "# nothing here\n", nullptr, kScanned,
         "Nothing updated: Config.txt has no entry for any supported device (exit code 8)\n", 8},
        {"no supported device", "# nothing here\n", "# nothing here\n", noDevice,
         "Nothing updated: no supported device (exit code 6)\n", 6},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Removes the file or folder of the row before; a folder left there would stop the next
        // row from writing its file.
        fs::remove_all(dir.path() / "Config.txt");
        if (c.config != nullptr && std::string(c.config) == "/")
            fs::create_directory(dir.path() / "Config.txt");
        else if (c.config != nullptr)
            dir.write("Config.txt", std::string(c.config));
        if (c.devlist != nullptr) dir.write("Devlist.txt", std::string(c.devlist));

        HostRun run = runHost({"update-all"});
        EXPECT_EQ(run.exitCode, c.exitCode) << run.err;
        // The library's line still says 0 for the update, while the exit code is 8 or 6: the host
        // derives it from the reason it prints last.
        EXPECT_EQ(run.out, inventoryWritten() + c.scan + kUpdatedAll + reportWritten() + c.said);
        std::string report = dir.read("scsiExe.txt");
        EXPECT_EQ(report.find("<Device "), std::string::npos) << report;
    }
}

// Config.txt entries for the built-in machine's supported drives, each at its level or
// (`updatedLevel`) at the level of its example image.
std::string configuration(bool firstUpdated, bool othersUpdated) {
    // The levels in the third column are those the simulated drives start with, those in the
    // fourth the levels after taking the image in the second. They have to match the built-in
    // machine and the example images, or the cases below test something else.
    const struct {
        const char* key;
        const char* file;
        const char* level;
        const char* updatedLevel;
    } drives[] = {
        {"ZEK-ZEKDRV-KX5:SCSI:AutomationReady", "kx5_h5b1.ucode", "H5A0", "H5B1"},
        {"ZEK-ZEKDRV-KX7:SAS:AutomationReady", "kx7_h7b0.ucode", "H7A0", "H7B0"},
        {"ZEK-ZEKDRV-FQ8:SAS:AutomationReady:Library", "fq8_h8b2.ucode", "H8A0", "H8B2"},
        {"ZEK-ZEKDRV-KX9:SAS:Library", "kx9_h9b0.ucode", "H9A0", "H9B0"},
        {"ZEK-6618R53:Fibre", "e53_4a41.ucode", "4A30", "4A41"},
    };
    std::string text = "# the built-in machine\n";
    for (const auto& drive : drives) {
        // The address comparison picks out the first entry, and it works because the loop variable
        // is a reference into the array. `configuration(true, false)` asks for H5B1 on the first
        // drive and leaves the second at H7A0, the level it has.
        const bool updated = &drive == drives ? firstUpdated : othersUpdated;
        // One line for a drive, with key, file name and level separated by tabs.
        text += std::string(drive.key) + "\t" + drive.file + "\t" +
                (updated ? drive.updatedLevel : drive.level) + "\n";
    }
    return text;
}

// "Firmware update successful" for each drive, yet none needed its image: one line says so.
TEST_F(HostReports, WhenEveryDriveHasItsConfiguredLevelAlreadyOneLineSaysSo) {
    const std::string atLevel =
        "Nothing updated: every supported drive has its configured level already\n";
    const struct {
        const char* what;
        bool firstUpdated;
        bool othersUpdated;
        std::vector<std::string> args;
        // Empty means that no "Nothing updated" line may appear at all. A single drive that did
        // change, or one that did not among four that did, is enough to silence it.
        std::string said;
    } cases[] = {
        {"every drive at its level", false, false, {"update-all"}, atLevel},
        {"one drive updated", true, false, {"update-all"}, ""},
        {"one drive at its level", false, true, {"update-all"}, ""},
        // Without the inventory the levels are not seen.
        {"no inventory", false, false, {"--mode", "4", "update-all"}, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Every run builds the machine anew, so the drives are back at their first levels and the
        // cases do not affect each other.
        dir.write("Config.txt", configuration(c.firstUpdated, c.othersUpdated));
        HostRun run = runHost(c.args);
        EXPECT_EQ(run.exitCode, 0) << run.err;
        if (c.said.empty())
            EXPECT_EQ(run.out.find("Nothing updated"), std::string::npos) << run.out;
        else
            EXPECT_EQ(run.out,
                      inventoryWritten() + kScanned + kUpdatedAll + reportWritten() +
                          inventoryAfterTheUpdateWritten() + c.said);
        // The report calls the update successful for a drive at its level as well, so it cannot
        // tell whether anything changed. The host needs the levels in the inventory for that,
        // which is why the case without one says nothing.
        const std::string report = dir.readText("scsiExe.txt");
        EXPECT_NE(report.find("<Message id=\"0\">Firmware update successful</Message>"),
                  std::string::npos)
            << report;
        EXPECT_EQ(report.find("result=\"false\""), std::string::npos) << report;
    }
}

TEST_F(HostReports, WithTheReportOnStandardOutputAnUnreadableConfigurationIsStillSaid) {
    fs::remove(dir.path() / "Config.txt");
    // Mode 2 leaves no report file to look into, yet the reason and exit code 8 must come out the
    // same as with a file.
    HostRun run = runHost({"--mode", "2", "update-all"});
    EXPECT_EQ(run.exitCode, 8) << run.err;
    EXPECT_EQ(run.out, kScanned +
                           "updateFirmwareAllDevices(2, false) returned 0 FW_NO_ERROR: success\n"
                           "Nothing updated: Config.txt cannot be read (exit code 8)\n");
    EXPECT_FALSE(dir.exists("scsiExe.txt"));
}

TEST_F(HostReports, AnUpdateThatUpdatesSaysNothingMore) {
    // Updating one device ends with its report line; the second inventory belongs to `update-all`.
    HostRun run = runHost({"update", "0"});
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.out, inventoryWritten() + kScanned +
                           "updateFirmware(0, 0, false) returned 0 FW_NO_ERROR: success\n" +
                           reportWritten());
}

// A microcode "file" that is a folder cannot be opened, as on Windows.
TEST_F(HostReports, AMicrocodeFolderIsAnInvalidFileName) {
    // The folder takes the name of the first drive's image, so the configuration still points at
    // something that exists but cannot be opened as a file.
    fs::remove(dir.path() / "kx5_h5b1.ucode");
    fs::create_directory(dir.path() / "kx5_h5b1.ucode");
    HostRun run = runHost({"update", "0"});
    // For a single device the library's result is passed on as the exit code, here 2, and the
    // report carries the same number in its message.
    EXPECT_EQ(run.exitCode, 2) << run.err;
    EXPECT_EQ(run.out, inventoryWritten() + kScanned +
                           "updateFirmware(0, 0, false) returned 2 FW_INVALID_FILENAME: the "
                           "microcode file cannot be opened\n" +
                           reportWritten());
    EXPECT_NE(dir.read("scsiExe.txt").find("<Message id=\"2\">Invalid file name</Message>"),
              std::string::npos);
}

// A library of four drives, described with its geometry: the drive mapping finds each of them in
// it, and the drive outside stays a drive outside.
TEST_F(HostReports, ALibraryOfFourDrivesIsDescribedAndMapped) {
    // Four of the five drives have a name and a `library` line that ties them to the changer; the
    // fifth, at target 5, has neither and so stands outside.
    dir.write("machine.txt",
              "port 0\n"
              "unit 0 0 0 0 changer serial=ZKLIB4 name=lib drives=4 slots=8 ioelements=1\n"
              "unit 0 0 1 0 lto gen=8 serial=ZKL40001 name=d1\n"
              "unit 0 0 2 0 lto gen=8 serial=ZKL40002 name=d2\n"
              "unit 0 0 3 0 lto gen=8 serial=ZKL40003 name=d3\n"
              "unit 0 0 4 0 lto gen=8 serial=ZKL40004 name=d4\n"
              "unit 0 0 5 0 lto gen=8 serial=ZKL40005\n"
              "library lib d1\nlibrary lib d2\nlibrary lib d3\nlibrary lib d4\n");
    dir.write("Devlist.txt", std::string("LibraryCheck=true\nAutomationReadyCheck=false\n"));
    // The same drive type is listed with and without `:Library`. Which of the two entries a drive
    // shows in the inventory reveals whether the mapping placed it in the library.
    dir.write("Config.txt", std::string("ZEK-ZEKDRV-FQ8:SAS:Library\tfq8.ucode\tH8B2\n"
                                        "ZEK-ZEKDRV-FQ8:SAS\tfq8.ucode\tH8B2\n"));
    HostRun run = runHost({"--machine", "machine.txt", "scan"});
    EXPECT_EQ(run.exitCode, 0) << run.err;
    const std::string inventory = dir.readText("scsiInv.txt");
    auto count = [&inventory](const std::string& text) {
        std::size_t n = 0;
        for (std::size_t at = inventory.find(text); at != std::string::npos;
             at = inventory.find(text, at + 1))
            ++n;
        return n;
    };
    // Four drives inside and one outside make five; the changer is a unit of the machine but not a
    // device of the inventory.
    EXPECT_EQ(count("<Device "), 5u);
    EXPECT_EQ(count("display=\"ZEK-ZEKDRV-FQ8:SAS:Library\""), 4u);
    EXPECT_EQ(count("display=\"ZEK-ZEKDRV-FQ8:SAS\""), 1u);
    // The totals would also fit if a wrong drive were left outside, so this ties the plain entry
    // to the address 0,0,5,0.
    EXPECT_NE(inventory.find("enum=\"0,0,5,0\" display=\"ZEK-ZEKDRV-FQ8\">\n    <Application "
                             "display=\"ZEK-ZEKDRV-FQ8:SAS\""),
              std::string::npos)
        << inventory;
}

// The file's state before and after: a whole report put there counts, also one the same as before
// or put there in the same clock tick; a file left alone keeps its own time, and a file that does
// not end with the report's last line is no report written.
TEST(ReportFile, TellsAWholeReportWrittenByTheFilesState) {
    // Each kind pairs a file name with the last line that marks a whole report. The names are
    // relative, so they are looked up in the working directory, which is the temporary folder
    // here.
    const jorvhost::ReportKind kinds[] = {
        {"same.txt", "</End>"},    {"new.txt", "</End>"},    {"crlf.txt", "</End>"},
        {"kept.txt", "</End>"},    {"cut.txt", "</End>"},    {"missing.txt", "</End>"},
        {"folder.txt", "</End>"},
    };
    const std::string whole = "<Report>\n</End>\n";
    zektest::TempWorkDir dir;
    // Four files exist beforehand with a complete report, so their content alone cannot show that
    // a later write took place.
    for (const char* name : {"same.txt", "crlf.txt", "kept.txt", "cut.txt"}) dir.write(name, whole);
    const fs::file_time_type keptTime = fs::last_write_time(dir.path() / "kept.txt");
    fs::create_directory(dir.path() / "folder.txt");
    {
        // A `ReportFile` takes note of the file's state when it is built, so all seven must exist
        // before the writes below. Built afterwards, they would take the new files for old ones.
        jorvhost::ReportFile same(kinds[0]), created(kinds[1]), crlf(kinds[2]), kept(kinds[3]),
            cut(kinds[4]), missing(kinds[5]), folder(kinds[6]);
        // The same bytes again, possibly within one clock tick: neither the content nor a plain
        // comparison of times would reveal this write.
        dir.write("same.txt", whole);
        dir.write("new.txt", whole);
        dir.write("crlf.txt", std::string("<Report>\r\n</End>\r\n"));
        // Three characters fewer leave the text ending in "</En", as after an interrupted write.
        // The file did change, but its last line is incomplete, so it does not count as written.
        dir.write("cut.txt", whole.substr(0, whole.size() - 3));
        EXPECT_TRUE(same.written());
        EXPECT_TRUE(created.written());
        EXPECT_TRUE(crlf.written());
        // Each reason belongs to one state: unchanged file, incomplete file, no file, folder. The
        // host prints these texts after "not written to", so they must read on from there.
        EXPECT_FALSE(kept.written());
        EXPECT_EQ(kept.whyNotWritten(), "the file there is left as it was");
        EXPECT_FALSE(cut.written());
        EXPECT_EQ(cut.whyNotWritten(), "the file there is not a whole report");
        EXPECT_FALSE(missing.written());
        EXPECT_EQ(missing.whyNotWritten(), "it cannot be created");
        EXPECT_FALSE(folder.written());
        EXPECT_EQ(folder.whyNotWritten(), "a folder of that name is in the way");
        EXPECT_EQ(created.path(), dir.path() / "new.txt");
    }
    // Checked after the block, when the `ReportFile` objects are gone, so that their destruction
    // is covered too: watching a file must leave neither its time nor its content altered.
    EXPECT_EQ(fs::last_write_time(dir.path() / "kept.txt"), keptTime);
    EXPECT_EQ(dir.read("kept.txt"), whole);
}

}  // namespace
