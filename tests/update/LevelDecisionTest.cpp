// The update's decision on the level that Config.txt gives a drive, with the file written as
// editors leave it: blanks and tabs around and inside the level, a key configured twice, a second
// end-of-file mark. The level compared is the one the reader took, byte for byte against the
// drive's blank-padded INQUIRY revision.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "CaptureStdout.h"
#include "LeftOpen.h"
#include "TempWorkDir.h"
#include "core/Logger.h"
#include "sim/Machine.h"
#include "sim/Microcode.h"
#include "sim/Models.h"
#include "sim/TapeDrive.h"
#include "update/ExportedFunctions.h"
#include "update/ProcessObjects.h"

namespace {

constexpr std::uint8_t kWriteBuffer = 0x3B;

const std::string kKey = "ZEK-ZEKDRV-FQ8:SAS";

class LevelDecision : public ::testing::Test {
  protected:
    void SetUp() override { logger->setLogLevel(LOG_LEVEL_DEBUG); }
    void TearDown() override {
        zektest::expectNothingLeftOpen(deviceController);
        jorvFini();
        sim::Machine::instance().reset();
    }

    // A scanned drive at `revision`, found through a Config.txt that names its key once; the
    // image the entries below name as fw.bin is in place.
    void scannedDrive(const std::string& revision) {
        jorvFini();
        sim::Machine& machine = sim::Machine::instance();
        machine.reset();
        machine.addPort(0);
        auto drive = std::make_shared<sim::TapeDrive>(
            sim::ltoDrive(8, sim::LtoForm::FullHeight, sim::Transport::Sas, "ZK00000001"));
        drive->identity().revision = revision;
        machine.port(0)->addUnit(0, 1, 0, drive);
        dir.write("Config.txt", kKey + " fw.bin E1A0\n");
        dir.write("fw.bin", sim::buildMicrocodeImage("ZEKDRV-FQ8", "E1A0",
                                                     std::vector<std::uint8_t>(1000, 0x5A)));
        ASSERT_EQ(scanScsiBus(4), 0);
        machine.clearRecords();
        out.clear();
    }

    bool logged(const std::string& line) const {
        auto lines = zektest::withoutTimes(out.lines());
        return std::find(lines.begin(), lines.end(), line) != lines.end();
    }

    bool downloaded() const {
        for (const auto& record : sim::Machine::instance().passThroughs())
            if (!record.cdb.empty() && record.cdb[0] == kWriteBuffer) return true;
        return false;
    }

    zektest::TempWorkDir dir;
    zektest::CaptureStdout out;
};

TEST_F(LevelDecision, ConfiguredLevelAsTheReaderTookItDecidesUpdateSameLevelOrRefusal) {
    const struct {
        const char* name;
        const char* driveLevel;  // INQUIRY pads it with blanks to 4 characters
        std::string config;      // Config.txt when the update reads it
        int result;
        bool downloads;
        const char* file;  // the configured file and level the update logs; null: no entry
        const char* level;
    } cases[] = {
        {"trailing blanks are no part of the level", "H5B1", kKey + " fw.bin H5B1  \n", 0, false,
         "fw.bin", "H5B1"},
        {"nor a trailing tab and blank before CR LF", "H5B1", kKey + "\tfw.bin\tH5B1\t \r\n", 0,
         false, "fw.bin", "H5B1"},
        {"a blank inside stays and sorts below the drive's letter", "H5B1",
         kKey + " fw.bin H5 B1\n", 7, false, "fw.bin", "H5 B1"},
        {"a run of tabs and blanks inside counts as one blank", "H5B1",
         kKey + " fw.bin H5\t \tB1\n", 7, false, "fw.bin", "H5 B1"},
        {"the drive's padding is compared, the configured blanks are not", "H5B",
         kKey + " fw.bin H5B  \n", 7, false, "fw.bin", "H5B"},
        {"a key twice, the newer level first: updated", "D3I0",
         kKey + " fw.bin E1A0\n" + kKey + " old.bin C7Q0\n", 0, true, "fw.bin", "E1A0"},
        {"a key twice, the older level first: refused", "D3I0",
         kKey + " old.bin C7Q0\n" + kKey + " fw.bin E1A0\n", 7, false, "old.bin", "C7Q0"},
        {"the drive's entry between two end-of-file marks is not read", "D3I0",
         "ZEK-OTHER o.bin E1A0\x1A\n" + kKey + " fw.bin E1A0\n\x1A\n", 8, false, nullptr, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        scannedDrive(c.driveLevel);
        dir.write("Config.txt", c.config);
        EXPECT_EQ(updateFirmware(0, 0, false), c.result);
        EXPECT_EQ(downloaded(), c.downloads);
        if (c.level == nullptr) {
            EXPECT_TRUE(logged("MAIN0000D Not supported product (FW_CONFIG_ERROR)"));
            continue;
        }
        EXPECT_TRUE(logged(std::string("MAIN0000D Microcode Filename is ==>") + c.file +
                           "<== new ucode is ==>" + c.level + "<=="));
        std::string driveLevel = c.driveLevel;
        driveLevel.resize(4, ' ');
        EXPECT_EQ(logged("MAIN0000D Invalid microcode level (" + driveLevel + "<==>" + c.level +
                         ") force is not set (FW_INVALID_UCODE)"),
                  c.result == 7);
    }
}

}  // namespace
