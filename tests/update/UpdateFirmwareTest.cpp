// The firmware update through the exported functions, on the simulated machine and its virtual
// clock, in a temporary working directory.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <optional>

#include "CaptureStdout.h"
#include "DeletionRecord.h"
#include "LeftOpen.h"
#include "TempWorkDir.h"
#include "core/Logger.h"
#include "core/ZEKScsiTarget.h"
#include "platform/scsi.h"
#include "sim/Machine.h"
#include "sim/Microcode.h"
#include "sim/Models.h"
#include "sim/TapeDrive.h"
#include "update/ExportedFunctions.h"
#include "update/ProcessObjects.h"
#include "update/UpdateFirmware.h"

namespace {

namespace fs = std::filesystem;

// Operation codes as they stand in byte 0 of a recorded CDB, which is what commands() filters by.
// Counting WRITE BUFFER commands is how the tests tell whether a download was started and in how
// many pieces.
constexpr std::uint8_t kWriteBuffer = 0x3B;
constexpr std::uint8_t kTestUnitReady = 0x00;
constexpr std::uint8_t kLoadUnload = 0x1B;

// The bytes follow a pattern that shifts by one every 512 bytes: i * 31 repeats modulo 256, and i
// >> 9 moves the repetition on. Body byte 0 is 0 and body byte 512 is 1, and bytes 32768 apart
// differ by 64, so a piece sent twice or in the wrong order would not compare equal to the image.
std::vector<std::uint8_t> bodyOf(std::size_t size) {
    std::vector<std::uint8_t> bytes(size);
    for (std::size_t i = 0; i < size; ++i) bytes[i] = std::uint8_t(i * 31 + (i >> 9));
    return bytes;
}

// Expected text of the report up to its first device element. The tests compare scsiExe.txt as a
// whole, so a changed blank or line end here fails nearly all of them; header() directly followed
// by trailer() is the report without any device.
std::string header() {
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<KAWExecution lang=\"en\">\n";
}
std::string trailer() {
    return "</KAWExecution>\n";
}

// The tests share one order of steps: put drives on the simulated machine, write Config.txt and
// the image file, scan, then update. The scan must come after the drives and Config.txt, since it
// decides from both which drives are supported. The machine, the device controller, the logger and
// the list of supported devices are global, so SetUp, TearDown and the table loops have to bring
// them back to a known state.
class FirmwareUpdate : public ::testing::Test {
  protected:
    // Most expected log lines are debug lines, and the logger outlives a test. One test switches
    // logging off, so the level is set again before each test instead of once.
    void SetUp() override { logger->setLogLevel(LOG_LEVEL_DEBUG); }
    // The check for open devices looks at the controller as the test left it, so it has to run
    // before jorvFini. Both run before the fixture's members are destroyed, while the working
    // directory and the output capture still exist.
    void TearDown() override {
        zektest::expectNothingLeftOpen(deviceController);
        jorvFini();
    }

    // A drive of the given generation at target `target` of port `port`, without a cartridge.
    std::shared_ptr<sim::TapeDrive> addDrive(int port, std::uint8_t target,
                                             const std::string& serial, int generation = 8) {
        sim::Machine& machine = sim::Machine::instance();
        // A port is added only when it is not there yet, so that several drives can share one. The
        // tests with three drives put targets 1, 2 and 3 on port 0 this way.
        if (machine.port(port) == nullptr) machine.addPort(port);
        auto drive = std::make_shared<sim::TapeDrive>(
            sim::ltoDrive(generation, sim::LtoForm::FullHeight, sim::Transport::Sas, serial));
        // The starting level lies between the others the tests use: in byte order C7Q0 comes
        // before D3I0 and E1A0 after it. It is also the default version in element(), so the two
        // have to change together.
        drive->identity().revision = "D3I0";
        // The length of the reboot on the virtual clock. The 42 seconds expected of the clean
        // update rest on it; tests about other kinds of restart replace the whole reboot
        // behaviour.
        drive->microcode().reboot().seconds = 40;
        machine.port(port)->addUnit(0, target, 0, drive);
        return drive;
    }

    // Back to an empty machine with one drive configured for "fw.bin", for each case of a table.
    std::shared_ptr<sim::TapeDrive> freshConfiguredDrive() {
        // A table runs inside one test, so neither SetUp nor TearDown separates its cases; these
        // two calls do. The files in the working directory stay, which is why a case that needs an
        // image to be absent has to remove it itself.
        jorvFini();
        sim::Machine::instance().reset();
        auto drive = addDrive(0, 1, "ZK00000001");
        configure({keyOf(8) + " fw.bin E1A0"});
        return drive;
    }

    // A configured drive with a cartridge loaded, its image in place, scanned.
    std::shared_ptr<sim::TapeDrive> driveWithCartridge() {
        auto drive = addDrive(0, 1, "ZK00000001");
        EXPECT_TRUE(drive->insertCartridge(sim::TapeCartridge()));
        configure({keyOf(8) + " fw.bin E1A0"});
        writeImage("fw.bin", 8, "E1A0", 1000);
        // The scan stands last because it also drops the recorded commands and the captured
        // output. The calling test then sees only what its own update sends and logs.
        scan();
        return drive;
    }

    // The key under which Config.txt and Devlist.txt name a drive made by addDrive: generation 8
    // gives "ZEK-ZEKDRV-FQ8:SAS". It fits the full-height SAS drive only; the half-height drive of
    // generation 5 further down has a key of its own.
    static std::string keyOf(int generation) {
        return "ZEK-ZEKDRV-FQ" + std::to_string(generation) + ":SAS";
    }

    // Each line holds the drive's key, the image file name and the level, separated by blanks.
    // `folder` is put straight before the file name and so needs its own slash at the end, as in
    // "work/". Some tests call this again after the scan, to give the update other entries than
    // the scan had.
    void configure(const std::vector<std::string>& lines, const std::string& folder = "") {
        std::string text;
        for (const std::string& line : lines) text += line + "\n";
        dir.write(folder + "Config.txt", text);
    }

    // An image of `size` bytes in all, header included, for a drive of the generation.
    std::vector<std::uint8_t> writeImage(const std::string& name, int generation,
                                         const std::string& level, std::size_t size) {
        // `size` counts the header, so the body is what remains: 70000 gives a file of exactly
        // 70000 bytes. It must not be smaller than sim::kMicrocodeHeaderSize, since the unsigned
        // subtraction would wrap round to a huge body. The returned bytes let a test damage or
        // shorten the image and write it again.
        auto image = sim::buildMicrocodeImage("ZEKDRV-FQ" + std::to_string(generation), level,
                                              bodyOf(size - sim::kMicrocodeHeaderSize));
        dir.write(name, image);
        return image;
    }

    // The scan of the exported function, without an inventory file; Config.txt decides.
    void scan() {
        // ASSERT_EQ returns from this function only: after a failed scan the test is marked as
        // failed, but its remaining lines still run. Tests that go on to index
        // listOfSupportedDevices therefore often check its size first.
        ASSERT_EQ(scanScsiBus(4), 0);
        // Without clearing the records and the output, the scan's own commands and log lines would
        // be counted as the update's. The virtual clock is not set back, so tests on durations
        // remember seconds() before the update and compare the difference.
        sim::Machine::instance().clearRecords();
        out.clear();
    }

    // Gives copies of the matching records in the order they were sent, data included. Records
    // with an empty CDB are skipped before byte 0 is read.
    std::vector<sim::PassThroughRecord> commands(std::uint8_t opcode) const {
        std::vector<sim::PassThroughRecord> found;
        for (const auto& record : sim::Machine::instance().passThroughs())
            if (!record.cdb.empty() && record.cdb[0] == opcode) found.push_back(record);
        return found;
    }

    std::vector<std::string> log() const { return zektest::withoutTimes(out.lines()); }
    bool logged(const std::string& line) const {
        auto lines = log();
        // Compares whole lines, with only the time removed by log(). A pattern must therefore
        // match to the letter, with the spelling the program logs and with blanks at the end, as
        // in "DLFW0000D TUR Loop 0 ".
        return std::find(lines.begin(), lines.end(), line) != lines.end();
    }
    // Virtual time since the machine's start. It moves by the simulated pauses and not by the run
    // time of the test, which is why exact values such as 42 can be expected.
    std::int64_t seconds() const {
        return sim::Machine::instance().nowSeconds() - sim::Machine::kStartSeconds;
    }

    // Builds the report element of one device. The key appears twice, cut at the colon for the
    // device and in full for the application, so "ZEK-ZEKDRV-FQ8:SAS" gives "ZEK-ZEKDRV-FQ8"
    // first. Only result 0 becomes "true"; the number itself goes into the message id. `enumText`
    // carries the target as its third number, as in "0,0,2,0" for target 2. `componentId` stays
    // empty unless the test writes a Devlist.txt.
    std::string element(const std::string& key, const std::string& enumText, int result,
                        const std::string& message, const std::string& componentId = "",
                        const std::string& version = "D3I0") const {
        return "  <Device componentID=\"" + componentId + "\" enum=\"" + enumText +
               "\" display=\"" + key.substr(0, key.find(':')) + "\">\n    <Application display=\"" +
               key + "\" componentType=\"FRMW\" version=\"" + version +
               "\">\n      <SPStatus result=\"" + (result == 0 ? "true" : "false") +
               "\">\n        <Message id=\"" + std::to_string(result) + "\">" + message +
               "</Message>\n      </SPStatus>\n    </Application>\n  </Device>\n";
    }

    zektest::TempWorkDir dir;
    zektest::CaptureStdout out;
};

// The full path through the exported function, against which the other tests vary one condition
// each. It checks the split into pieces, the bytes sent, the time taken, the log, the report and
// the closed handles.
TEST_F(FirmwareUpdate, CleanUpdateSendsTheFileInPiecesAndWaitsForTheReboot) {
    auto drive = addDrive(0, 1, "ZK00000001");
    configure({keyOf(8) + " fw.bin E1A0"});
    // The number in front of the key comes back in the report as the componentID. Tests without
    // this file expect an empty one.
    dir.write("Devlist.txt", "12345 " + keyOf(8) + "\n");
    // The size is chosen so that the last piece is a short one: 70000 = 32768 + 32768 + 4464.
    auto image = writeImage("fw.bin", 8, "E1A0", 70000);
    scan();
    std::int64_t before = seconds();

    EXPECT_EQ(updateFirmware(0, 0, false), 0);

    auto pieces = commands(kWriteBuffer);
    ASSERT_EQ(pieces.size(), 3u);
    const std::uint32_t offsets[] = {0, 32768, 65536};
    const std::uint32_t lengths[] = {32768, 32768, 4464};
    std::vector<std::uint8_t> sent;
    for (std::size_t i = 0; i < pieces.size(); ++i) {
        SCOPED_TRACE(i);
        const auto& cdb = pieces[i].cdb;
        ASSERT_EQ(cdb.size(), 10u);
        EXPECT_EQ(cdb[1], 0x02);
        EXPECT_EQ(cdb[2], 0x04);
        // Bytes 3 to 5 of the CDB hold the offset and bytes 6 to 8 the length, both with the high
        // byte first. The third piece has offset 65536 as 01 00 00 and length 4464 as 00 11 70.
        EXPECT_EQ((std::uint32_t(cdb[3]) << 16 | cdb[4] << 8 | cdb[5]), offsets[i]);
        EXPECT_EQ((std::uint32_t(cdb[6]) << 16 | cdb[7] << 8 | cdb[8]), lengths[i]);
        EXPECT_EQ(pieces[i].dataTransferLength, lengths[i]);
        sent.insert(sent.end(), pieces[i].dataOut.begin(), pieces[i].dataOut.end());
    }
    // The header is part of what is sent: the joined pieces must equal the whole file, not only
    // its body.
    EXPECT_EQ(sent, image);
    EXPECT_EQ(drive->identity().revision, "E1A0");
    // 15 s before the first look, five 5 s passes while the drive is silent for its 40 s, 1 s
    // after the first sense data, 1 s at the end.
    EXPECT_EQ(seconds() - before, 42);
    EXPECT_TRUE(logged("VEVE0008D Write Buffer completed!!!"));
    EXPECT_TRUE(logged("DLFW0000I Sense Data valid, Drive reboot completed"));
    EXPECT_TRUE(logged("DLFW0000D Media is removed after Code Update"));
    EXPECT_TRUE(logged("DLFW0000D Download Firmware  OK, New Firmware level is E1A0"));
    EXPECT_TRUE(logged("MAIN0000D Firmware upgrade succesful"));
    // The report keeps the level read at the scan.
    EXPECT_EQ(dir.readText("scsiExe.txt"),
              header() + element(keyOf(8), "0,0,1,0", 0, "Firmware update successful", "12345") +
                  trailer());
    EXPECT_EQ(sim::Machine::instance().openHandleCount(), 0u);
}

TEST_F(FirmwareUpdate, LevelComparisonIsPlainByteOrderUnlessForced) {
    // The levels are compared as text, not as numbers or without regard to case. "9" against "10"
    // counts as a step down because '9' comes after '1', and "d3i0" lies above "D3I0" because
    // small letters follow capitals. A configured level below the drive's gives 7, an equal one
    // gives 0 without a download, and force sends the image in both cases.
    const struct {
        const char* driveLevel;
        const char* configuredLevel;
        bool force;
        int result;
        bool downloads;
    } cases[] = {
        {"D3I0", "D3I0", false, 0, false}, {"D3I0", "D3I0", true, 0, true},
        {"D3I0", "C7Q0", false, 7, false}, {"D3I0", "C7Q0", true, 0, true},
        {"D3I0", "E1A0", false, 0, true},  {"9", "10", false, 7, false},
        {"d3i0", "D3I0", false, 7, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.driveLevel) + " against " + c.configuredLevel);
        jorvFini();
        sim::Machine::instance().reset();
        auto drive = addDrive(0, 1, "ZK00000001");
        drive->identity().revision = c.driveLevel;
        configure({keyOf(8) + " fw.bin " + c.configuredLevel});
        writeImage("fw.bin", 8, c.configuredLevel, 1000);
        scan();
        std::int64_t before = seconds();
        EXPECT_EQ(updateFirmware(0, 0, c.force), c.result);
        EXPECT_EQ(commands(kWriteBuffer).empty(), !c.downloads);
        EXPECT_EQ(sim::Machine::instance().openHandleCount(), 0u);
        // Result 0 has two meanings, told apart here: with equal levels and no force the update
        // ends at once, so the clock stands still, no TEST UNIT READY goes out and the success
        // line is missing.
        if (c.result == 0 && !c.downloads) {
            EXPECT_EQ(seconds(), before) << "nothing to do: no pause";
            EXPECT_FALSE(logged("MAIN0000D Firmware upgrade succesful"));
            EXPECT_TRUE(commands(kTestUnitReady).empty());
        }
        if (c.result == 7) {
            // The drive's level is the 4-character INQUIRY revision, blank-padded.
            std::string driveLevel =
                std::string(c.driveLevel) + std::string(4 - std::strlen(c.driveLevel), ' ');
            // For the drive level "9" and the configured level "10" the line reads "(9   <==>10)":
            // the drive's side is padded to four characters, the configured side is not. The
            // padding above needs a drive level of at most four characters, since 4 - strlen is
            // unsigned.
            EXPECT_TRUE(logged("MAIN0000D Invalid microcode level (" + driveLevel + "<==>" +
                               c.configuredLevel + ") force is not set (FW_INVALID_UCODE)"));
        }
    }
}

// Pins down that the level is not read again between updates. The drive is at E1A0 after the first
// one, yet the second still compares D3I0 with E1A0, downloads again and reports D3I0; only a new
// scan would renew the level.
TEST_F(FirmwareUpdate, SecondUpdateComparesWithTheLevelReadAtTheScan) {
    auto drive = addDrive(0, 1, "ZK00000001");
    configure({keyOf(8) + " fw.bin E1A0"});
    writeImage("fw.bin", 8, "E1A0", 1000);
    scan();
    ASSERT_EQ(updateFirmware(0, 0, false), 0);
    ASSERT_EQ(drive->identity().revision, "E1A0");
    // Drops the first download's commands; otherwise the count below would be 2 and say nothing
    // about the second update.
    sim::Machine::instance().clearRecords();

    EXPECT_EQ(updateFirmware(0, 0, false), 0);
    EXPECT_EQ(commands(kWriteBuffer).size(), 1u) << "the drive's new level is not the one compared";
    EXPECT_NE(dir.readText("scsiExe.txt").find("version=\"D3I0\""), std::string::npos);
}

// A loaded cartridge does not fail the update. It is unloaded with a single LOAD UNLOAD, the wait
// for the drive then finds no medium, and the image of 1000 bytes goes out in one piece.
TEST_F(FirmwareUpdate, LoadedCartridgeIsUnloadedBeforeTheDownload) {
    driveWithCartridge();
    EXPECT_EQ(updateFirmware(0, 0, false), 0);
    EXPECT_EQ(commands(kLoadUnload).size(), 1u);
    EXPECT_TRUE(logged("DLFW0000D Firmware download is not supported with a loaded cartrigde"));
    EXPECT_TRUE(logged("DLFW0000D Media succesfully unloaded"));
    EXPECT_TRUE(logged("DLFW0000D Download Firmware: No Media is loaded"));
    EXPECT_EQ(commands(kWriteBuffer).size(), 1u);
}

TEST_F(FirmwareUpdate, CartridgeThatCannotBeUnloadedStopsTheUpdate) {
    auto drive = driveWithCartridge();
    // The fault answers one LOAD UNLOAD with a medium error and is then used up. Result 1 shows
    // that one refusal is enough to end the update. It is reported like a lost device, with the
    // request for a rescan, and no piece has been sent by then.
    drive->addFault(
        {kLoadUnload, sim::kStatusCheckCondition, sim::fixedSense(0x03, 0x53, 0x00), 0, {}, 1});
    EXPECT_EQ(updateFirmware(0, 0, false), 1);
    EXPECT_TRUE(logged("DLFW0000D Could not unload cartridge"));
    EXPECT_TRUE(logged("DLFW0000D Download Firmware: End of TUR Loop"));
    EXPECT_TRUE(logged("MAIN0000D Warning - DEVICE DISCONNECTED - RESCAN REQUIRED"));
    EXPECT_TRUE(commands(kWriteBuffer).empty());
    EXPECT_EQ(
        dir.readText("scsiExe.txt"),
        header() +
            element(keyOf(8), "0,0,1,0", 1, "Device temporary disconnected - RESCAN REQUIRED") +
            trailer());
}

// Calls wait4DriveReady directly, the step before the download, so that its passes and pauses can
// be counted without the rest of the update.
TEST_F(FirmwareUpdate, ReadyWaitStates) {
    // Becoming ready and self-configuration cost one second a pass: ten such answers take 10 s,
    // the eleventh pass finds the drive without a cartridge, and one more command follows, 12 in
    // all. A drive that stays so uses up all 200 passes and 200 s and gives 1. Hardware errors and
    // missing sense data also go through 200 passes but without a pause, and only the latter
    // fails. A required initializing command ends the loop on its first pass with 0.
    const struct {
        const char* name;
        std::vector<std::uint8_t>
            sense;  // TEST UNIT READY's answer; empty: CHECK CONDITION without sense
        int times;  // how many TEST UNIT READY commands; negative: all
        int result;
        std::int64_t minimumSeconds;
        const char* line;
        std::size_t turs;  // TEST UNIT READY commands: the loop's passes (200 at most), then one
    } cases[] = {
        {"becoming ready for a while", sim::fixedSense(0x02, 0x04, 0x01), 10, 0, 10,
         "DLFW0000D Download Firmware: No Media is loaded", 11 + 1},
        {"becoming ready for ever", sim::fixedSense(0x02, 0x04, 0x01), -1, 1, 200,
         "DLFW0000D Download Firmware: End of TUR Loop", 200 + 1},
        {"initializing command required", sim::fixedSense(0x02, 0x04, 0x02), -1, 0, 0,
         "DLFW0000D Download Firmware: Init Required", 1 + 1},
        {"self-configuration in progress", sim::fixedSense(0x02, 0x3E, 0x00), 5, 0, 5,
         "DLFW0000D Download Firmware: No Media is loaded", 6 + 1},
        {"hardware error", sim::fixedSense(0x04, 0x44, 0x00), -1, 0, 0,
         "DLFW0000D Download Firmware: Stuck Cardrigde", 200 + 1},
        {"failing without sense data",
         {},
         -1,
         1,
         0,
         "DLFW0000D Download Firmware: End of TUR Loop",
         200 + 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto drive = freshConfiguredDrive();
        writeImage("fw.bin", 8, "E1A0", 1000);
        scan();
        drive->addFault({kTestUnitReady, sim::kStatusCheckCondition, c.sense, 0, {}, c.times});
        std::int64_t before = seconds();
        UpdateFirmware update;
        // Neither the scan nor the construction of UpdateFirmware may leave a handle open, so the
        // openDevice below starts from a closed device.
        ASSERT_EQ(sim::Machine::instance().openHandleCount(), 0u);
        ASSERT_EQ(listOfSupportedDevices.size(), 1u);
        ASSERT_NE(listOfSupportedDevices[0], nullptr);
        // updateFirmware is not involved here, so the test has to open the device itself and close
        // it again after the wait.
        listOfSupportedDevices[0]->openDevice();
        // Cleared once more after opening, so that the TEST UNIT READY count holds only the
        // commands of the wait.
        sim::Machine::instance().clearRecords();
        EXPECT_EQ(update.wait4DriveReady(listOfSupportedDevices[0]), c.result);
        listOfSupportedDevices[0]->closeDevice();
        EXPECT_EQ(commands(kTestUnitReady).size(), c.turs);
        EXPECT_GE(seconds() - before, c.minimumSeconds);
        // One second of slack above the minimum. A pause added to each of the 200 passes that
        // should run without one would go far beyond it.
        EXPECT_LE(seconds() - before, c.minimumSeconds + 1);
        EXPECT_TRUE(logged(c.line));
        drive->clearFaults();
    }
}

// The drive answers `opcode` with CHECK CONDITION and `sense` (empty: none), `times` times
// (negative: always).
sim::UnitFault checkCondition(std::uint8_t opcode, std::vector<std::uint8_t> sense, int times) {
    return {opcode, sim::kStatusCheckCondition, std::move(sense), 0, {}, times};
}

// Calls wait4RebootComplete directly, without a download and so without an image file. The wait
// has two stages: up to ten first passes until the drive gives sense data, then the numbered TUR
// loop of at most 150 passes.
TEST_F(FirmwareUpdate, RebootWaitStatesAndItsBounds) {
    constexpr std::uint8_t kInquiry = 0x12;
    const struct {
        const char* name;
        // Each fault answers its number of commands and then makes way for the next. In the silent
        // case the 20 faults are used up by the end of the ten first passes, since TUR loop 0
        // already gets the drive's own answer, that no medium is present.
        std::vector<sim::UnitFault> faults;  // in place of the drive's own answers, in order
        int result;
        // Written as sums to show the parts of the wait: 15 s before the first look, 5 s for each
        // silent first pass, 1 s after the first sense data. The silent case takes 15 + 50 = 65 s
        // and has no such last second. The 150 passes of the drive that is never ready add no
        // time, so it ends after 16 s.
        std::int64_t seconds;
        int turLoops;                    // "TUR Loop" lines
        std::vector<std::string> lines;  // in this order among the others
    } cases[] = {
        {"self-test, then an initializing command required",
         {checkCondition(kTestUnitReady, sim::fixedSense(0x06, 0x29, 0x00), 2),
          checkCondition(kTestUnitReady, sim::fixedSense(0x02, 0x3E, 0x00), 3),
          checkCondition(kTestUnitReady, sim::fixedSense(0x02, 0x04, 0x02), 1)},
         0,
         15 + 1 + 3,
         4,
         {"DLFW0000I Sense Data valid, Drive reboot completed", "DLFW0000D TUR Loop 0 ",
          "DLFW0008B Test Unit Ready Sense Data (32 bytes):", "DLFW0000D Selftest in progress",
          "DLFW0000D TUR Loop 3 ", "DLFW0000D Download Firmware: Init Required",
          "DLFW0000D Download Firmware  OK, New Firmware level is D3I0"}},
        {"silent through all ten first passes",
         {checkCondition(kTestUnitReady, {}, 20)},
         0,
         15 + 10 * 5,
         1,
         {"DLFW0000D TUR Loop 0 ", "DLFW0000D Media is removed after Code Update"}},
        {"answering but never ready",
         {checkCondition(kTestUnitReady, sim::fixedSense(0x02, 0x04, 0x01), -1)},
         0,
         15 + 1,
         150,
         {"DLFW0000I Sense Data valid, Drive reboot completed", "DLFW0000D TUR Loop 149 ",
          "DLFW0000D Download Firmware  OK, New Firmware level is D3I0"}},
        {"back without a cartridge but no INQUIRY answer",
         {checkCondition(kInquiry, sim::fixedSense(0x04, 0x44, 0x00), -1)},
         5,
         15 + 1,
         1,
         {"DLFW0000I Sense Data valid, Drive reboot completed", "DLFW0000D TUR Loop 0 ",
          "DLFW0000D Media is removed after Code Update"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto drive = freshConfiguredDrive();
        scan();
        ScsiTarget* target = listOfSupportedDevices[0];
        target->openDevice();
        // The faults are added after the scan and after opening, so that the wait is the first to
        // meet them and the numbers in the table hold.
        for (const sim::UnitFault& fault : c.faults) drive->addFault(fault);
        std::int64_t before = seconds();
        EXPECT_EQ(UpdateFirmware().wait4RebootComplete(target), c.result);
        target->closeDevice();
        EXPECT_EQ(seconds() - before, c.seconds);
        auto lines = log();
        EXPECT_EQ(std::count_if(lines.begin(), lines.end(),
                                [](const std::string& line) {
                                    // rfind with start position 0 can match only at the beginning
                                    // of the line, so this is a test for the prefix.
                                    return line.rfind("DLFW0000D TUR Loop ", 0) == 0;
                                }),
                  c.turLoops);
        auto at = lines.begin();
        for (const std::string& line : c.lines) {
            // The search goes on from the line found last, which is what checks the order. Once a
            // line is missing, `at` stays at the end and the lines after it are reported as
            // missing too; the first message is the one to look at.
            at = std::find(at, lines.end(), line);
            EXPECT_NE(at, lines.end()) << "missing or out of order: " << line;
        }
        // The line with the new level appears exactly when the result is 0, also for the drive
        // that never became ready. Only the INQUIRY without an answer keeps it away and gives 5.
        EXPECT_EQ(logged("DLFW0000D Download Firmware  OK, New Firmware level is D3I0"),
                  c.result == 0);
        drive->clearFaults();
        out.clear();
    }
}

TEST_F(FirmwareUpdate, FileProblemsEndTheUpdateBeforeAnythingIsSent) {
    // A file that cannot be found gives 2. A file that is found but yields no bytes, or fewer than
    // its size, gives 3: in the last case it holds 5000 bytes, while reads are cut to 100.
    const struct {
        const char* name;
        std::function<void(zektest::TempWorkDir&)> setup;
        int result;
        const char* message;
    } cases[] = {
        {"no file under any name", [](auto&) {}, 2, "Invalid file name"},
        {"empty file", [](auto& d) { d.write("fw.bin", ""); }, 3, "Firmware file is corrupted"},
        {"short read",
         [](auto& d) {
             d.write("fw.bin", std::string(5000, 'x'));
             sim::Machine::instance().shortenFileReads("fw.bin", 100);
         },
         3, "Firmware file is corrupted"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        freshConfiguredDrive();
        std::error_code ignored;
        // The image may be left from the case before or not exist at all; the error_code form of
        // remove takes both without throwing.
        fs::remove(dir.path() / "fw.bin", ignored);
        scan();
        // The setup runs after the scan, so that the missing or shortened file concerns the update
        // alone.
        c.setup(dir);
        EXPECT_EQ(updateFirmware(0, 0, false), c.result);
        EXPECT_TRUE(commands(kWriteBuffer).empty());
        EXPECT_EQ(dir.readText("scsiExe.txt"),
                  header() + element(keyOf(8), "0,0,1,0", c.result, c.message) + trailer());
    }
}

// The drive takes every piece of these files, but none is a whole image of its own: it does
// not reboot into a new level, and the update says so, also when forced to the drive's level.
TEST_F(FirmwareUpdate, DriveStillAtItsOldLevelAfterTheDownloadGivesFour) {
    std::ifstream example(std::string(ZEK_EXAMPLES_DIR) + "/kx5_h5b1.ucode", std::ios::binary);
    const std::vector<std::uint8_t> image{std::istreambuf_iterator<char>(example),
                                          std::istreambuf_iterator<char>()};
    // Has to stop the test: an example file that could not be opened gives an empty vector, and
    // the slices below would then reach beyond its end.
    ASSERT_EQ(image.size(), 90064u);
    // The number of pieces follows from the size: 50000 bytes make 32768 + 17232, so two, and the
    // two short files make one each. Every piece is accepted, so the failure can show only in the
    // level read after the wait.
    const struct {
        const char* name;
        std::vector<std::uint8_t> file;
        std::size_t pieces;
    } files[] = {
        {"the example image cut short", {image.begin(), image.begin() + 50000}, 2},
        {"30 bytes of it", {image.begin(), image.begin() + 30}, 1},
        {"a file holding hello", {'h', 'e', 'l', 'l', 'o'}, 1},
    };
    // Both updates give 4, but for different reasons. When a newer level was wanted, the old level
    // is the proof of failure; when forced to the level the drive already has, the level proves
    // nothing and the missing restart decides. The log line and the report message differ
    // accordingly.
    const struct {
        const char* name;
        const char* configuredLevel;
        bool force;
        const char* errorLine;
        const char* message;
    } updates[] = {
        {"to a newer level", "H5B1", false,
         "DLFW0000E Download Firmware failed, the drive still reports level H5A0 after the "
         "download, not H5B1 (FW_UPDATE_FAILED)",
         "Tape device still reports level H5A0 after the download"},
        {"forced to the drive's level", "H5A0", true,
         "DLFW0000E Download Firmware failed, the drive did not reboot after the download, it "
         "still reports level H5A0 (FW_UPDATE_FAILED)",
         "Tape device did not reboot after the download"},
    };
    const std::string key = "ZEK-ZEKDRV-KX5:SAS";
    for (const auto& update : updates) {
        for (const auto& c : files) {
            SCOPED_TRACE(std::string(update.name) + ", " + c.name);
            jorvFini();
            sim::Machine::instance().reset();
            // Built here and not with addDrive, because the example image belongs to a half-height
            // drive of generation 5 while addDrive makes full-height ones. Its starting level H5A0
            // therefore has to be given to element() as well.
            auto drive = std::make_shared<sim::TapeDrive>(
                sim::ltoDrive(5, sim::LtoForm::HalfHeight, sim::Transport::Sas, "ZK00000005"));
            drive->identity().revision = "H5A0";
            sim::Machine::instance().addPort(0).addUnit(0, 1, 0, drive);
            configure({key + " kx5.ucode " + update.configuredLevel});
            dir.write("kx5.ucode", c.file);
            scan();

            EXPECT_EQ(updateFirmware(0, 0, update.force), 4);
            EXPECT_EQ(commands(kWriteBuffer).size(), c.pieces);
            EXPECT_EQ(drive->identity().revision, "H5A0");
            EXPECT_TRUE(logged(update.errorLine));
            EXPECT_TRUE(logged("MAIN0000D Error - Update failed"));
            EXPECT_FALSE(logged("MAIN0000D Firmware upgrade succesful"));
            EXPECT_EQ(
                dir.readText("scsiExe.txt"),
                header() + element(key, "0,0,1,0", 4, update.message, "", "H5A0") + trailer());
            EXPECT_EQ(sim::Machine::instance().openHandleCount(), 0u);
        }
    }
}

// A new level is one the drive did not report before; the configured one is taken as it is
// written, however the drive pads it. A drive that reports its old level again, when that is the
// configured one, took the image only when it restarted after it.
TEST_F(FirmwareUpdate, LevelAfterTheDownloadFailsWhenOldAndNotConfiguredOrNotRestarted) {
    // A level the drive did not have before gives 0 even if Config.txt names another: configured
    // E1A0, image E2A0, result 0. The old level gives 4 when another one was configured. When the
    // old level is the configured one, as in the forced cases from D3I0 to D3I0, the restart
    // decides. "E1" is reported with padding and must still count as the configured "E1". "E1A0
    // beta" shows that the level may contain a blank.
    const struct {
        const char* name;
        const char* driveLevel;
        const char* configuredLevel;
        const char* imageLevel;
        bool force;
        bool cutShort;  // the image ends before its declared length: never activated
        int result;
    } cases[] = {
        {"forced to the level the drive has", "D3I0", "D3I0", "D3I0", true, false, 0},
        {"forced to the level the drive has, image cut short", "D3I0", "D3I0", "E1A0", true, true,
         4},
        {"forced to a short level the drive pads", "E1", "E1", "E1", true, false, 0},
        {"forced to a short level the drive pads, image cut short", "E1", "E1", "E1A0", true, true,
         4},
        {"to a level the configuration names otherwise", "D3I0", "E1A0 beta", "E1A0", false, false,
         0},
        {"the image names another new level", "D3I0", "E1A0", "E2A0", false, false, 0},
        {"image cut short", "D3I0", "E1A0", "E1A0", false, true, 4},
        {"forced to a lower level, image cut short", "D3I0", "C7Q0", "C7Q0", true, true, 4},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto drive = freshConfiguredDrive();
        drive->identity().revision = c.driveLevel;
        configure({keyOf(8) + " fw.bin " + c.configuredLevel});
        auto image = writeImage("fw.bin", 8, c.imageLevel, 1000);
        if (c.cutShort) {
            // The header still declares the full length, so the drive accepts all that is sent but
            // goes on waiting for the last 10 bytes and does not restart.
            image.resize(image.size() - 10);
            dir.write("fw.bin", image);
        }
        scan();
        EXPECT_EQ(updateFirmware(0, 0, c.force), c.result);
        // Every case downloads, the failing ones too, so a result of 4 comes from the check after
        // the reboot wait and not from a comparison beforehand.
        EXPECT_FALSE(commands(kWriteBuffer).empty());
        EXPECT_EQ(logged("MAIN0000D Error - Update failed"), c.result == 4);
    }
}

// Forced to the level it has, a drive that took the image shows it only by restarting: each way
// the reboot wait sees a restart counts, and none other. A new level shows it by itself.
TEST_F(FirmwareUpdate, RestartAfterTheDownloadIsSeenOnEveryRoadOfTheRebootWait) {
    // The drive is silent for 40 s and then comes back without a unit attention. Used with both
    // kinds of update below, it shows that silence alone does not count as a restart: forced to
    // the same level it gives 4, with a new level 0.
    const sim::RebootBehaviour quiet{sim::RebootReturn::ByItself, 40, 0, std::nullopt};
    // Signs of a restart are a unit attention for power on, reset or changed microcode (29h or
    // 3Fh/01h), a self-test in progress, a drive that stays not ready, and one found again through
    // a rescan. The unit attention 28h/00h, a possible change of medium, is none. These signs
    // matter only when the level cannot change.
    const struct {
        const char* name;
        sim::RebootBehaviour reboot;
        bool newLevel;  // else forced to the level the drive has
        int result;
        const char* line;  // of the road the restart was seen on
    } cases[] = {
        {"silent, then power on or reset reported",
         {},
         false,
         0,
         "DLFW0000I Sense Data valid, Drive reboot completed"},
        {"internal reset reported",
         {sim::RebootReturn::ByItself, 40, 0, sim::AttentionCode{0x29, 0x04}},
         false,
         0,
         "DLFW0000D Media is removed after Code Update"},
        {"microcode change reported",
         {sim::RebootReturn::ByItself, 40, 0, sim::AttentionCode{0x3F, 0x01}},
         false,
         0,
         "DLFW0000D Media is removed after Code Update"},
        {"not ready while it tests itself, then ready",
         {sim::RebootReturn::ByItself, 10, 20, std::nullopt},
         false,
         0,
         "DLFW0000D Selftest in progress"},
        {"becoming ready, never ready",
         {sim::RebootReturn::NeverReady, 40, 0, std::nullopt},
         false,
         0,
         "DLFW0000D TUR Loop 149 "},
        {"lost by its port, found again by a rescan",
         {sim::RebootReturn::AfterRescan, 90, 0, std::nullopt},
         false,
         0,
         "VEVE0000D Windows Work Around Inquiry passed 0"},
        {"back without a sign of its restart", quiet, false, 4,
         "DLFW0000E Download Firmware failed, the drive did not reboot after the download, it "
         "still reports level D3I0 (FW_UPDATE_FAILED)"},
        {"back with a unit attention that is no reset",
         {sim::RebootReturn::ByItself, 40, 0, sim::AttentionCode{0x28, 0x00}},
         false,
         4,
         "DLFW0000E Download Firmware failed, the drive did not reboot after the download, it "
         "still reports level D3I0 (FW_UPDATE_FAILED)"},
        {"to a newer level, silent, then reset reported",
         {},
         true,
         0,
         "DLFW0000D Download Firmware  OK, New Firmware level is E1A0"},
        {"to a newer level, back without a sign of its restart", quiet, true, 0,
         "DLFW0000D Download Firmware  OK, New Firmware level is E1A0"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto drive = freshConfiguredDrive();
        // Replaces the whole behaviour, including the 40 seconds set by addDrive; a case with {}
        // therefore runs on the defaults of sim::RebootBehaviour.
        drive->microcode().reboot() = c.reboot;
        const char* level = c.newLevel ? "E1A0" : "D3I0";
        configure({keyOf(8) + " fw.bin " + level});
        writeImage("fw.bin", 8, level, 1000);
        scan();
        // Force goes with the cases that keep the level: without it, D3I0 against D3I0 would end
        // before the download.
        EXPECT_EQ(updateFirmware(0, 0, !c.newLevel), c.result);
        // The drive took the image in every case, also in the two that give 4. There the result
        // tells what the wait could observe, not what the drive did.
        EXPECT_EQ(drive->microcode().acceptedImages(), 1);
        EXPECT_EQ(drive->identity().revision, level);
        EXPECT_TRUE(logged(c.line));
        EXPECT_EQ(logged("MAIN0000D Firmware upgrade succesful"), c.result == 0);
        EXPECT_EQ(dir.readText("scsiExe.txt"),
                  header() +
                      element(keyOf(8), "0,0,1,0", c.result,
                              c.result == 0 ? "Firmware update successful"
                                            : "Tape device did not reboot after the download") +
                      trailer());
        EXPECT_EQ(sim::Machine::instance().openHandleCount(), 0u);
    }
}

// Config.txt lies in "work" and the image one folder above it. With "work" as the current
// directory, the configured name "fw.bin" does not exist there, and the update has to look in the
// parent.
TEST_F(FirmwareUpdate, FileInTheParentDirectoryIsFound) {
    auto drive = addDrive(0, 1, "ZK00000001");
    writeImage("fw.bin", 8, "E1A0", 1000);
    configure({keyOf(8) + " fw.bin E1A0"}, "work/");
    fs::current_path(dir.path() / "work");
    scan();
    EXPECT_EQ(updateFirmware(0, 0, false), 0);
    EXPECT_TRUE(logged("DLFW0000D Firmware Filesize <fw.bin> is 1000"));
    EXPECT_EQ(drive->identity().revision, "E1A0");
}

TEST_F(FirmwareUpdate, RejectedPieceEndsTheDownloadWithFour) {
    // The drive checks at two moments. The header of an image for another generation is refused
    // with the first piece, at offset 0. Damage in the body shows only when the image is complete:
    // byte 40000 travels in the second piece, but the third, at offset 65536, is the one refused.
    const struct {
        const char* name;
        int imageGeneration;  // an image made for another drive is refused at the first piece
        bool damage;          // a damaged body is refused at the last piece
        std::uint32_t failedOffset;
        std::size_t piecesSent;
    } cases[] = {
        {"image for another drive", 7, false, 0, 1},
        {"damaged image", 8, true, 65536, 3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto drive = freshConfiguredDrive();
        auto image = writeImage("fw.bin", c.imageGeneration, "E1A0", 70000);
        if (c.damage) {
            // Inverting all bits changes the byte whatever its value was.
            image[40000] ^= 0xFF;
            dir.write("fw.bin", image);
        }
        scan();
        EXPECT_EQ(updateFirmware(0, 0, false), 4);
        EXPECT_EQ(commands(kWriteBuffer).size(), c.piecesSent);
        EXPECT_TRUE(logged("VEVE0008D Bad Microcode file!"));
        EXPECT_TRUE(
            logged("VEVE0008D Write Buffer Failed at offset " + std::to_string(c.failedOffset)));
        EXPECT_TRUE(logged("VEVE0008B Write Buffer Sense Data (32 bytes):"));
        EXPECT_TRUE(logged("MAIN0000D Error - Update failed"));
        EXPECT_EQ(drive->identity().revision, "D3I0");
        // A refused image must leave the drive as it was: at its old level and not in a reboot.
        EXPECT_FALSE(drive->microcode().rebooting());
    }
}

// The offset field has 24 bits, so 0xFFFFFF is the largest offset it can hold. The size is checked
// before the first piece goes out, since a failure at the last piece would come after 512 pieces
// had already reached the drive.
TEST_F(FirmwareUpdate, FileBeyondTheReachOfTheOffsetIsRefusedBeforeAnythingIsSent) {
    addDrive(0, 1, "ZK00000001");
    configure({keyOf(8) + " fw.bin E1A0"});
    // One byte more than 512 pieces of 32 KiB: the last piece would start at 16 MiB.
    std::ofstream(dir.path() / "fw.bin", std::ios::binary)
        << std::string(16 * 1024 * 1024 + 1, 'x');
    scan();
    EXPECT_EQ(updateFirmware(0, 0, false), 4);
    EXPECT_TRUE(commands(kWriteBuffer).empty());
    EXPECT_TRUE(
        logged("VEVE0008D Microcode file of 16777217 bytes exceeds the 24-bit WRITE BUFFER offset, "
               "nothing sent"));
}

TEST_F(FirmwareUpdate, LargestFileGoesOutAsFiveHundredTwelvePieces) {
    addDrive(0, 1, "ZK00000001");
    configure({keyOf(8) + " fw.bin E1A0"});
    writeImage("fw.bin", 8, "E1A0", 16 * 1024 * 1024);
    scan();
    // Keeps the data out of the records. Only the CDBs are checked here, and otherwise 16 MiB
    // would be stored and then copied again by commands().
    sim::Machine::instance().setRecordDataOut(false);
    EXPECT_EQ(updateFirmware(0, 0, false), 0);
    auto pieces = commands(kWriteBuffer);
    ASSERT_EQ(pieces.size(), 512u);
    const auto& last = pieces.back().cdb;
    // The counterpart of the refused file one byte longer: piece 512 starts at 511 * 32768 =
    // 16744448, which is 0xFF8000, and being a full piece it ends exactly at 16 MiB.
    EXPECT_EQ((std::uint32_t(last[3]) << 16 | last[4] << 8 | last[5]), 0xFF8000u);
    EXPECT_EQ((std::uint32_t(last[6]) << 16 | last[7] << 8 | last[8]), 32768u);
}

TEST_F(FirmwareUpdate, DriveLostByItsPortDuringTheRebootIsFoundAfterARescan) {
    auto drive = addDrive(0, 5, "ZK00000001");
    // The drive comes back only after its port has been rescanned, so waiting alone cannot find it
    // and the update has to go through its workaround. The members not named keep their defaults.
    drive->microcode().reboot() = {sim::RebootReturn::AfterRescan, 90};
    configure({keyOf(8) + " fw.bin E1A0"});
    writeImage("fw.bin", 8, "E1A0", 1000);
    scan();
    EXPECT_EQ(updateFirmware(0, 0, false), 0);
    EXPECT_TRUE(
        logged("VEVE0000D Update Firmware has detected the Bug in the Windows Port driver. Try "
               "workaround"));
    EXPECT_TRUE(logged("VEVE0000D Windows Work Around Routine"));
    EXPECT_TRUE(logged("VEVE0000D Firmware Update \\\\.\\scsi0: IOCTL_SCSI_RESCAN_BUS #0"));
    EXPECT_TRUE(logged("VEVE0000D Windows Work Around Inquiry passed 0"));
    EXPECT_TRUE(logged("DLFW0000D Download Firmware  OK, New Firmware level is E1A0"));
    EXPECT_EQ(drive->identity().revision, "E1A0");
    EXPECT_EQ(sim::Machine::instance().openHandleCount(), 0u);
    // The device object is opened afresh after the rescan (its old handle closed before), so
    // the port's inquiry data is read before the next command goes out.
    const auto& ioctls = sim::Machine::instance().ioctls();
    auto rescan = std::find_if(ioctls.begin(), ioctls.end(), [](const sim::IoctlRecord& call) {
        return call.code == win::IOCTL_SCSI_RESCAN_BUS;
    });
    // Makes sure that a rescan was found and that another call follows it, so that std::next below
    // may be read. Without a rescan the distance would be 0.
    ASSERT_GT(std::distance(rescan, ioctls.end()), 1);
    EXPECT_EQ(std::next(rescan)->code, win::IOCTL_SCSI_GET_INQUIRY_DATA);
}

TEST_F(FirmwareUpdate, DriveThatNeverAnswersAgainGivesFiveAndOneThatIsNeverReadyZero) {
    // The difference is whether the drive answers at all. One that stays silent after all rescans
    // gives 5; one that answers but never becomes ready still tells its new level, and that is
    // enough for 0.
    const struct {
        sim::RebootReturn kind;
        int result;
        const char* message;
    } cases[] = {
        {sim::RebootReturn::Never, 5, "Reboot of tape device failed"},
        {sim::RebootReturn::NeverReady, 0, "Firmware update successful"},
    };
    for (const auto& c : cases) {
        jorvFini();
        sim::Machine::instance().reset();
        auto drive = addDrive(0, 1, "ZK00000001");
        drive->microcode().reboot() = {c.kind, 30};
        configure({keyOf(8) + " fw.bin E1A0"});
        writeImage("fw.bin", 8, "E1A0", 1000);
        scan();
        EXPECT_EQ(updateFirmware(0, 0, false), c.result);
        EXPECT_EQ(dir.readText("scsiExe.txt"),
                  header() + element(keyOf(8), "0,0,1,0", c.result, c.message) + trailer());
        EXPECT_EQ(sim::Machine::instance().openHandleCount(), 0u);
        // A drive that never answers again goes through every one of the 20 rescans.
        const std::string rescan =
            "VEVE0000D Firmware Update \\\\.\\scsi0: IOCTL_SCSI_RESCAN_BUS #";
        // The rescans are numbered from 0, so #19 is the twentieth and last. The drive that is
        // never ready must not get that far, and #20 must not appear for either.
        EXPECT_EQ(logged(rescan + "19"), c.kind == sim::RebootReturn::Never);
        EXPECT_FALSE(logged(rescan + "20"));
    }
}

TEST_F(FirmwareUpdate, InvalidIndexGivesSixAndAReportWithoutElements) {
    addDrive(0, 1, "ZK00000001");
    configure({keyOf(8) + " fw.bin E1A0"});
    scan();
    // One device makes 0 the only valid index; the two values lie just below and just above it.
    // Without a device there is nothing to put into the report, so it consists of header and
    // trailer only.
    for (int index : {-1, 1}) {
        SCOPED_TRACE(index);
        out.clear();
        std::int64_t before = seconds();
        EXPECT_EQ(updateFirmware(index, 0, false), 6);
        EXPECT_EQ(seconds() - before, 1);
        EXPECT_TRUE(logged("MAIN0000D Invalid Device Number provided (FW_NO_DRIVE_CONNECTED)"));
        EXPECT_TRUE(logged("MAIN0000D Error - Invalid SCSI address selected"));
        EXPECT_EQ(dir.readText("scsiExe.txt"), header() + trailer());
    }
}

TEST_F(FirmwareUpdate, RescanOfTheDeviceListLeavesNoDeviceToUpdate) {
    addDrive(0, 1, "ZK00000001");
    configure({keyOf(8) + " fw.bin E1A0"});
    writeImage("fw.bin", 8, "E1A0", 1000);
    ASSERT_EQ(scanScsiBus(0), 0);
    // Builds the device list anew behind the back of the earlier scan. Index 0 then stands for a
    // device object that is gone, and the update must say so instead of using it or quietly taking
    // the new object for the same drive.
    deviceController.rediscoverSCSIBus(false, "", "", "");
    out.clear();

    EXPECT_EQ(updateFirmware(0, 0, false), 6);
    EXPECT_TRUE(
        logged("MAIN0000D Device [0] was removed from the device list since the scan "
               "(FW_NO_DRIVE_CONNECTED)"));
    EXPECT_TRUE(logged("MAIN0000D Error - Invalid SCSI address selected"));
    EXPECT_EQ(dir.readText("scsiExe.txt"), header() + trailer());
    EXPECT_TRUE(commands(kWriteBuffer).empty());
}

// Whatever path takes a scanned device out of the device list, its index names no device any
// more and the others keep theirs; a host's own deletion observer does not switch that off.
TEST_F(FirmwareUpdate, DeviceTakenOutOfTheDeviceListGivesSixAndTheOthersKeepTheirIndex) {
    // `results` holds what the update of index 0 and then of index 1 must give: 6 for a device
    // taken out, 0 for one still listed. `deletedByTheList` counts the objects the device list
    // destroys itself; it is 0 in the last case, where the caller gets the object back and deletes
    // it.
    const struct {
        const char* name;
        std::function<void()> takeOut;
        std::vector<int> results;  // of the update of each index, in order
        std::size_t deletedByTheList;
    } cases[] = {
        {"clear", [] { deviceController.clearDeviceList(); }, {6, 6}, 2},
        {"scan", [] { deviceController.rediscoverSCSIBus(false, "", "", ""); }, {6, 6}, 2},
        {"forced rescan", [] { deviceController.rescanSCSIBus(false, "", "", ""); }, {6, 6}, 2},
        {"removal by address",
         [] { ASSERT_EQ(deviceController.removeDevice(0, 1, 0, 0, ""), 0); },
         {6, 0},
         1},
        {"removal of a plain double of a driver device",
         [] {
             ScsiTarget* plain = listOfSupportedDevices[1];
             // An ASSERT in these functions leaves only the function itself, not the test, and
             // needs it to return void.
             ASSERT_NE(plain, nullptr);
             auto* driver = new ZEKScsiTarget();
             // The new device gets the target, LUN and serial number of the plain one, so that the
             // two count as the same drive and the plain one is removed as its double. The
             // expected results follow: index 1 gives 6, index 0 keeps working.
             driver->setTargetId(plain->getTargetId());
             driver->setLun(plain->getLun());
             driver->setSerialNumber(plain->getSerialNumber());
             auto& list = deviceController.getDeviceList();
             // From here on the device list holds the new object; there is no delete for it in the
             // test.
             list.insert(list.begin(), driver);
             deviceController.removeMatchingGenericDevices();
         },
         {0, 6},
         1},
        {"removal by pointer, the object then deleted by its caller",
         [] {
             ScsiTarget* device = listOfSupportedDevices[0];
             ASSERT_NE(device, nullptr);
             ASSERT_EQ(deviceController.removeDevice(device), 0);
             delete device;
         },
         {6, 0},
         0},
    };
    for (const auto& c : cases) {
        for (bool hostObserves : {false, true}) {
            SCOPED_TRACE(std::string(c.name) + (hostObserves ? ", a host observing" : ""));
            jorvFini();
            sim::Machine::instance().reset();
            auto first = addDrive(0, 1, "ZK00000001");
            auto second = addDrive(0, 2, "ZK00000002");
            configure({keyOf(8) + " fw.bin E1A0"});
            writeImage("fw.bin", 8, "E1A0", 1000);
            // An optional, so that the observer exists only in the rounds that want one and goes
            // away at the end of its round, before the next one starts with jorvFini.
            std::optional<zektest::DeletionRecord> hostObserver;
            if (hostObserves) hostObserver.emplace(deviceController);
            scan();
            ASSERT_EQ(listOfSupportedDevices.size(), 2u);
            // Forgets deletions made during the scan, so that the count below covers only takeOut.
            if (hostObserver) hostObserver->deleted.clear();
            c.takeOut();
            if (hostObserver) {
                EXPECT_EQ(hostObserver->deleted.size(), c.deletedByTheList);
                EXPECT_EQ(hostObserver->deletedSeenListed, 0);
            }
            for (std::size_t index = 0; index < c.results.size(); ++index) {
                SCOPED_TRACE(index);
                // Mode 4 as a host passes it: for the update the same as mode 0.
                EXPECT_EQ(updateFirmware(static_cast<int>(index), 4, false), c.results[index]);
                EXPECT_EQ(logged("MAIN0000D Device [" + std::to_string(index) +
                                 "] was removed from the device list since the scan "
                                 "(FW_NO_DRIVE_CONNECTED)"),
                          c.results[index] == 6);
            }
            EXPECT_EQ(first->identity().revision, c.results[0] == 0 ? "E1A0" : "D3I0");
            EXPECT_EQ(second->identity().revision, c.results[1] == 0 ? "E1A0" : "D3I0");
            // The updates of the single devices come first, because this call may change a
            // remaining drive as well. It gives 6 whichever of the two is missing: a later drive
            // that updates does not cover up the one that is gone.
            EXPECT_EQ(updateFirmwareAllDevices(0, false), 6) << "a device of the scan is gone";
        }
    }
}

TEST_F(FirmwareUpdate, DeviceWithoutConfigEntryGivesEightAndItsElement) {
    addDrive(0, 1, "ZK00000001");
    configure({keyOf(8) + " fw.bin E1A0"});
    scan();
    // Rewritten between scan and update: the drive was supported when scanned, but the update
    // reads Config.txt again and no longer finds its key. Unlike an invalid index, the device is
    // known, so the report has its element.
    configure({"OTHER-KEY fw.bin E1A0"});
    EXPECT_EQ(updateFirmware(0, 0, false), 8);
    EXPECT_TRUE(logged("MAIN0000D Not supported product (FW_CONFIG_ERROR)"));
    EXPECT_EQ(dir.readText("scsiExe.txt"),
              header() + element(keyOf(8), "0,0,1,0", 8, "Configuration invalid") + trailer());
}

// Takes the place of the allocation function that UpdateFirmware uses for the image buffer and
// fails every request.
void* noMemory(std::size_t) {
    return nullptr;
}

TEST_F(FirmwareUpdate, BufferThatCannotBeAllocatedGivesNine) {
    addDrive(0, 1, "ZK00000001");
    configure({keyOf(8) + " fw.bin E1A0"});
    writeImage("fw.bin", 8, "E1A0", 1000);
    scan();
    // Uses the class directly, since the allocation function is handed to its constructor. The
    // failure comes before the first piece, and the device handle must still be closed on this way
    // out.
    EXPECT_EQ(UpdateFirmware(noMemory).updateFirmware(0, 0, false), 9);
    EXPECT_TRUE(logged("DLFW0000D Internal Failure: Memory allocation failed"));
    EXPECT_TRUE(commands(kWriteBuffer).empty());
    EXPECT_EQ(dir.readText("scsiExe.txt"),
              header() + element(keyOf(8), "0,0,1,0", 9, "Unknown failure") + trailer());
    EXPECT_EQ(sim::Machine::instance().openHandleCount(), 0u);
}

TEST_F(FirmwareUpdate, DriveThatCannotBeOpenedAnyMoreGivesOne) {
    addDrive(0, 1, "ZK00000001");
    configure({keyOf(8) + " fw.bin E1A0"});
    writeImage("fw.bin", 8, "E1A0", 1000);
    scan();
    // The opens fail only from here on, after the scan has found the drive. That is the state of a
    // drive unplugged in between, and it gives the same result 1 as a cartridge that cannot be
    // unloaded.
    sim::Machine::instance().failOpen("\\\\.\\scsi0:", ERROR_FILE_NOT_FOUND, -1);
    EXPECT_EQ(updateFirmwareAllDevices(0, false), 1);
    EXPECT_TRUE(logged("MAIN0000D Warning - DEVICE DISCONNECTED - RESCAN REQUIRED"));
    EXPECT_TRUE(commands(kWriteBuffer).empty());
    EXPECT_NE(dir.readText("scsiExe.txt").find("<Message id=\"1\">"), std::string::npos);
}

// Without a usable Config.txt nothing is configured: that decides before an open that fails,
// and update-all passes the drive over. The drive is supported through Devlist.txt.
TEST_F(FirmwareUpdate, NothingConfiguredGivesEightAlsoForADriveThatCannotBeOpened) {
    const struct {
        const char* name;
        std::function<void(zektest::TempWorkDir&)> setup;
    } cases[] = {
        {"no Config.txt", [](auto&) {}},
        {"Config.txt without an entry", [](auto& d) { d.write("Config.txt", "# none yet\n"); }},
        {"Config.txt a folder", [](auto& d) { fs::create_directory(d.path() / "Config.txt"); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        jorvFini();
        sim::Machine::instance().reset();
        addDrive(0, 1, "ZK00000001");
        std::error_code ignored;
        // What the case before left may be a file or a folder, and at first there is nothing;
        // remove_all with an error_code copes with each of these.
        fs::remove_all(dir.path() / "Config.txt", ignored);
        dir.write("Devlist.txt", "12345 " + keyOf(8) + "\n");
        c.setup(dir);
        scan();
        ASSERT_EQ(listOfSupportedDevices.size(), 1u);
        sim::Machine::instance().failOpen("\\\\.\\scsi0:", ERROR_FILE_NOT_FOUND, -1);

        EXPECT_EQ(updateFirmware(0, 0, false), 8);
        EXPECT_TRUE(logged("MAIN0000D Filename table initialization failed (FW_CONFIG_ERROR)"));
        // The opens would fail as well, so a missing disconnect line proves that the configuration
        // is looked at first.
        EXPECT_FALSE(logged("MAIN0000D Warning - DEVICE DISCONNECTED - RESCAN REQUIRED"));
        EXPECT_NE(dir.readText("scsiExe.txt").find("<Message id=\"8\">Configuration invalid"),
                  std::string::npos);
        // The same drive gives 8 when asked for by index but is passed over here. A drive without
        // an entry is no failure of update-all and gets no element in the report.
        EXPECT_EQ(updateFirmwareAllDevices(0, false), 0);
        EXPECT_EQ(dir.readText("scsiExe.txt"), header() + trailer());
        EXPECT_TRUE(commands(kWriteBuffer).empty());
    }
}

TEST_F(FirmwareUpdate, AllDevicesInOneReportWithMixedResults) {
    auto first = addDrive(0, 1, "ZK00000001", 8);
    auto second = addDrive(0, 2, "ZK00000002", 7);
    auto third = addDrive(0, 3, "ZK00000003", 6);
    configure({keyOf(8) + " fw8.bin E1A0", keyOf(7) + " fw7.bin E1A0", keyOf(6) + " fw6.bin E1A0"});
    writeImage("fw8.bin", 8, "E1A0", 1000);
    writeImage("fw6.bin", 7, "E1A0", 1000);  // made for another drive: refused
    scan();
    ASSERT_EQ(listOfSupportedDevices.size(), 3u);
    // All three drives had an entry during the scan, so they are in the list of supported devices;
    // now the middle one loses its entry. It is skipped without an element, and the third keeps
    // its place "0,0,3,0". This is also why no fw7.bin is written.
    configure({keyOf(8) + " fw8.bin E1A0", keyOf(6) + " fw6.bin E1A0"});

    EXPECT_EQ(updateFirmwareAllDevices(0, false), 4);
    EXPECT_TRUE(logged(
        "MAIN0000D updateFirmwareAllDevices device [1] will be ignored, no Config.txt entry"));
    EXPECT_EQ(dir.readText("scsiExe.txt"),
              header() + element(keyOf(8), "0,0,1,0", 0, "Firmware update successful") +
                  element(keyOf(6), "0,0,3,0", 4, "Firmware update failed") + trailer());
    EXPECT_EQ(first->identity().revision, "E1A0");
    EXPECT_EQ(second->identity().revision, "D3I0");
    EXPECT_EQ(third->identity().revision, "D3I0");
}

// The failure comes first here and two successful updates follow. The result must still be 4, so a
// success does not reset what an earlier drive left.
TEST_F(FirmwareUpdate, AllDevicesKeepTheLastFailure) {
    addDrive(0, 1, "ZK00000001", 8);
    addDrive(0, 2, "ZK00000002", 7);
    addDrive(0, 3, "ZK00000003", 6);
    configure({keyOf(8) + " fw8.bin E1A0", keyOf(7) + " fw7.bin E1A0", keyOf(6) + " fw6.bin E1A0"});
    writeImage("fw8.bin", 7, "E1A0", 1000);  // refused
    writeImage("fw7.bin", 7, "E1A0", 1000);
    writeImage("fw6.bin", 6, "E1A0", 1000);
    scan();
    EXPECT_EQ(updateFirmwareAllDevices(0, false), 4);
}

// Two failing drives around one that updates: the result is the failure of the later drive in
// scan order, whichever code is larger, and each drive has its element in scan order.
TEST_F(FirmwareUpdate, AllDevicesWithTwoFailuresGiveTheLaterOne) {
    // The two failures appear in both orders, 4 then 2 and 2 then 4. This rules out that the first
    // failure or the larger number wins, which a single order could not tell apart.
    const struct {
        const char* name;
        bool firstImageMissing;  // else the first image is refused; the third is the other one
        int result;
    } cases[] = {
        {"refused image, then a missing one", false, 2},
        {"missing image, then a refused one", true, 4},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        jorvFini();
        sim::Machine::instance().reset();
        auto first = addDrive(0, 1, "ZK00000001", 8);
        auto second = addDrive(0, 2, "ZK00000002", 7);
        auto third = addDrive(0, 3, "ZK00000003", 6);
        configure(
            {keyOf(8) + " fw8.bin E1A0", keyOf(7) + " fw7.bin E1A0", keyOf(6) + " fw6.bin E1A0"});
        std::error_code ignored;
        // The first round writes fw8.bin and the second needs it to be missing, so both changing
        // images are removed before each round.
        for (const char* name : {"fw8.bin", "fw6.bin"}) fs::remove(dir.path() / name, ignored);
        writeImage("fw7.bin", 7, "E1A0", 1000);
        // The refused image is made for another drive; the missing one is not written.
        writeImage(c.firstImageMissing ? "fw6.bin" : "fw8.bin", 7, "E1A0", 1000);
        scan();
        ASSERT_EQ(listOfSupportedDevices.size(), 3u);

        EXPECT_EQ(updateFirmwareAllDevices(0, false), c.result);
        const std::string refused = "Firmware update failed";
        const std::string missing = "Invalid file name";
        EXPECT_EQ(dir.readText("scsiExe.txt"),
                  header() +
                      element(keyOf(8), "0,0,1,0", c.firstImageMissing ? 2 : 4,
                              c.firstImageMissing ? missing : refused) +
                      element(keyOf(7), "0,0,2,0", 0, "Firmware update successful") +
                      element(keyOf(6), "0,0,3,0", c.firstImageMissing ? 4 : 2,
                              c.firstImageMissing ? refused : missing) +
                      trailer());
        EXPECT_EQ(first->identity().revision, "D3I0");
        EXPECT_EQ(second->identity().revision, "E1A0");
        EXPECT_EQ(third->identity().revision, "D3I0");
    }
}

// Nothing is scanned here. Updating all of no devices is a success with an empty report, while
// asking for index 0 of an empty list is an error with the same empty report.
TEST_F(FirmwareUpdate, EmptyListGivesAnEmptyReport) {
    EXPECT_EQ(updateFirmwareAllDevices(0, false), 0);
    EXPECT_EQ(dir.readText("scsiExe.txt"), header() + trailer());
    EXPECT_EQ(updateFirmware(0, 0, false), 6);
    EXPECT_EQ(dir.readText("scsiExe.txt"), header() + trailer());
}

TEST_F(FirmwareUpdate, ModeTwoWritesTheReportAmongTheLogLinesAndOtherModesToTheFile) {
    addDrive(0, 1, "ZK00000001");
    // The configured level equals the drive's, so each of the three updates ends with 0 without a
    // download, and the test can look at where the report goes and nothing else.
    configure({keyOf(8) + " fw.bin D3I0"});
    scan();
    // Content that no update would write: if it is still there afterwards, mode 2 did not touch
    // the file.
    dir.write("scsiExe.txt", "earlier\n");
    EXPECT_EQ(updateFirmware(0, 2, false), 0);
    EXPECT_EQ(dir.readText("scsiExe.txt"), "earlier\n");
    std::string text = out.text();
    std::string expected = element(keyOf(8), "0,0,1,0", 0, "Firmware update successful");
    // The three parts are searched one by one, because log lines may stand around and between them
    // in the output.
    EXPECT_NE(text.find(header()), std::string::npos);
    EXPECT_NE(text.find(expected), std::string::npos);
    EXPECT_NE(text.find(trailer()), std::string::npos);

    // Mode 3 is neither debug nor standard output.
    logger->setLogLevel(LOG_LEVEL_OFF);
    out.clear();
    // With logging off, anything in the captured output would be the report itself. Empty output
    // together with a full file shows that mode 3 writes to the file only.
    EXPECT_EQ(updateFirmware(0, 3, false), 0);
    EXPECT_EQ(out.text(), "");
    EXPECT_EQ(dir.readText("scsiExe.txt"), header() + expected + trailer());
    // Mode 1 raises the log level for good.
    EXPECT_EQ(updateFirmware(0, 1, false), 0);
    EXPECT_EQ(logger->getLogLevel(), LOG_LEVEL_DEBUG);
    // The line appears although logging was off before the call, so the level is raised before it
    // is written. The numbers in brackets are the index, the mode and force.
    EXPECT_TRUE(logged("MAIN0000D updateFirmware (0,1,0) launched"));
}

}  // namespace
