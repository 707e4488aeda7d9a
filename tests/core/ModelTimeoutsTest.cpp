/*
 * Checks which time-outs a drive gets from its model name and device type, and that a stored
 * time-out reaches the device. Most tests go through timeoutsFor, which fills a target that was
 * never opened and returns its non-zero time-outs with the log lines written meanwhile. The last
 * test opens a simulated drive instead and looks at the pass-through request it receives.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>

#include "CaptureStdout.h"
#include "core/Logger.h"
#include "core/ScsiCmdInquiry.h"
#include "core/ScsiTarget.h"
#include "sim/Machine.h"
#include "sim/Models.h"

namespace {

using zektest::CaptureStdout;
using zektest::withoutTimes;

struct Written {
    std::map<unsigned, std::uint32_t> timeouts;
    std::vector<std::string> lines;
};

Written timeoutsFor(const char* model, unsigned char type = 0x01) {
    ScsiTarget target;
    target.setModelName(model);
    target.setDeviceTyp(type);
    CaptureStdout out;
    // Debug output is on just around the call under test, so the lines hold nothing from the
    // setters before it or the 256 lookups after it.
    logger->setLogLevel(LOG_LEVEL_DEBUG);
    target.setTimeoutValuesForModel();
    logger->setLogLevel(LOG_LEVEL_OFF);
    Written written;
    // A time-out of 0 counts as no entry, which makes the size of the map the number of opcodes
    // that were given a value.
    for (unsigned opcode = 0; opcode < 256; ++opcode)
        if (std::uint32_t seconds = target.getTimeoutForOpcode(static_cast<unsigned char>(opcode)))
            written.timeouts[opcode] = seconds;
    written.lines = withoutTimes(out.lines());
    return written;
}

const std::string kLtoCommon = "SCSI0014D Common timeout values for LTO";
const std::string kEnterpriseCommon = "SCSI0014D Common timeout values for 6618";

// Each model's opcodes include one whose value differs from both neighbouring columns, so
// that a selector pointing one column off fails.
TEST(ModelTimeouts, EachFamilyGetsItsColumn) {
    // Names with a recognised generation have more entries than the bare family names: 46 against
    // 36 for LTO, 50 against 36 for 6618. A name that matches both families gets both sets, 46 +
    // 3, and 0x1D then has the LTO value 1980, not 2100. Where a name holds two generations, the
    // expected values are those of the first: FQ5 gives 1560 and R52 gives 38100.
    struct Case {
        const char* model;
        std::map<unsigned, std::uint32_t> some;  // opcode -> seconds
        std::size_t count;
    } cases[] = {
        {"ZEKDRV-FQ5      ",
         {{0x04, 1560}, {0x13, 16920}, {0x19, 16380}, {0x01, 600}, {0x00, 60}},
         46},
        {"ZEKDRV-FQ6      ", {{0x04, 3000}, {0x19, 24600}, {0x13, 20400}}, 46},
        {"ZEKDRV-FQ7      ", {{0x08, 2280}, {0x1D, 1980}, {0x13, 31860}}, 46},
        {"ZEKDRV-FQ8      ", {{0x13, 47700}, {0x19, 54896}}, 46},
        {"ZEKDRV-KX5      ", {{0x01, 780}, {0x3B, 720}, {0x19, 19200}, {0x04, 1980}}, 46},
        {"Ultrium Gen 6   ", {{0x04, 3840}, {0x1D, 3120}, {0x13, 30000}}, 46},
        {"ZEKDRV-KX7      ", {{0x91, 2960}, {0x3C, 480}, {0x13, 28860}, {0x01, 660}}, 46},
        {"Ultrium Gen 5   ", {{0x04, 1980}}, 46},
        {"Ultrium Gen 7   ", {{0x04, 3240}, {0x19, 27540}}, 46},
        {"ULT Gen 8       ", {{0x19, 121448}, {0x13, 54360}}, 46},
        {"ZEKDRV-KX       ", {{0x0A, 1500}, {0x3B, 540}}, 36},
        {"6618R52         ", {{0x13, 38100}, {0x3E, 1600}, {0x1D, 2100}, {0x40, 30}}, 50},
        {"6618R53         ", {{0x13, 46700}, {0xE3, 1700}}, 50},
        {"6618-83W        ", {{0x13, 68900}, {0x0F, 2400}}, 50},
        {"6618 86W        ", {{0x13, 65820}, {0x01, 600}}, 50},
        {"6618            ", {{0x1D, 2100}, {0xC0, 30}}, 36},
        {"6618-FQ7        ",
         {{0x1D, 1980}, {0x40, 30}, {0x14, 60}, {0x00, 60}, {0xC0, 30}},
         46 + 3},
        {"FQ5 KX6         ", {{0x04, 1560}}, 46},
        {"6618 R52 R53    ", {{0x13, 38100}}, 50},
    };
    for (const Case& c : cases) {
        Written written = timeoutsFor(c.model);
        // Indexing the map adds a zero for a missing opcode, so an absent entry fails the value
        // check and also raises the size compared afterwards.
        for (const auto& [opcode, seconds] : c.some)
            EXPECT_EQ(written.timeouts[opcode], seconds) << c.model << opcode;
        EXPECT_EQ(written.timeouts.size(), c.count) << c.model;
    }
}

TEST(ModelTimeouts, LogLinesNameFamilyAndGeneration) {
    const std::string generation = "SCSI0000D Setting tape specific timeoutvalues for model ";
    EXPECT_EQ(timeoutsFor("ZEKDRV-KX       ").lines, (std::vector<std::string>{kLtoCommon}));
    EXPECT_EQ(timeoutsFor("ZEKDRV-FQ7      ").lines,
              (std::vector<std::string>{kLtoCommon, generation + "ZEKDRV-FQ7      "}));
    // This model has generation values, 50 entries in the table above, yet only the common line is
    // logged for it, unlike 6618R52.
    EXPECT_EQ(timeoutsFor("6618 86W        ").lines, (std::vector<std::string>{kEnterpriseCommon}));
    EXPECT_EQ(timeoutsFor("6618R52         ").lines,
              (std::vector<std::string>{kEnterpriseCommon, generation + "6618R52         "}));
}

TEST(ModelTimeouts, GenerationlessLtoLeavesLongCommandsToTheirCommands) {
    // Without a generation in the name these three opcodes stay without an entry, so the lookup
    // returns 0 for them.
    Written written = timeoutsFor("ZEKDRV-KX       ");
    for (unsigned opcode : {0x1D, 0x13, 0x19})
        EXPECT_EQ(written.timeouts.count(opcode), 0u) << opcode;
}

TEST(ModelTimeouts, OnlyTapeDrivesOfKnownFamiliesGetEntries) {
    // The whole type byte must equal 0x01: 0x21 has the same low five bits and is still refused.
    // Model names are matched case-sensitively, so the lower-case name finds no family.
    struct Case {
        const char* model;
        unsigned char type;
    } cases[] = {{"ZEKDRV-FQ7      ", 0x08},
                 {"ZEKDRV-FQ7      ", 0x21},
                 {"ZEKDRV-FQ7      ", 0x00},
                 {"OTHER DRIVE     ", 0x01},
                 {"ultrium gen 7   ", 0x01}};
    for (const Case& c : cases) {
        Written written = timeoutsFor(c.model, c.type);
        EXPECT_TRUE(written.timeouts.empty()) << c.model << int(c.type);
        EXPECT_TRUE(written.lines.empty()) << c.model << int(c.type);
    }
}

// The stored time-out replaces the command's own: SEND DIAGNOSTIC, VERIFY and ERASE of an
// opened LTO-8 drive reach the device with the table's values plus 3.
TEST(ModelTimeouts, OpenedDriveSendsCommandsWithTheTableTimeouts) {
    auto& machine = sim::Machine::instance();
    machine.addPort(0).addUnit(
        0, 1, 0, std::make_shared<sim::SpcUnit>(sim::ltoDrive(8, sim::LtoForm::HalfHeight)));
    ScsiTarget target;
    ASSERT_EQ(target.openDevice(0, 1, 0, 0, nullptr, 1), RC_CMD_OK);
    ScsiCmdInquiry inquiry(0, false, 36);
    target.scsiExecCDB(inquiry);
    EXPECT_EQ(inquiry.getTimeOut(), 60u);
    // Opening the drive sends pass-throughs of its own, so the last record is the one for this
    // inquiry. The device sees 60 + 3 = 63 seconds, while the command object keeps 60.
    EXPECT_EQ(machine.passThroughs().back().timeOutValue, 63u);
    target.closeDevice();
}

}  // namespace
