/*
 * Runs the first inquiry sequence on a target that was opened without it, and checks the decoders
 * for the serial number and interface pages on their own. In the fixture tests a simulated unit is
 * attached and opened, retrieveInitialInquiryData sends its commands, and the recorded commands
 * show which pages were asked for and in which order. The interface name comes from several
 * sources in turn, so the page list matters as much as the name. The decoder tests need no device:
 * they fill the data buffer of an inquiry command by hand and vary its lengths.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "CaptureStdout.h"
#include "core/InquiryPages.h"
#include "core/Logger.h"
#include "core/ScsiCmdInquiry.h"
#include "core/ScsiTarget.h"
#include "sim/Machine.h"
#include "sim/Models.h"

namespace {

using zektest::CaptureStdout;
using zektest::withoutTimes;

class InitialInquiry : public ::testing::Test {
  protected:
    // Adds port 0 anew, so a test that opens several units resets the machine and replaces the
    // target before each call. The ASSERT inside leaves only this helper when it fails, not the
    // test that called it.
    void open(const sim::UnitIdentity& identity) {
        unit = std::make_shared<sim::SpcUnit>(identity);
        sim::Machine::instance().addPort(0).addUnit(0, 1, 0, unit);
        ASSERT_EQ(target.openDeviceNoInq(0, 1, 0, 0, nullptr, 1), RC_CMD_OK);
        // Forgets what opening the device sent, so sentPages shows the inquiry sequence alone.
        sim::Machine::instance().clearRecords();
    }
    // Also runs after tests that have closed the target themselves, so it may meet a target that
    // is no longer open.
    void TearDown() override { target.closeDevice(); }

    // Gives one number per command. If bit 0 of CDB byte 1 is set, a vital product data page is
    // requested and the number is its page code from byte 2; otherwise it is the allocation length
    // from byte 4. In a list such as 36, 0x80, 96, 0x83, the 36 and 96 are thus lengths of
    // standard inquiries.
    std::vector<std::uint8_t> sentPages() const {
        std::vector<std::uint8_t> pages;
        for (const auto& record : sim::Machine::instance().passThroughs())
            pages.push_back(record.cdb[1] & 1 ? record.cdb[2] : std::uint8_t(record.cdb[4]));
        return pages;
    }

    // Kept beside the machine's own reference so that a test can replace pages or plant faults
    // after the unit is open.
    std::shared_ptr<sim::SpcUnit> unit;
    ScsiTarget target;
};

TEST_F(InitialInquiry, TapeDriveGetsItsFieldsSerialAndInterface) {
    open(sim::ltoDrive(8, sim::LtoForm::HalfHeight, sim::Transport::Sas, "SER0815"));
    CaptureStdout out;
    logger->setLogLevel(LOG_LEVEL_DEBUG);
    ASSERT_EQ(target.retrieveInitialInquiryData(), RC_CMD_OK);
    logger->setLogLevel(LOG_LEVEL_OFF);
    EXPECT_EQ(target.getDeviceTyp(), 0x01);
    // Vendor and model keep the blanks that fill their fields of 8 and 16 characters, while the
    // serial number has none.
    EXPECT_STREQ(target.getVendorName(), "ZEK     ");
    EXPECT_STREQ(target.getModelName(), "ZEKDRV-KX8      ");
    EXPECT_STREQ(target.getFirmwareVersion(), "H8A0");
    EXPECT_STREQ(target.getSerialNumber(), "SER0815");
    EXPECT_STREQ(target.getInterfaceType(), "SAS");
    EXPECT_TRUE(target.isInquiryDataValid());
    // Standard data, serial number, standard data again at 96 bytes, device identification.
    EXPECT_EQ(sentPages(), (std::vector<std::uint8_t>{36, 0x80, 96, 0x83}));
    auto lines = withoutTimes(out.lines());
    EXPECT_EQ(lines.front(), "SCSI0005D retrieveInitialInquiryData() Inquiry");
    EXPECT_EQ(lines.back(), "SCSI0005D retrieveInitialInquiryData() returned CMD_OK!");
    EXPECT_NE(std::find(lines.begin(), lines.end(),
                        "SCSI0000D Interface Typ SAS detected by Inquiry Page 0"),
              lines.end());
    EXPECT_NE(std::find(lines.begin(), lines.end(),
                        "SCSI0005D ScsiTarget::open Inquiry cmd OK [ZEK     -ZEKDRV-KX8      ]"),
              lines.end());

    sim::Machine::instance().clearRecords();
    // The data is already valid, so a second call succeeds without sending a command.
    EXPECT_EQ(target.retrieveInitialInquiryData(), RC_CMD_OK);
    EXPECT_TRUE(sim::Machine::instance().passThroughs().empty());
}

TEST_F(InitialInquiry, InterfaceByTransportAndModel) {
    // The page list shows where detection stops. A parallel drive is settled after the serial
    // number, the drives with GenNaming skip the 96 byte inquiry, and the changers are not asked
    // for page 0x83. The SAS changer therefore ends with "N/A", while the parallel one is still
    // recognised.
    struct Case {
        sim::UnitIdentity identity;
        const char* interface;
        std::vector<std::uint8_t> pages;
    } cases[] = {
        {sim::ltoDrive(6, sim::LtoForm::FullHeight, sim::Transport::FibreChannel),
         "Fibre",
         {36, 0x80, 96, 0x83}},
        {sim::ltoDrive(6, sim::LtoForm::GenNaming, sim::Transport::Sas), "SAS", {36, 0x80, 0x83}},
        {sim::ltoDrive(6, sim::LtoForm::GenNaming, sim::Transport::FibreChannel),
         "Fibre",
         {36, 0x80, 0x83}},
        {sim::ltoDrive(4, sim::LtoForm::FullHeight, sim::Transport::Parallel), "SCSI", {36, 0x80}},
        {sim::enterpriseDrive("R53"), "Fibre", {36, 0x80, 0x83}},
        {sim::mediumChanger(sim::Transport::Sas), "N/A", {36, 0x80}},
        {sim::mediumChanger(sim::Transport::Parallel), "SCSI", {36, 0x80}},
    };
    for (const Case& c : cases) {
        sim::Machine::instance().reset();
        target = ScsiTarget();
        open(c.identity);
        ASSERT_EQ(target.retrieveInitialInquiryData(), RC_CMD_OK);
        EXPECT_STREQ(target.getInterfaceType(), c.interface) << c.identity.product;
        EXPECT_EQ(sentPages(), c.pages) << c.identity.product;
        target.closeDevice();
    }
}

TEST_F(InitialInquiry, ParallelBitOfByteSixEndsTheDetection) {
    sim::UnitIdentity identity = sim::ltoDrive(5);
    // This bit decides for "SCSI" at once, so neither the 96 byte inquiry nor page 0x83 is sent.
    identity.byte6 = 0x01;
    open(identity);
    ASSERT_EQ(target.retrieveInitialInquiryData(), RC_CMD_OK);
    EXPECT_STREQ(target.getInterfaceType(), "SCSI");
    EXPECT_EQ(sentPages(), (std::vector<std::uint8_t>{36, 0x80}));
}

TEST_F(InitialInquiry, DiskGetsNoSerialNumberAndNoInterface) {
    // Device type 0 is neither a tape drive nor a changer, so the sequence ends after the standard
    // inquiry.
    open(sim::UnitIdentity{0x00});
    ASSERT_EQ(target.retrieveInitialInquiryData(), RC_CMD_OK);
    EXPECT_STREQ(target.getSerialNumber(), "");
    EXPECT_STREQ(target.getInterfaceType(), "N/A");
    EXPECT_EQ(sentPages(), (std::vector<std::uint8_t>{36}));
}

TEST_F(InitialInquiry, SasByPageLengthWithAnotherProtocol) {
    open(sim::ltoDrive(7, sim::LtoForm::GenNaming, sim::Transport::FibreChannel));
    // The page length 0x52 (82) excludes the four header bytes, hence the 4 added to the size. The
    // first descriptor starts at byte 4 with its length in byte 7, so 8 data bytes put the second
    // one at 4 + 4 + 8 = 16. Its protocol digit is 9 where SAS has 6, so only the page length can
    // lead to "SAS".
    std::vector<std::uint8_t> page(0x52 + 4, 0);
    page[1] = 0x83;
    page[3] = 0x52;
    page[7] = 8;
    page[16] = 0x91;
    unit->setVpdPage(0x83, page);
    ASSERT_EQ(target.retrieveInitialInquiryData(), RC_CMD_OK);
    EXPECT_STREQ(target.getInterfaceType(), "SAS");
}

TEST_F(InitialInquiry, FailedDeviceIdentificationFallsBackToTheHint) {
    // The two forms differ in the hint. For FullHeight the 96 byte inquiry has already pointed to
    // SAS. For GenNaming that inquiry is not sent, so without page 0x83 the result is "Fibre" even
    // though this drive is a SAS one.
    for (sim::LtoForm form : {sim::LtoForm::FullHeight, sim::LtoForm::GenNaming}) {
        sim::Machine::instance().reset();
        target = ScsiTarget();
        open(sim::ltoDrive(7, form, sim::Transport::Sas));
        unit->removeVpdPage(0x83);
        ASSERT_EQ(target.retrieveInitialInquiryData(), RC_CMD_OK);
        EXPECT_STREQ(target.getInterfaceType(), form == sim::LtoForm::FullHeight ? "SAS" : "Fibre");
        target.closeDevice();
    }
}

TEST_F(InitialInquiry, SerialNumberLengthIsBoundedByTheAnswer) {
    // The page always carries 40 characters and only the declared length changes. With 40 the
    // serial number stops after the 26 that the answer brought, with 10 the surplus characters are
    // ignored, and 0 gives an empty text.
    struct Case {
        std::uint8_t pageLength;
        std::string expected;
    } cases[] = {
        {40, "ABCDEFGHIJKLMNOPQRSTUVWXYZ"},
        {10, "ABCDEFGHIJ"},
        {0, ""},
    };
    for (const Case& c : cases) {
        sim::Machine::instance().reset();
        target = ScsiTarget();
        open(sim::ltoDrive(5));
        std::vector<std::uint8_t> page{0x01, 0x80, 0x00, c.pageLength};
        std::string letters = "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789abcd";
        page.insert(page.end(), letters.begin(), letters.end());
        unit->setVpdPage(0x80, page);
        ASSERT_EQ(target.retrieveInitialInquiryData(), RC_CMD_OK);
        EXPECT_EQ(target.getSerialNumber(), c.expected) << int(c.pageLength);
        target.closeDevice();
    }
}

TEST_F(InitialInquiry, DumpsShowWhatTheDriveReturnedNotTheWholeAllocation) {
    open(sim::ltoDrive(5));
    // Four header bytes and six characters make the 10 bytes that the dump must report, however
    // much room the command had reserved.
    unit->setVpdPage(0x80, {0x01, 0x80, 0x00, 0x06, 'A', 'B', 'C', 'D', 'E', 'F'});
    auto lines =
        zektest::debugLogOf([&] { ASSERT_EQ(target.retrieveInitialInquiryData(), RC_CMD_OK); });
    for (const char* line : {"SCSI0005B Standard Inquiry Page 0x00 (36 bytes):",
                             "SCSI0005B Inquiry Data 0x80 (10 bytes):"})
        EXPECT_NE(std::find(lines.begin(), lines.end(), line), lines.end()) << line;
}

TEST_F(InitialInquiry, FailedSerialNumberPageLeavesItEmpty) {
    open(sim::ltoDrive(5));
    unit->removeVpdPage(0x80);
    // A missing serial number page does not fail the sequence; only the field stays empty.
    ASSERT_EQ(target.retrieveInitialInquiryData(), RC_CMD_OK);
    EXPECT_STREQ(target.getSerialNumber(), "");
}

TEST_F(InitialInquiry, VendorEndsAtItsFirstNul) {
    open(sim::ltoDrive(5));
    std::vector<std::uint8_t> data = unit->inquiryData();
    // Overwrites the vendor field, bytes 8 to 15. The size is given because the text holds a NUL;
    // F is no octal digit, so the escape ends before it and exactly eight characters are copied.
    std::memcpy(&data[8], "ABCD\0FGH", 8);
    unit->setStandardInquiry(data);
    ASSERT_EQ(target.retrieveInitialInquiryData(), RC_CMD_OK);
    EXPECT_STREQ(target.getVendorName(), "ABCD");
}

TEST_F(InitialInquiry, StandardInquiryIsTriedTwice) {
    open(sim::ltoDrive(5));
    // With its count left alone the fault hits one inquiry, and the second try succeeds.
    sim::UnitFault busy;
    busy.opcode = 0x12;
    busy.status = sim::kStatusBusy;
    unit->addFault(busy);
    EXPECT_EQ(target.retrieveInitialInquiryData(), RC_CMD_OK);
    EXPECT_TRUE(target.isOpened());

    sim::Machine::instance().reset();
    target = ScsiTarget();
    open(sim::ltoDrive(5));
    // Now both tries meet the busy status. The call fails, and it also closes the device and
    // leaves the inquiry data marked as not valid.
    busy.times = 2;
    unit->addFault(busy);
    CaptureStdout out;
    logger->setLogLevel(LOG_LEVEL_DEBUG);
    EXPECT_EQ(target.retrieveInitialInquiryData(), RC_CMD_ERROR);
    logger->setLogLevel(LOG_LEVEL_OFF);
    EXPECT_FALSE(target.isOpened());
    EXPECT_FALSE(target.isInquiryDataValid());
    auto lines = withoutTimes(out.lines());
    EXPECT_NE(std::find(lines.begin(), lines.end(),
                        "SCSI0005D ScsiTarget::open Inquiry cmd failed: (0-1-0)"),
              lines.end());
}

// The interface decoder over device identification data of every length up to the full page.
TEST(DeviceIdentificationDecoder, ReadsOnlyInsideTheAnswer) {
    std::vector<std::uint8_t> page = sim::deviceIdentificationPage(sim::ltoDrive(7));
    for (unsigned short length = 0; length <= 100; ++length) {
        ScsiCmdInquiry cmd(0x83, true, length);
        // The smaller of both sizes is copied, so neither the page nor a shorter command buffer is
        // overrun.
        std::copy_n(page.data(), std::min<std::size_t>(length, page.size()), cmd.getIoData());
        std::string found = zek::interfaceFromDeviceIdentification(cmd, false);
        // The second descriptor starts at byte 16, which is present only from length 17 on.
        // Shorter answers fall back to the hint, and false means "Fibre".
        EXPECT_EQ(found, length > 16 ? "SAS" : "Fibre") << length;
    }
}

TEST(DeviceIdentificationDecoder, OneDescriptorFallsBackToTheHint) {
    ScsiCmdInquiry cmd(0x83, true, 100);
    // Page length 12 covers one descriptor, 4 header and 8 data bytes. Although its first byte
    // looks like SAS, the first descriptor does not decide, so the result follows the hint alone.
    std::uint8_t page[] = {0x01, 0x83, 0x00, 0x0C, 0x61, 0x93, 0x00, 0x08,
                           0x61, 0x93, 0,    8,    1,    2,    3,    4};
    std::memcpy(cmd.getIoData(), page, sizeof page);
    EXPECT_EQ(zek::interfaceFromDeviceIdentification(cmd, false), "Fibre");
    EXPECT_EQ(zek::interfaceFromDeviceIdentification(cmd, true), "SAS");
}

// The second descriptor is read when the page holds more than its four header bytes after the
// first descriptor.
TEST(DeviceIdentificationDecoder, SecondDescriptorCountsWithMoreThanItsHeader) {
    // The first descriptor takes 4 + 8 = 12 bytes of the page. Length 12 therefore ends with it
    // and gives the hint, while 13 already includes byte 16, the first of the second descriptor,
    // whose 0x61 means SAS.
    struct Case {
        std::uint8_t pageLength;
        const char* found;
    } cases[] = {{8 + 4, "Fibre"}, {8 + 5, "SAS"}, {8 + 6, "SAS"}};
    for (const Case& c : cases) {
        ScsiCmdInquiry cmd(0x83, true, 100);
        std::uint8_t page[] = {
            0x01, 0x83, 0x00, c.pageLength, 0x61, 0x93, 0x00, 0x08, 1, 2, 3, 4, 5,
            6,    7,    8,    0x61,         0x93, 0x00, 0x08};
        std::memcpy(cmd.getIoData(), page, sizeof page);
        EXPECT_EQ(zek::interfaceFromDeviceIdentification(cmd, false), c.found) << int(c.pageLength);
    }
}

TEST(DeviceIdentificationDecoder, SecondDescriptorBeyondTheAnswerIsNotSas) {
    ScsiCmdInquiry cmd(0x83, true, 100);
    // The first descriptor claims 0xE0 (224) bytes, so the second would start at 8 + 224 = 232,
    // far outside the 100 byte answer. It must not be read, and the hint decides.
    cmd.getIoData()[3] = 0xF0;
    cmd.getIoData()[7] = 0xE0;
    EXPECT_EQ(zek::interfaceFromDeviceIdentification(cmd, false), "Fibre");
    // With page length 0x52 the result is "SAS" although no protocol byte was set.
    cmd.getIoData()[3] = 0x52;
    cmd.getIoData()[7] = 0x40;
    EXPECT_EQ(zek::interfaceFromDeviceIdentification(cmd, false), "SAS");
}

TEST(SerialNumberDecoder, SweepsLengths) {
    std::vector<std::uint8_t> page = sim::serialNumberPage(1, "0123456789ABCDEFGHIJKLMNOPQRSTUV");
    for (unsigned short length = 0; length <= 40; ++length) {
        ScsiCmdInquiry cmd(0x80, true, length);
        std::copy_n(page.data(), std::min<std::size_t>(length, page.size()), cmd.getIoData());
        std::string serial = zek::serialNumberFromPage(cmd);
        // Four bytes of each answer are header, so length 10 gives "012345" and lengths up to 4
        // give nothing. Above 36 the text stays at its 32 characters, since the page has no more.
        EXPECT_EQ(
            serial,
            std::string("0123456789ABCDEFGHIJKLMNOPQRSTUV").substr(0, length > 4 ? length - 4 : 0))
            << length;
    }
}

}  // namespace
