#include <gtest/gtest.h>

#include <sstream>

#include "core/Bytes.h"
#include "sim/Machine.h"
#include "sim/MachineDescription.h"
#include "sim/Models.h"
#include "sim/TapeDrive.h"
#include "sim/TapeVpd.h"
#include "update/ProductKeyChecks.h"
#include "update/VpdRecords.h"

namespace {

// What the library concludes from the image the simulated drive keeps.
bool libraryReadsReady(const std::string& model, std::vector<std::uint8_t> image) {
    const auto* entry = zek::findAutomationReadyModel(model);
    if (entry == nullptr) return false;
    if (entry->flagOffset != zek::kLookUpLibFeature)
        return zek::isAutomationFlagClear(image.data(), std::uint32_t(image.size()),
                                          entry->flagOffset);
    win::ULONG value = 0;
    return getVPDEntryAsULong(image.data(), std::uint32_t(image.size()), "lib_feature", value) &&
           (value & 0x10000000) == 0;
}

TEST(TapeVpd, EveryFamilyKeepsItsFlagWhereTheLibraryLooks) {
    const char* models[] = {"ZT-FQ1", "ZT-FQ2", "ZT-FQ3", "ZU-KX3", "ZT-FQ4",
                            "ZU-KX4", "ZT-FQ5", "ZU-KX5", "ZT-FQ6", "ZU-KX6",
                            "ZT-FQ7", "ZU-KX7", "ZT-FQ8", "ZU-KX8", "6618R52"};
    for (const char* model : models) {
        auto layout = sim::vpdLayoutFor(model);
        ASSERT_TRUE(layout) << model;
        const auto* libraryLayout = zek::findAutomationReadyModel(model);
        ASSERT_NE(libraryLayout, nullptr) << model;
        EXPECT_EQ(layout->bufferId, libraryLayout->bufferId) << model;
        EXPECT_TRUE(libraryReadsReady(model, sim::vpdImage(*layout, true))) << model;
        EXPECT_FALSE(libraryReadsReady(model, sim::vpdImage(*layout, false))) << model;
    }
    EXPECT_FALSE(sim::vpdLayoutFor("ZU-TD9"));
}

TEST(TapeVpd, RawImageChangesOnlyTheFlagBit) {
    auto ready = sim::rawVpdImage(0x200, 0x1D7, true);
    auto notReady = sim::rawVpdImage(0x200, 0x1D7, false);
    ASSERT_EQ(ready.size(), 0x200u);
    for (std::size_t i = 0; i < ready.size(); ++i)
        EXPECT_EQ(ready[i] ^ notReady[i], i == 0x1D7 ? 0x08 : 0x00) << i;
}

TEST(TapeVpd, DescriptorAndFirmwareDesignationPage) {
    EXPECT_EQ(sim::readBufferDescriptor(0x012345),
              (std::vector<std::uint8_t>{0x00, 0x01, 0x23, 0x45}));
    auto page = sim::firmwareDesignationPage(0x01, 0xA1700D76, "B170");
    ASSERT_EQ(page.size(), 43u);
    EXPECT_EQ(page[1], 0x03);
    EXPECT_EQ(page[3], 39);
    EXPECT_EQ(zek::getBe32(page.data() + 8), 0xA1700D76u);
}

}  // namespace

namespace {

using Bytes = std::vector<std::uint8_t>;

Bytes send(sim::ScsiUnit& unit, Bytes cdb, std::uint32_t length) {
    Bytes data(length, 0);
    sim::ScsiRequest request{std::move(cdb), sim::Direction::In, data.data(), length};
    sim::ScsiReply reply = unit.execute(request);
    EXPECT_EQ(reply.status, sim::kStatusGood);
    data.resize(reply.transferred);
    return data;
}

Bytes readBuffer(sim::ScsiUnit& unit, std::uint8_t mode, std::uint8_t id, std::uint32_t length) {
    Bytes cdb{0x3C, mode, id, 0, 0, 0, 0, 0, 0, 0};
    zek::putBe24(cdb.data() + 6, length);
    return send(unit, cdb, length);
}

TEST(TapeVpd, DriveAnswersItsFamilysBufferAndLoadIdNotReadyUntilToldSo) {
    struct Case {
        sim::UnitIdentity identity;
        std::uint8_t bufferId;
    } cases[] = {
        {sim::ltoDrive(5), 3},
        {sim::ltoDrive(7, sim::LtoForm::HalfHeight), 3},
        {sim::enterpriseDrive("R52"), 7},
    };
    for (auto& c : cases) {
        sim::TapeDrive drive(c.identity);
        Bytes descriptor = readBuffer(drive, 3, c.bufferId, 4);
        ASSERT_EQ(descriptor.size(), 4u) << c.identity.product;
        std::uint32_t capacity = zek::getBe24(descriptor.data() + 1);
        Bytes image = readBuffer(drive, 2, c.bufferId, capacity);
        EXPECT_EQ(image.size(), capacity) << c.identity.product;
        EXPECT_FALSE(libraryReadsReady(c.identity.product, image)) << c.identity.product;
        sim::giveTapeVpd(drive, true, sim::kFirstLoadId);
        EXPECT_TRUE(
            libraryReadsReady(c.identity.product, readBuffer(drive, 2, c.bufferId, capacity)))
            << c.identity.product;
        Bytes page = send(drive, {0x12, 0x01, 0x03, 0x00, 0x2B, 0x00}, 43);
        ASSERT_EQ(page.size(), 43u);
        EXPECT_EQ(zek::getBe32(page.data() + 8), sim::kFirstLoadId);
    }
}

TEST(TapeVpd, DescribedDrivesTakeTheirFlagAndLoadId) {
    std::istringstream description(
        "port 0\n"
        "unit 0 0 1 0 lto gen=4 automation=no loadid=0xA1700D76 name=late\n"
        "unit 0 0 2 0 lto gen=4 automation=yes name=early\n"
        "unit 0 0 3 0 lto gen=4 loadid=0xFFFFFFFF name=largest\n");
    auto result = sim::loadMachineDescription(description);
    ASSERT_TRUE(result.ok) << result.error;
    auto& late = *result.units.at("late");
    EXPECT_FALSE(libraryReadsReady("ZEKDRV-FQ4", readBuffer(late, 2, 3, 0x200)));
    EXPECT_EQ(zek::getBe32(send(late, {0x12, 0x01, 0x03, 0x00, 0x2B, 0x00}, 43).data() + 8),
              0xA1700D76u);
    EXPECT_TRUE(
        libraryReadsReady("ZEKDRV-FQ4", readBuffer(*result.units.at("early"), 2, 3, 0x200)));
    EXPECT_EQ(
        zek::getBe32(
            send(*result.units.at("largest"), {0x12, 0x01, 0x03, 0x00, 0x2B, 0x00}, 43).data() + 8),
        0xFFFFFFFFu);

    for (const char* wrong : {"automation=maybe", "loadid=0x100000000", "loadid=12x"}) {
        sim::Machine::instance().reset();
        std::istringstream bad(std::string("port 0\nunit 0 0 1 0 lto gen=4 ") + wrong + "\n");
        EXPECT_FALSE(sim::loadMachineDescription(bad).ok) << wrong;
    }
}

}  // namespace
