#include <gtest/gtest.h>

#include "core/Bytes.h"
#include "sim/TapeVpd.h"
#include "update/ProductKeyChecks.h"
#include "update/VpdRecords.h"

namespace {

// What the library concludes from the image the simulated drive keeps.
bool libraryReadsReady(const std::string& model, std::vector<std::uint8_t> image) {
    const auto* entry = zek::findAutomationReadyModel(model);
    if (entry == nullptr) return false;
    if (entry->flagOffset != zek::kLookUpLibFeature)
        return zek::isAutomationFlagClear(image.data(), std::uint32_t(image.size()), entry->flagOffset);
    std::uint32_t value = 0;
    return getVPDEntryAsULong(image.data(), std::uint32_t(image.size()), "lib_feature", value) &&
           (value & 0x10000000) == 0;
}

TEST(TapeVpd, EveryFamilyKeepsItsFlagWhereTheLibraryLooks) {
    const char* models[] = {"ZT-FQ1", "ZT-FQ2", "ZT-FQ3", "ZU-KX3", "ZT-FQ4",
                            "ZU-KX4", "ZT-FQ5", "ZU-KX5", "ZT-FQ6", "ZU-KX6",
                            "ZT-FQ7", "ZU-KX7", "ZT-FQ8", "ZU-KX8", "03592R52"};
    for (const char* model : models) {
        auto layout = sim::vpdLayoutFor(model);
        ASSERT_TRUE(layout) << model;
        EXPECT_EQ(layout->bufferId, zek::findAutomationReadyModel(model)->bufferId) << model;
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
    EXPECT_EQ(sim::readBufferDescriptor(0x012345), (std::vector<std::uint8_t>{0x00, 0x01, 0x23, 0x45}));
    auto page = sim::firmwareDesignationPage(0x01, 0xA1700D76, "B170");
    ASSERT_EQ(page.size(), 43u);
    EXPECT_EQ(page[1], 0x03);
    EXPECT_EQ(page[3], 39);
    EXPECT_EQ(zek::getBe32(page.data() + 8), 0xA1700D76u);
}

}  // namespace
