/*
 * Runs the tape and the changer form of the driver's REQUEST SENSE command against a simulated
 * driver device and checks result codes, buffer contents and log lines. Both forms sit in one
 * table of factories, so several tests loop over it and repeat the same checks for each form.
 * Opening a device resets the shared machine, so a test sets the sense the driver holds after the
 * open and before doOperation. The last test covers the generic SCSI command of the same opcode
 * and the driver command it creates.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "CaptureStdout.h"
#include "core/Logger.h"
#include "core/ScsiCmdRequestSense.h"
#include "core/ZEKChangerCmdRequestSense.h"
#include "core/ZEKScsiCmdRequestSense.h"
#include "platform/zekdriver.h"
#include "sim/DriverDevice.h"
#include "sim/Machine.h"
#include "sim/Models.h"
#include "sim/SpcUnit.h"

namespace {

using Factory = std::function<std::unique_ptr<ZEKScsiCommand>(std::uint32_t length)>;

// Ties a driver kind to the command class that speaks to it, so one row gives both the device to
// open and the command to send. The name only labels failures.
struct Flavour {
    const char* name;
    sim::DriverKind kind;
    Factory make;
};

const Flavour kFlavours[] = {
    {"tape", sim::DriverKind::Tape,
     [](std::uint32_t n) -> std::unique_ptr<ZEKScsiCommand> {
         return std::make_unique<ZEKScsiCmdRequestSense>(n);
     }},
    {"changer", sim::DriverKind::Changer,
     [](std::uint32_t n) -> std::unique_ptr<ZEKScsiCommand> {
         return std::make_unique<ZEKChangerCmdRequestSense>(n);
     }},
};

class DriverRequestSense : public ::testing::Test {
  protected:
    // Opens the driver device of the flavour; the unit behind it is a plain drive.
    void* openDriver(const Flavour& flavour) {
        // Loops call this repeatedly with the same port number and device name, so the machine is
        // emptied before they are added again.
        auto& machine = sim::Machine::instance();
        machine.reset();
        machine.addPort(0).addUnit(0, 2, 0, std::make_shared<sim::SpcUnit>(sim::ltoDrive(7)));
        // The address is port, bus, target and LUN, and has to match the unit added above: port 0,
        // bus 0, target 2, LUN 0.
        driver = sim::addDriverDevice("Dev0", flavour.kind, {0, 0, 2, 0});
        std::uint32_t error = 0;
        handle_ = machine.open("\\\\.\\Dev0", error);
        // A non-fatal check, because gtest's ASSERT macros need a function that returns void.
        EXPECT_NE(handle_, nullptr);
        return handle_;
    }
    // The handle of the last open; the machine's reset took the earlier ones.
    void TearDown() override {
        if (handle_ != nullptr) sim::Machine::instance().closeHandle(handle_);
    }
    // Copies the whole buffer, not just the sense, so a comparison also covers the bytes after the
    // copied part.
    static std::vector<std::uint8_t> bytesOf(const ScsiCommand& command) {
        return std::vector<std::uint8_t>(command.getIoData(),
                                         command.getIoData() + command.getIoDataLength());
    }

    std::shared_ptr<sim::DriverDevice> driver;
    void* handle_ = nullptr;
};

TEST_F(DriverRequestSense, StandaloneFormsOfBothFlavours) {
    ZEKScsiCmdRequestSense tape;
    ZEKChangerCmdRequestSense changerForm;
    for (ZEKScsiCommand* command :
         {static_cast<ZEKScsiCommand*>(&tape), static_cast<ZEKScsiCommand*>(&changerForm)}) {
        EXPECT_EQ(command->getCdbLength(), 6);
        EXPECT_EQ(command->getCmdCode(), 0x03u);
        EXPECT_EQ(command->getTimeOut(), 30u);
        EXPECT_EQ(command->getIoDataLength(), 0u);
        EXPECT_EQ(command->getDataDirection(), DATA_DIRECTION_NONE);
    }
    // A length of 0 becomes a 32-byte buffer, while 18 is kept. CDB byte 4, the allocation length
    // of REQUEST SENSE, stays 0 in both forms: the length sizes only the buffer.
    for (const Flavour& flavour : kFlavours) {
        EXPECT_EQ(flavour.make(0)->getIoDataLength(), 32u) << flavour.name;
        auto sized = flavour.make(18);
        EXPECT_EQ(sized->getIoDataLength(), 18u) << flavour.name;
        EXPECT_EQ(sized->getCdb()[4], 0) << flavour.name;
    }
}

struct AnswerCase {
    const char* name;
    std::vector<std::uint8_t> sense;  // what the driver holds
    // When set, the driver claims this many valid bytes whatever it really holds; when empty, its
    // claim is left alone.
    std::optional<std::uint32_t> reportedLength;
    std::uint32_t bufferLength;
    ReturnCode result;
    std::size_t copied;  // sense bytes expected at the start of the buffer; the rest zero
};

// The copied count is the smallest of the valid length, the buffer length and 96. With 200 claimed
// and a 128-byte buffer that is 96; with 4 claimed of 18 held it is 4.
TEST_F(DriverRequestSense, CopiesOnlyValidSenseIntoTheBuffer) {
    std::vector<std::uint8_t> eighteen = sim::fixedSense(0x03, 0x11, 0x00);
    // Longer than the 96-byte limit, so a copy that ran on would show up as 5Ah where zeros are
    // expected. Byte 0 becomes 70h so that the data counts as valid sense.
    std::vector<std::uint8_t> long120(120, 0x5A);
    long120[0] = 0x70;
    std::vector<std::uint8_t> invalid = eighteen;
    // 80h sets only the top bit and leaves the response code in the low seven bits at 0, so the
    // otherwise good bytes must not be copied.
    invalid[0] = 0x80;
    const AnswerCase cases[] = {
        {"18 bytes into 32", eighteen, std::nullopt, 32, RC_CMD_OK, 18},
        {"18 bytes into 10", eighteen, std::nullopt, 10, RC_CMD_OK, 10},
        {"valid length 0", {}, std::nullopt, 32, RC_CMD_NOT_SUPPORTED, 0},
        {"byte 0 is 80h", invalid, std::nullopt, 32, RC_CMD_NOT_SUPPORTED, 0},
        {"driver says 200 valid bytes", long120, 200u, 128, RC_CMD_OK, 96},
        {"driver says 4 of 18", eighteen, 4u, 32, RC_CMD_OK, 4},
    };
    for (const Flavour& flavour : kFlavours) {
        for (const AnswerCase& c : cases) {
            void* handle = openDriver(flavour);
            driver->holdSense(c.sense);
            if (c.reportedLength) driver->reportSenseLength(*c.reportedLength);
            auto command = flavour.make(c.bufferLength);
            // The filler tells an untouched buffer from a zeroed one.
            std::memset(command->getIoData(), 0xAA, command->getIoDataLength());
            EXPECT_EQ(command->doOperation(handle), c.result) << flavour.name << ": " << c.name;
            // Success zeroes the rest: 18 bytes into 32 leaves 14 zeros. A refused answer must
            // leave every AAh in place.
            std::vector<std::uint8_t> expected(c.bufferLength, c.result == RC_CMD_OK ? 0x00 : 0xAA);
            for (std::size_t i = 0; i < c.copied; ++i)
                expected[i] = i < c.sense.size() ? c.sense[i] : 0;
            EXPECT_EQ(bytesOf(*command), expected) << flavour.name << ": " << c.name;
        }
    }
}

TEST_F(DriverRequestSense, RefusedControlCodeAnswersNotSupported) {
    for (const Flavour& flavour : kFlavours) {
        void* handle = openDriver(flavour);
        driver->refuseRequestSense();
        EXPECT_EQ(flavour.make(32)->doOperation(handle), RC_CMD_NOT_SUPPORTED) << flavour.name;
        // The other flavour's control code is not the driver's.
        void* other = openDriver(flavour);
        // Comparing addresses picks the other row, which works only while the table has two.
        const Flavour& wrong = &flavour == &kFlavours[0] ? kFlavours[1] : kFlavours[0];
        EXPECT_EQ(wrong.make(32)->doOperation(other), RC_CMD_NOT_SUPPORTED) << flavour.name;
        // The second open replaced the driver object, so this count concerns only the command of
        // the wrong form.
        EXPECT_EQ(driver->requestSenseCount(), 0) << flavour.name;
    }
}

// Nothing is held here, which differs from holding an empty answer: the unit is asked and returns
// fixed-format sense (70h) with sense key 0.
TEST_F(DriverRequestSense, WithoutHeldSenseTheDriverAsksTheUnit) {
    void* handle = openDriver(kFlavours[0]);
    ZEKScsiCmdRequestSense command(32);
    EXPECT_EQ(command.doOperation(handle), RC_CMD_OK);
    EXPECT_EQ(command.getIoData()[0], 0x70);
    EXPECT_EQ(command.getIoData()[2], 0x00);
}

TEST_F(DriverRequestSense, LogLinesOfEachFlavour) {
    void* handle = openDriver(kFlavours[0]);
    zektest::CaptureStdout out;
    logger->setLogLevel(LOG_LEVEL_DEBUG);
    driver->holdSense({});
    ZEKScsiCmdRequestSense(32).doOperation(handle);
    // Eighteen zero bytes have a length, so they pass the length check and fail on byte 0 instead.
    std::vector<std::uint8_t> invalid(18, 0);
    driver->holdSense(invalid);
    ZEKScsiCmdRequestSense(32).doOperation(handle);
    EXPECT_EQ(zektest::withoutTimes(out.lines()),
              (std::vector<std::string>{"SCSI0019D ZEKScsiCmdRequestSense, sense data length 0",
                                        "SCSI0019D ZEKScsiCmdRequestSense, sense data invalid"}));

    handle = openDriver(kFlavours[1]);
    out.clear();
    driver->holdSense(sim::fixedSense(0x05, 0x3B, 0x0E));
    ZEKChangerCmdRequestSense(32).doOperation(handle);
    std::vector<std::string> lines = zektest::withoutTimes(out.lines());
    // Besides the two lines checked below, the dump of 96 bytes takes twelve.
    ASSERT_EQ(lines.size(), 2u + 12u);
    // The line carries the tape form's class name and a double space although the changer form
    // ran.
    EXPECT_EQ(lines[0], "SCSI0019D ZEKScsiCmdRequestSense  changer path passed bytes returned 100");
    EXPECT_EQ(lines[1], "SCSI0019B Sense Data (96 bytes):");
}

TEST(GenericRequestSense, BuildsItsCdbAndTwin) {
    ScsiCmdRequestSense command(18);
    EXPECT_EQ(std::vector<std::uint8_t>(command.getCdb(), command.getCdb() + 6),
              (std::vector<std::uint8_t>{0x03, 0, 0, 0, 18, 0}));
    EXPECT_EQ(command.getIoDataLength(), 18u);
    EXPECT_EQ(command.getDataDirection(), DATA_DIRECTION_IN);
    command.setTransferLength(96);
    EXPECT_EQ(command.getCdb()[4], 96);
    EXPECT_EQ(command.getIoDataLength(), 96u);
    std::unique_ptr<ZEKScsiCommand> twin(command.createZEKCommand());
    ASSERT_NE(dynamic_cast<ZEKScsiCmdRequestSense*>(twin.get()), nullptr);
    // Both share one buffer, so what the twin reads lands directly in the generic command.
    EXPECT_EQ(twin->getIoData(), command.getIoData());
}

}  // namespace
