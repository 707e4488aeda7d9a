// A library whose READ ELEMENT STATUS answers are given byte for byte. Answers that lie about
// their lengths: the library operations and the drive mapping read nothing past what came back
// (the sanitizer build checks) and visit no descriptor more often than the answer holds it. And
// answers with alternate volume tags, which move the drives' device identifiers.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <initializer_list>
#include <memory>
#include <string>

#include "CaptureStdout.h"
#include "ChangerFixture.h"
#include "ElementStatusBuilder.h"
#include "changer/ChangerDriveMapping.h"
#include "changer/ChangerLibraryCommands.h"
#include "core/Bytes.h"
#include "scan/DeviceController.h"

namespace {

using zektest::DescriptorFields;
using zektest::PageLayout;

// Answers every READ ELEMENT STATUS with the same bytes, whatever it asks for.
class ScriptedChanger : public sim::MediumChanger {
  public:
    explicit ScriptedChanger(std::vector<std::uint8_t> answer) : answer_(std::move(answer)) {
        on(0xB8, [this](const sim::ScsiRequest& r) { return sim::dataIn(r, answer_); });
    }

  private:
    std::vector<std::uint8_t> answer_;
};

PageLayout drivePage(const std::string& serial) {
    PageLayout page;
    page.type = 4;
    page.identifiers = true;
    page.identifierField = 32;
    DescriptorFields d;
    d.address = 0x100;
    d.flags = 0x09;
    d.identifier = "ZEK     ZEKDRV-ULT8     " + serial;
    page.descriptors.push_back(d);
    return page;
}

struct LyingCase {
    const char* name;
    std::vector<std::uint8_t> answer;
    bool driveFound;
};

std::vector<LyingCase> lyingCases() {
    std::vector<LyingCase> cases;
    cases.push_back({"honest", zektest::reportBytes({drivePage("DRV001")}), true});

    std::vector<std::uint8_t> bytes = zektest::reportBytes({drivePage("DRV001")});
    zek::putBe24(&bytes[5], 0xFFFFFF);  // the report claims far more than it has
    zek::putBe24(&bytes[13], 0xFFFFFF);
    cases.push_back({"byte counts beyond the data", bytes, true});

    bytes = zektest::reportBytes({drivePage("DRV001")});
    zek::putBe16(&bytes[2], 1000);  // a thousand elements, one descriptor
    cases.push_back({"element count beyond the data", bytes, true});

    bytes = zektest::reportBytes({drivePage("DRV001")});
    zek::putBe16(&bytes[10], 0xFFFF);  // descriptor length beyond the data
    cases.push_back({"descriptor length beyond the data", bytes, false});

    bytes = zektest::reportBytes({drivePage("DRV001")});
    zek::putBe16(&bytes[10], 4);  // descriptors shorter than their fixed part
    cases.push_back({"descriptor length of four", bytes, true});

    bytes = zektest::reportBytes({drivePage("DRV001")});
    bytes[16 + 12 + 3] = 255;  // identifier length past the end
    bytes.resize(16 + 12 + 4 + 3);
    cases.push_back({"identifier cut after three bytes", bytes, false});

    bytes = zektest::reportBytes({drivePage("DRV001")});
    bytes.resize(16 + 6);
    cases.push_back({"descriptor cut in its fixed part", bytes, false});

    bytes = zektest::reportBytes({drivePage("DRV001")});
    bytes.resize(15);
    cases.push_back({"no page header", bytes, false});
    return cases;
}

class LyingChanger : public ::testing::Test {
  protected:
    // The changer at target 1, drive DRV001 at target 2 and drive DRV002 at target 3.
    void use(const std::vector<std::uint8_t>& answer) {
        sim::Machine::instance().reset();
        auto& port = sim::Machine::instance().addPort(0);
        port.addUnit(0, 1, 0, std::make_shared<ScriptedChanger>(answer));
        port.addUnit(0, 2, 0, std::make_shared<sim::SpcUnit>(zektest::driveIdentity("DRV001")));
        port.addUnit(0, 3, 0, std::make_shared<sim::SpcUnit>(zektest::driveIdentity("DRV002")));
    }

    // The drive mapping over the changer and the drives at the targets given.
    static std::vector<DriveMapping> mapDrives(std::initializer_list<unsigned long long> drives) {
        DeviceController devices;
        EXPECT_EQ(devices.addDevice(0, 1, 0, 0, ""), 0);
        for (unsigned long long target : drives)
            EXPECT_EQ(devices.addDevice(0, target, 0, 0, ""), 0);
        devices.closeHandleOfAllDevices();
        std::vector<DriveMapping> mapping;
        ChangerDriveMapping().getMapping(devices, mapping);
        devices.clearDeviceList();
        return mapping;
    }

    // Device objects aimed at the changer and the drive, the library operations over them, and
    // both closed again at the end.
    struct Library {
        Library() {
            zektest::ChangerFixture::aim(changer, 1, 0x08, "LIB");
            zektest::ChangerFixture::aim(drive, 2, 0x01, "DRV001");
        }
        ~Library() {
            changer.closeDevice();
            drive.closeDevice();
        }
        ScsiTarget changer, drive;
        ChangerLibraryCommands ops{&drive, &changer};
    };
};

TEST_F(LyingChanger, DriveElementSearch) {
    for (const LyingCase& c : lyingCases()) {
        use(c.answer);
        Library library;
        ChangerLibraryCommands& ops = library.ops;
        std::uint32_t address = 0;
        std::uint8_t full = 0;
        EXPECT_EQ(ops.getElementAddressOfDrive(0, address, full), c.driveFound) << c.name;
        if (c.driveFound) {
            EXPECT_EQ(address, 0x100u) << c.name;
        }
        std::vector<IOInventory*> inventory;
        ops.getIOInventory(&inventory, true);
        for (IOInventory* entry : inventory) delete entry;
        std::string tag;
        std::uint32_t source = 0;
        ops.getVolTagOfElementAddress(0x100, tag, source);
    }
}

TEST_F(LyingChanger, DriveMapping) {
    for (const LyingCase& c : lyingCases()) {
        use(c.answer);
        DeviceController devices;
        ASSERT_EQ(devices.addDevice(0, 1, 0, 0, ""), 0);
        ASSERT_EQ(devices.addDevice(0, 2, 0, 0, ""), 0);
        devices.closeHandleOfAllDevices();
        std::vector<DriveMapping> mapping;
        ChangerDriveMapping mapper;
        mapper.getMapping(devices, mapping);
        EXPECT_EQ(mapping.size(), c.driveFound ? 1u : 0u) << c.name;
        EXPECT_EQ(sim::Machine::instance().openHandleCount(), 0u) << c.name;  // closed as found
        devices.clearDeviceList();
    }
}

// A hex dump shows what the library returned, however many bytes its element status header
// claims: under a header claiming 3,551,552 bytes each dump covers only the bytes of the answer.
TEST_F(LyingChanger, HexDumpsCoverOnlyWhatTheLibraryReturned) {
    std::vector<std::uint8_t> answer = zektest::reportBytes({drivePage("DRV001")});
    zek::putBe24(&answer[5], 3551552);
    const struct {
        const char* name;
        std::function<void(ChangerLibraryCommands&)> run;
    } operations[] = {
        {"drive element",
         [](auto& ops) {
             std::uint32_t address = 0;
             std::uint8_t full = 0;
             EXPECT_TRUE(ops.getElementAddressOfDrive(0, address, full));
         }},
        {"transport element",
         [](auto& ops) {
             std::uint32_t address = 0;
             ops.getElementAddressOfChanger(0, address);
         }},
        {"I/O slot",
         [](auto& ops) {
             bool loaded = false;
             ops.isCartridgeInIO(0x100, loaded);
         }},
        {"volume tag",
         [](auto& ops) {
             std::string tag;
             std::uint32_t source = 0;
             ops.getVolTagOfElementAddress(0x100, tag, source);
         }},
        {"I/O inventory",
         [](auto& ops) {
             std::vector<IOInventory*> inventory;
             ops.getIOInventory(&inventory, true);
             for (IOInventory* entry : inventory) delete entry;
         }},
        {"drive mapping",
         [](auto&) {
             DeviceController devices;
             ASSERT_EQ(devices.addDevice(0, 1, 0, 0, ""), 0);
             ASSERT_EQ(devices.addDevice(0, 2, 0, 0, ""), 0);
             devices.closeHandleOfAllDevices();
             std::vector<DriveMapping> mapping;
             ChangerDriveMapping().getMapping(devices, mapping);
             EXPECT_EQ(mapping.size(), 1u);
             devices.clearDeviceList();
         }},
    };
    for (const auto& operation : operations) {
        SCOPED_TRACE(operation.name);
        use(answer);
        Library library;
        std::vector<std::string> lines = zektest::debugLogOf([&] { operation.run(library.ops); });
        int dumps = 0;
        for (const std::string& line : lines) {
            std::size_t open = line.rfind(" (");
            if (line.rfind("CLCO0000B ", 0) != 0 || open == std::string::npos) continue;
            ++dumps;
            EXPECT_LE(std::stoul(line.substr(open + 2)), answer.size()) << line;
        }
        EXPECT_GT(dumps, 0);
        EXPECT_LT(lines.size(), 1000u);
    }
}

std::size_t linesWith(const std::vector<std::string>& lines, const std::string& text) {
    return std::size_t(std::count_if(lines.begin(), lines.end(), [&](const std::string& line) {
        return line.find(text) != std::string::npos;
    }));
}

// One descriptor that names no drive of the machine, under a header counting 60,160 elements:
// whatever the descriptor length, 0 included, the drive search and the drive mapping visit no
// more descriptors than the answer of a few dozen bytes holds.
TEST_F(LyingChanger, NoWalkVisitsMoreDescriptorsThanTheAnswerHolds) {
    const std::uint16_t lengths[] = {0, 1, 4, 12, 48, 0xFFFF};
    const struct {
        const char* name;
        const char* visitLine;  // written once for each descriptor visited
        std::size_t walks;      // READ ELEMENT STATUS answers walked
        std::function<void(ChangerLibraryCommands&)> run;
    } operations[] = {
        {"drive element", "compareDeviceInquiry: Inquiry to compare", 1,
         [](auto& ops) {
             std::uint32_t address = 0;
             std::uint8_t full = 0;
             EXPECT_FALSE(ops.getElementAddressOfDrive(0, address, full));
         }},
        {"drive mapping", "compareDeviceInquiry: Inquiry to compare", 1,
         [](auto&) { EXPECT_TRUE(mapDrives({2}).empty()); }},
        {"I/O inventory", "- ea:", 2,  // the station, then the storage slots
         [](auto& ops) {
             std::vector<IOInventory*> inventory;
             ops.getIOInventory(&inventory, true);
             for (IOInventory* entry : inventory) delete entry;
         }},
    };
    for (std::uint16_t length : lengths) {
        std::vector<std::uint8_t> answer = zektest::reportBytes({drivePage("OTHER1")});
        zek::putBe16(&answer[2], 60160);
        zek::putBe16(&answer[10], length);
        std::size_t descriptorBytes = answer.size() - 16;
        std::size_t held = length == 0 ? 0 : descriptorBytes / length;
        for (const auto& operation : operations) {
            SCOPED_TRACE(std::string(operation.name) + ", descriptor length " +
                         std::to_string(length));
            use(answer);
            Library library;
            std::vector<std::string> lines =
                zektest::debugLogOf([&] { operation.run(library.ops); });
            EXPECT_LE(linesWith(lines, operation.visitLine), operation.walks * held);
            EXPECT_LT(lines.size(), 1000u);
        }
    }
}

// The device identifier block of a drive element follows every volume tag the page announces:
// read at byte 48 (or 12) by the primary tag alone, the alternate tag field below would be
// taken for the block and name the other drive.
TEST_F(LyingChanger, TheDriveIdentifierFollowsBothVolumeTags) {
    const struct {
        bool primary;
        bool alternate;
    } pages[] = {{true, true}, {false, true}};
    for (const auto& tags : pages) {
        SCOPED_TRACE(std::to_string(tags.primary) + std::to_string(tags.alternate));
        PageLayout page = drivePage("DRV001");
        page.primaryTags = tags.primary;
        page.alternateTags = tags.alternate;
        page.descriptors[0].volumeTag = "TAPE01L8";
        page.descriptors[0].alternateTag =
            std::string("\x02\x01\x00\x1E", 4) + "ZEK     ZEKDRV-ULT8     DRV002";
        use(zektest::reportBytes({page}));

        Library library;
        std::uint32_t address = 0;
        std::uint8_t full = 0;
        EXPECT_TRUE(library.ops.getElementAddressOfDrive(0, address, full));
        EXPECT_EQ(address, 0x100u);
        ScsiTarget other;
        zektest::ChangerFixture::aim(other, 3, 0x01, "DRV002");
        ChangerLibraryCommands otherOps(&other, &library.changer);
        EXPECT_FALSE(otherOps.getElementAddressOfDrive(0, address, full));
        other.closeDevice();

        std::vector<DriveMapping> mapping = mapDrives({2, 3});
        ASSERT_EQ(mapping.size(), 1u);
        EXPECT_EQ(mapping[0].DriveSerialNumber, "DRV001");
    }
}

}  // namespace
