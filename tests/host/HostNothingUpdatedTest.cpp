// The host's "Nothing updated" line after update-all comes from what the library did, so it
// appears exactly when no drive took an image, however Config.txt is written.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "CaptureStdout.h"
#include "HostRun.h"
#include "TempWorkDir.h"
#include "sim/Machine.h"
#include "sim/Microcode.h"
#include "sim/SpcUnit.h"
#include "update/ExportedFunctions.h"
#include "update/ProcessObjects.h"

namespace {

using hosttest::HostRun;
using hosttest::runHost;

// Two drives on one port: the fifth generation and one whose product holds "<" and "&", which
// the reports write escaped. Only the drive whose key Config.txt names is supported.
constexpr const char* kMachine =
    "port 0\n"
    "unit 0 0 1 0 lto gen=5 form=half transport=spi serial=ZKN0000101\n"
    "unit 0 0 2 0 lto gen=7 transport=spi product=\"ZEK<&7\" serial=ZKN0000102\n"
    "unit 0 0 3 0 lto gen=5 transport=spi product=ZEKDRV-SP5 revision=\"H5 0\" serial=ZKN0000103\n";

const std::string kKx5 = "ZEK-ZEKDRV-KX5:SCSI";
const std::string kEscaped = "ZEK-ZEK<&7:SCSI";
const std::string kSpaced = "ZEK-ZEKDRV-SP5:SCSI";
const std::string kAtLevel =
    "Nothing updated: every supported drive has its configured level already\n";

// Images the drives take: a newer level for each, and the fifth generation's present level.
void writeImages(const zektest::TempWorkDir& dir) {
    const std::vector<std::uint8_t> body(512, 0x5A);
    dir.write("kx5_h5b1.ucode", sim::buildMicrocodeImage("ZEKDRV-KX5", "H5B1", body));
    dir.write("kx5_h5a0.ucode", sim::buildMicrocodeImage("ZEKDRV-KX5", "H5A0", body));
    dir.write("amp_h7b0.ucode", sim::buildMicrocodeImage("ZEK<&7", "H7B0", body));
    dir.write("sp5_h5b1.ucode", sim::buildMicrocodeImage("ZEKDRV-SP5", "H5B1", body));
}

// Images the drives of the machine took in this run.
int imagesTaken() {
    int taken = 0;
    sim::Machine& machine = sim::Machine::instance();
    for (const auto& [number, unused] : machine.ports())
        for (sim::UnitSlot& slot : machine.port(number)->units())
            if (auto drive = std::dynamic_pointer_cast<sim::SpcUnit>(slot.unit))
                taken += drive->microcode().acceptedImages();
    return taken;
}

class HostNothingUpdated : public ::testing::Test {
  protected:
    HostNothingUpdated() {
        dir.write("machine.txt", std::string(kMachine));
        writeImages(dir);
    }
    ~HostNothingUpdated() override {
        jorvFini();
        libraryMode = false;
    }

    zektest::TempWorkDir dir;
    zektest::CaptureStdout library;
};

TEST_F(HostNothingUpdated, TheLineAppearsExactlyWhenNoDriveTookAnImage) {
    const struct {
        const char* what;
        std::string config;
        bool force;
        bool nothingTaken;
    } cases[] = {
        {"at its level", kKx5 + " kx5_h5b1.ucode H5A0\n", false, true},
        {"a newer level", kKx5 + " kx5_h5b1.ucode H5B1\n", false, false},
        // The library ignores a line with a control character and takes the later entry.
        {"form feed in the at-level entry",
         kKx5 + "\fkx5_h5b1.ucode H5A0\n" + kKx5 + " kx5_h5b1.ucode H5B1\n", false, false},
        {"carriage return in the at-level entry",
         kKx5 + " kx5_h5b1.ucode\rH5A0\n" + kKx5 + " kx5_h5b1.ucode H5B1\n", false, false},
        {"vertical tab after the at-level entry",
         kKx5 + " kx5_h5b1.ucode H5A0\v\n" + kKx5 + " kx5_h5b1.ucode H5B1\n", false, false},
        {"byte-order mark", "\xEF\xBB\xBF" + kKx5 + " kx5_h5b1.ucode H5A0\n", false, true},
        {"key with < and &", kEscaped + " amp_h7b0.ucode H7A0\n", false, true},
        {"key with < and &, newer level", kEscaped + " amp_h7b0.ucode H7B0\n", false, false},
        // With --force the library downloads at any level, its present one included.
        {"--force at its level", kKx5 + " kx5_h5a0.ucode H5A0\n", true, false},
        // The first entry of a key counts.
        {"key twice, at its level first",
         kKx5 + " kx5_h5b1.ucode H5A0\n" + kKx5 + " kx5_h5b1.ucode H5B1\n", false, true},
        {"key twice, newer level first",
         kKx5 + " kx5_h5b1.ucode H5B1\n" + kKx5 + " kx5_h5b1.ucode H5A0\n", false, false},
        // The level is the whole rest of the line.
        {"level with a blank, the drive's", kSpaced + " sp5_h5b1.ucode H5 0\n", false, true},
        {"level with a blank, sorting above", kKx5 + " kx5_h5b1.ucode H5A0 beta\n", false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        dir.write("Config.txt", c.config);
        std::vector<std::string> args = {"--machine", "machine.txt", "update-all"};
        if (c.force) args.push_back("--force");
        HostRun run = runHost(args);
        EXPECT_EQ(run.exitCode, 0) << run.out << run.err;
        EXPECT_EQ(imagesTaken() == 0, c.nothingTaken);
        const bool said = run.out.find(kAtLevel) != std::string::npos;
        EXPECT_EQ(said, c.nothingTaken) << run.out;
        if (c.nothingTaken) {
            EXPECT_EQ(run.out.substr(run.out.size() - kAtLevel.size()), kAtLevel);
        }
        EXPECT_EQ(run.out.find("Nothing updated") == std::string::npos, !said) << run.out;
    }
}

// The scan after the update leaves the inventory with each drive's new level.
TEST_F(HostNothingUpdated, TheInventoryShowsTheLevelsAfterTheUpdate) {
    dir.write("Config.txt", kKx5 + " kx5_h5b1.ucode H5B1\n");
    HostRun run = runHost({"--machine", "machine.txt", "update-all"});
    EXPECT_EQ(run.exitCode, 0) << run.out << run.err;
    const std::string inventory = dir.readText("scsiInv.txt");
    EXPECT_NE(inventory.find("version=\"H5B1\""), std::string::npos) << inventory;
    EXPECT_EQ(inventory.find("version=\"H5A0\""), std::string::npos) << inventory;
}

}  // namespace
