/*
 * Runs getProductString against a simulated tape drive and checks three outputs: the key text, the
 * SCSI commands sent and the debug log. A test attaches a unit, gives it buffer images or inquiry
 * pages, and then calls key(), which does the comparison of the returned pointer. The expected key
 * grows from vendor and model by suffixes for the interface, automation readiness and the second
 * load. The simulated machine, the logger and the two mode flags are shared by the whole program,
 * so loops reset the machine before they attach again.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "CaptureStdout.h"
#include "VpdTestUnit.h"
#include "core/Bytes.h"
#include "core/Logger.h"
#include "core/ScsiTarget.h"
#include "sim/Machine.h"
#include "sim/SpcUnit.h"
#include "sim/TapeVpd.h"
#include "update/ProcessObjects.h"
#include "update/ProductKey.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

// The defaults are padded with blanks to 8 and 16 characters, the widths of the inquiry fields.
// The expected keys hold them trimmed, as in "ZEK-ZT-FQ5:SAS".
struct DriveSetup {
    unsigned char type = 0x01;
    std::string vendor = "ZEK     ";
    std::string model = "ZT-FQ5          ";
};

class ProductKeyTest : public ::testing::Test {
  protected:
    // Both flags are globals that getProductString reads, so a value left by another test would
    // change the commands and the key.
    void SetUp() override {
        automationReadyMode = true;
        libraryMode = false;
    }
    void TearDown() override {
        target.closeDevice();
        automationReadyMode = true;
        libraryMode = false;
    }

    // A drive on port 0, target 1, opened the way the scan leaves its handle.
    zektest::VpdTestUnit& attach(const DriveSetup& setup = {}) {
        sim::UnitIdentity identity;
        identity.peripheralType = setup.type;
        identity.vendor = setup.vendor;
        identity.product = setup.model;
        unit = std::make_shared<zektest::VpdTestUnit>(identity);
        auto& machine = sim::Machine::instance();
        machine.addPort(0).addUnit(0, 1, 0, unit);
        std::uint32_t error = 0;
        // The target takes over the open handle; closeDevice in TearDown, or in a loop before the
        // next attach, gives it back.
        target.setDeviceHandle(machine.open("\\\\.\\scsi0:", error));
        target.setHostAdapterId(0);
        target.setBusNumber(0);
        target.setTargetId(1);
        target.setLun(0);
        target.setDeviceTyp(setup.type);
        target.setVendorName(setup.vendor.c_str());
        target.setModelName(setup.model.c_str());
        target.setInterfaceType("SAS");
        target.setSerialNumber("1013000123");
        return *unit;
    }

    // Needs attach first, since unit is null until then. The capacity is passed apart from the
    // image so that a drive can announce more bytes than it returns.
    void giveRawImage(std::uint8_t bufferId, Bytes image, std::uint32_t capacity) {
        unit->descriptors[bufferId] = sim::readBufferDescriptor(capacity);
        // The capacity stands in bytes 1 to 3 of the descriptor. With a nonzero byte 0, code that
        // took all four bytes as the length would ask for far too much.
        unit->descriptors[bufferId][0] = 0x04;  // an offset boundary beside the capacity
        unit->images[bufferId] = std::move(image);
    }
    void giveLibFeature(std::uint8_t bufferId, std::uint32_t value) {
        Bytes number(4);
        // The record holds the number with its high byte first: 0x10000000 is stored as 10 00 00
        // 00.
        zek::putBe32(number.data(), value);
        Bytes image =
            sim::vpdRecordImage({{"drive_type", {'L', 'T', 'O'}}, {"lib_feature", number}});
        giveRawImage(bufferId, image, std::uint32_t(image.size()));
    }
    void giveLoadId(std::uint32_t loadId) {
        unit->setVpdPage(0x03, sim::firmwareDesignationPage(0x01, loadId, "B170"));
    }

    std::string key() {
        // The old content shows that the key replaces the text and is not appended to it. The
        // returned pointer has to be the string's own buffer, so it lives no longer than the
        // string.
        std::string text = "stale";
        const char* returned = getProductString(&target, text);
        EXPECT_EQ(returned, text.c_str());
        return text;
    }
    // The text lines of the log, without time stamps and without the hex dumps.
    std::vector<std::string> logOf(const zektest::CaptureStdout& out) {
        // A line starts with a four-letter module, four digits and a level letter, so index 8 is
        // the level: D for text, B for a dump. The size test comes first and keeps the index in
        // range.
        std::vector<std::string> lines;
        for (const auto& line : zektest::withoutTimes(out.lines()))
            if (line.size() > 9 && line[8] == 'D') lines.push_back(line);
        return lines;
    }
    std::vector<Bytes> cdbs() {
        std::vector<Bytes> result;
        for (const auto& record : sim::Machine::instance().passThroughs())
            result.push_back(record.cdb);
        return result;
    }

    ScsiTarget target;
    // Shared with the simulated machine, so pages and images set after attach are what the next
    // command returns.
    std::shared_ptr<zektest::VpdTestUnit> unit;
};

// READ BUFFER in mode 3 for buffer 3, asking for the 4-byte descriptor.
const Bytes kDescriptorCdb3 = {0x3C, 0x03, 0x03, 0, 0, 0, 0, 0, 0x04, 0};
// INQUIRY for vital product data page 03h with an allocation length of 0x2B, which is 43 bytes.
const Bytes kPage3Cdb = {0x12, 0x01, 0x03, 0x00, 0x2B, 0x00};

TEST_F(ProductKeyTest, NonTapeDevicesGetVendorDashModelAndNoCommand) {
    // 0x81 has the tape type in its low five bits but a nonzero qualifier above them. It must
    // count as no tape, so the whole byte decides.
    for (unsigned char type : {0x08, 0x00, 0x81}) {
        sim::Machine::instance().reset();
        target.closeDevice();
        attach({type, " ZEK\t", "LIBRARY-L9 \r\n"});
        EXPECT_EQ(key(), "ZEK-LIBRARY-L9") << int(type);
        EXPECT_TRUE(cdbs().empty()) << int(type);
    }
}

TEST_F(ProductKeyTest, RawFlagByteDecidesAutomationReady) {
    for (bool ready : {true, false}) {
        sim::Machine::instance().reset();
        target.closeDevice();
        attach();
        giveRawImage(3, sim::rawVpdImage(0x200, 0x1D7, ready), 0x200);
        EXPECT_EQ(key(), ready ? "ZEK-ZT-FQ5:SAS:AutomationReady" : "ZEK-ZT-FQ5:SAS");
        // The second command asks for the announced 0x200 bytes, seen as 00 02 00 in bytes 6 to 8.
        // Page 03h follows whether or not the drive is ready.
        EXPECT_EQ(cdbs(), (std::vector<Bytes>{kDescriptorCdb3,
                                              {0x3C, 0x02, 0x03, 0, 0, 0, 0x00, 0x02, 0x00, 0},
                                              kPage3Cdb}));
    }
}

TEST_F(ProductKeyTest, LogLinesAndDumpsOfOneDrive) {
    attach({0x01, "ZEK", "ZT-FQ3"});
    giveRawImage(3, sim::rawVpdImage(0x200, 0x193, true), 0x200);
    giveLoadId(0xA1700D76);
    zektest::CaptureStdout out;
    logger->setLogLevel(LOG_LEVEL_DEBUG);
    EXPECT_EQ(key(), "ZEK-ZT-FQ3:SAS:AutomationReady:v2");
    std::vector<std::string> main;
    for (const auto& line : zektest::withoutTimes(out.lines()))
        if (line.rfind("MAIN", 0) == 0) main.push_back(line);
    // The exact list also fixes the order of the steps. All 512 bytes are requested but the dump
    // shows just 64, and the load id A1700D76 is the lowest that gives ":v2".
    EXPECT_EQ(main, (std::vector<std::string>{
                        "MAIN0000D BufferLength 512",
                        "MAIN0000B AutomationReady Check (64 bytes):",
                        "MAIN0000B Inquiry Page 0x3 (43 bytes):",
                        "MAIN0000D Inquiry Page 0x3 Load ID A1700D76",
                        "MAIN0000D Productstring is <ZEK-ZT-FQ3:SAS:AutomationReady:v2>",
                    }));
}

TEST_F(ProductKeyTest, LoadIdPageDumpShowsWhatTheDriveReturned) {
    attach({0x01, "ZEK", "ZT-FQ3"});
    // A 4-byte header and 8 bytes of load ids make 12, so the dump has to give the returned length
    // and not the 43 bytes requested.
    unit->setVpdPage(0x03,
                     {0x01, 0x03, 0x00, 0x08, 0xA1, 0x70, 0x0D, 0x76, 0xA1, 0x70, 0x0D, 0x76});
    auto lines = zektest::debugLogOf([&] { key(); });
    EXPECT_NE(std::find(lines.begin(), lines.end(), "MAIN0000B Inquiry Page 0x3 (12 bytes):"),
              lines.end());
}

TEST_F(ProductKeyTest, NoReadBufferWhileTheCheckIsOff) {
    attach();
    // The image would earn the suffix if it were read, so the plain key shows that the flag alone
    // stops the check.
    giveRawImage(3, sim::rawVpdImage(0x200, 0x1D7, true), 0x200);
    automationReadyMode = false;
    EXPECT_EQ(key(), "ZEK-ZT-FQ5:SAS");
    EXPECT_EQ(cdbs(), (std::vector<Bytes>{kPage3Cdb}));
}

TEST_F(ProductKeyTest, ModelsWithoutATableEntrySkipTheCheck) {
    attach({0x01, "ZEK", "ZT-TD9"});
    EXPECT_EQ(key(), "ZEK-ZT-TD9:SAS");
    EXPECT_EQ(cdbs(), (std::vector<Bytes>{kPage3Cdb}));
}

// Bit 28 of the value speaks against automation readiness. 0x0FFFFFFF and 0xEFFFFFFF set every
// other bit between them and still mask to 0, so no other bit takes part. The log prints the value
// as signed, hence -268435457 for 0xEFFFFFFF. The R52 model also shows that the buffer id depends
// on the model: 7 here, but 3 for the plain ZT-FQ5.
TEST_F(ProductKeyTest, LibFeatureRecordDecidesAutomationReady) {
    struct Case {
        const char* model;
        std::uint8_t bufferId;
        std::uint32_t value;
        const char* key;
        std::vector<std::string> log;
    } cases[] = {
        {"ZT-FQ7",
         3,
         0x0FFFFFFF,
         "ZEK-ZT-FQ7:SAS:AutomationReady",
         {"MAIN0000D ::getVPDEntryAsUlong returned: 268435455",
          "MAIN0000D ::getVPDEntryAsUlong masked: 0"}},
        {"ZT-FQ7",
         3,
         0x10000000,
         "ZEK-ZT-FQ7:SAS",
         {"MAIN0000D ::getVPDEntryAsUlong returned: 268435456"}},
        {"ZT-FQ5 R52",
         7,
         0xEFFFFFFF,
         "ZEK-ZT-FQ5 R52:SAS:AutomationReady",
         {"MAIN0000D ::getVPDEntryAsUlong returned: -268435457",
          "MAIN0000D ::getVPDEntryAsUlong masked: 0"}},
    };
    for (const auto& c : cases) {
        sim::Machine::instance().reset();
        target.closeDevice();
        attach({0x01, "ZEK", c.model});
        giveLibFeature(c.bufferId, c.value);
        zektest::CaptureStdout out;
        logger->setLogLevel(LOG_LEVEL_DEBUG);
        EXPECT_EQ(key(), c.key) << c.model;
        std::vector<std::string> lines;
        for (const auto& line : logOf(out))
            if (line.find("::getVPDEntryAsUlong") != std::string::npos) lines.push_back(line);
        EXPECT_EQ(lines, c.log) << c.model;
        // Stops the test before the two indexed reads below if fewer commands were sent.
        ASSERT_GE(cdbs().size(), 2u);
        EXPECT_EQ(cdbs()[0][2], c.bufferId);
        EXPECT_EQ(cdbs()[1][2], c.bufferId);
        logger->setLogLevel(LOG_LEVEL_OFF);
    }
}

TEST_F(ProductKeyTest, FailedStepsLeaveOutTheSuffix) {
    struct Case {
        const char* what;
        bool descriptor;
        std::uint32_t capacity;
        bool image;
        const char* line;  // the line the failure writes, if any
    } cases[] = {
        {"descriptor refused", false, 0, false, nullptr},
        {"capacity 0", true, 0, false, "MAIN0000D Buff descriptor Check fails"},
        {"data refused", true, 0x200, false, "MAIN0000D AutomationReady Check fails"},
    };
    for (const auto& c : cases) {
        sim::Machine::instance().reset();
        target.closeDevice();
        attach();
        // No case stores an image, so a READ BUFFER for data is refused even when the descriptor
        // is good.
        if (c.descriptor) unit->descriptors[3] = sim::readBufferDescriptor(c.capacity);
        zektest::CaptureStdout out;
        logger->setLogLevel(LOG_LEVEL_DEBUG);
        EXPECT_EQ(key(), "ZEK-ZT-FQ5:SAS") << c.what;
        auto lines = logOf(out);
        std::vector<std::string> checkLines;
        for (const auto& line : lines)
            if (line.find("Check fails") != std::string::npos ||
                line.find("BufferLength") != std::string::npos)
                checkLines.push_back(line);
        std::vector<std::string> expected;
        // The length is logged as soon as a descriptor arrives, even when it is 0, and the failure
        // line comes after it. A refused descriptor writes neither.
        if (c.descriptor)
            expected.push_back("MAIN0000D BufferLength " + std::to_string(c.capacity));
        if (c.line) expected.push_back(c.line);
        EXPECT_EQ(checkLines, expected) << c.what;
        logger->setLogLevel(LOG_LEVEL_OFF);
    }
}

// A drive that announces more than it returns: the flag byte it did not send is not read as a
// zero byte, so no automation-ready mark is made up.
TEST_F(ProductKeyTest, FlagBeyondTheReturnedDataIsNotRead) {
    attach();
    Bytes image = sim::rawVpdImage(0x200, 0x1D7, true);
    // The flag sits at offset 0x1D7, or 471, while the drive now returns 256 of the 512 bytes it
    // announces.
    image.resize(0x100);
    giveRawImage(3, image, 0x200);
    EXPECT_EQ(key(), "ZEK-ZT-FQ5:SAS");

    sim::Machine::instance().reset();
    target.closeDevice();
    attach();
    giveRawImage(3, Bytes{0x00, 0x00}, 0x200);
    unit->descriptors[3] = {0x00, 0x00};  // a descriptor cut short has no capacity
    EXPECT_EQ(key(), "ZEK-ZT-FQ5:SAS");
    EXPECT_EQ(cdbs().size(), 2u);  // descriptor, then page 03h
}

// The mark needs both a fitting model and a load id at or above 0xA1700D76: one less gives none,
// and ZT-FQ5 gets none even with the highest id.
TEST_F(ProductKeyTest, SecondLoadMark) {
    struct Case {
        const char* model;
        std::uint32_t loadId;
        bool v2;
    } cases[] = {
        {"ZT-FQ3", 0xA1700D75, false},
        {"ZT-FQ3", 0xA1700D76, true},
        {"ZT-KX4", 0xFFFFFFFF, true},
        {"ZT-FQ5", 0xFFFFFFFF, false},
    };
    for (const auto& c : cases) {
        sim::Machine::instance().reset();
        target.closeDevice();
        attach({0x01, "ZEK", c.model});
        giveLoadId(c.loadId);
        // With the check off, no buffer image is needed and the load mark is the only suffix that
        // can follow the interface.
        automationReadyMode = false;
        EXPECT_EQ(key(), std::string("ZEK-") + c.model + ":SAS" + (c.v2 ? ":v2" : ""))
            << c.model << c.loadId;
    }
}

TEST_F(ProductKeyTest, ShortFirmwareDesignationPageHasNoLoadId) {
    attach({0x01, "ZEK", "ZT-FQ3"});
    automationReadyMode = false;
    // The load id ends at byte 12: a page one byte shorter has none.
    for (std::size_t length : {10u, 11u, 12u}) {
        // The id is all ones so that missing bytes read as zero would still pass the threshold: a
        // page of 10 bytes would give 0xFFFF0000 and a false ":v2".
        Bytes page = sim::firmwareDesignationPage(0x01, 0xFFFFFFFF, "B170");
        page.resize(length);
        unit->setVpdPage(0x03, page);
        zektest::CaptureStdout out;
        logger->setLogLevel(LOG_LEVEL_DEBUG);
        EXPECT_EQ(key(), length >= 12 ? "ZEK-ZT-FQ3:SAS:v2" : "ZEK-ZT-FQ3:SAS") << length;
        bool logged = false;
        for (const auto& line : logOf(out))
            logged = logged || line.find("Load ID") != std::string::npos;
        EXPECT_EQ(logged, length >= 12) << length;
    }
}

TEST_F(ProductKeyTest, LibraryModeWithoutChangersAddsNoMark) {
    attach();
    giveRawImage(3, sim::rawVpdImage(0x200, 0x1D7, true), 0x200);
    // No changer is attached, so the drive map stays empty and the key gets no library suffix. The
    // target must still be open afterwards.
    libraryMode = true;
    zektest::CaptureStdout out;
    logger->setLogLevel(LOG_LEVEL_DEBUG);
    EXPECT_EQ(key(), "ZEK-ZT-FQ5:SAS:AutomationReady");
    auto lines = logOf(out);
    EXPECT_NE(std::find(lines.begin(), lines.end(), "MAIN0000D Drive/Libray Map contains 0 "),
              lines.end());
    EXPECT_TRUE(target.isOpened());
    EXPECT_EQ(cdbs().back(), kPage3Cdb);
}

TEST_F(ProductKeyTest, DeviceThatCannotBeOpenedKeepsItsStoredStrings) {
    attach();
    giveRawImage(3, sim::rawVpdImage(0x200, 0x1D7, true), 0x200);
    // The target is closed and then pointed at a missing port, so it cannot be opened again. The
    // key comes from the strings stored by attach, without the suffix the image would have given.
    target.closeDevice();
    target.setHostAdapterId(5);  // no such port
    EXPECT_EQ(key(), "ZEK-ZT-FQ5:SAS");
    EXPECT_FALSE(target.isOpened());
    EXPECT_TRUE(cdbs().empty());
}

}  // namespace
