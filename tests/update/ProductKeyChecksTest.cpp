#include <gtest/gtest.h>

#include <vector>

#include "update/ProductKeyChecks.h"

namespace {

TEST(ProductKeyChecks, AutomationReadyModelTable) {
    struct Case {
        const char* model;
        bool hit;
        std::uint32_t offset;
        unsigned bufferId;
    } cases[] = {
        {"ZT-FQ1", true, 0x68, 3},
        {"ZT-FQ2", true, 0x1903, 3},
        {"KX3", true, 0x193, 3},
        {"ZU-FQ4", true, 0x193, 3},
        {"FQ3", true, 0x193, 3},
        {"KX4", true, 0x193, 3},
        {"FQ5", true, 0x1D7, 3},
        {"KX5", true, 0x1D7, 3},
        {"FQ6", true, zek::kLookUpLibFeature, 3},
        {"KX6", true, zek::kLookUpLibFeature, 3},
        {"FQ7", true, zek::kLookUpLibFeature, 3},
        {"KX7", true, zek::kLookUpLibFeature, 3},
        {"FQ8", true, zek::kLookUpLibFeature, 3},
        {"KX8", true, zek::kLookUpLibFeature, 3},
        {"R52", true, zek::kLookUpLibFeature, 7},
        {"KX1", false, 0, 0},
        {"KX2", false, 0, 0},
        {"FQ5 R52", true, zek::kLookUpLibFeature, 7},  // a later row wins
        {"FQ1 FQ3", true, 0x193, 3},
        {"fq3", false, 0, 0},  // case matters
        {"ZU-TD9", false, 0, 0},
        {"", false, 0, 0},
    };
    for (const auto& c : cases) {
        const auto* entry = zek::findAutomationReadyModel(c.model);
        ASSERT_EQ(entry != nullptr, c.hit) << c.model;
        if (!entry) continue;
        EXPECT_EQ(entry->flagOffset, c.offset) << c.model;
        EXPECT_EQ(entry->bufferId, c.bufferId) << c.model;
    }
}

TEST(ProductKeyChecks, FlagByteCountsOnlyWhenReturned) {
    std::vector<unsigned char> data(0x200, 0xFF);
    data[0x193] = 0xF7;  // bit 3 clear, the others set
    EXPECT_TRUE(zek::isAutomationFlagClear(data.data(), 0x200, 0x193));
    EXPECT_FALSE(zek::isAutomationFlagClear(data.data(), 0x200, 0x192));
    data[0x10] = 0x00;
    EXPECT_TRUE(zek::isAutomationFlagClear(data.data(), 0x11, 0x10));
    // The byte lies in the buffer but the drive returned less: not read, no suffix.
    EXPECT_FALSE(zek::isAutomationFlagClear(data.data(), 0x10, 0x10));
    EXPECT_FALSE(zek::isAutomationFlagClear(data.data(), 0, 0));
    EXPECT_FALSE(zek::isAutomationFlagClear(nullptr, 0x200, 0x10));
}

TEST(ProductKeyChecks, SecondLoadThreshold) {
    struct Case {
        const char* model;
        std::uint32_t loadId;
        bool second;
    } cases[] = {
        {"ZT-FQ3", 0xA1700D75, false},  // equal is not enough
        {"ZT-FQ3", 0xA1700D76, true},  {"KX3", 0xFFFFFFFF, true},  {"FQ4", 0xA1700D76, true},
        {"KX4", 0x00000001, false},    {"FQ5", 0xFFFFFFFF, false}, {"R52", 0xFFFFFFFF, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(zek::isSecondLoad(c.model, c.loadId), c.second) << c.model;
}

}  // namespace
