#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "CaptureStdout.h"
#include "core/Bytes.h"
#include "core/Logger.h"
#include "sim/TapeVpd.h"
#include "update/VpdRecords.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

Bytes be32(std::uint32_t value) {
    Bytes bytes(4);
    zek::putBe32(bytes.data(), value);
    return bytes;
}

sim::VpdRecord record(const std::string& name, Bytes value) {
    return {name, std::move(value)};
}

// Offsets of the fields of the first record of an image.
constexpr std::size_t kRecordLength = 0;
constexpr std::size_t kNameLength = 12;

std::vector<std::string> lookupLog(Bytes image, const std::string& name, bool& found,
                                   win::ULONG& value) {
    zektest::CaptureStdout out;
    logger->setLogLevel(LOG_LEVEL_DEBUG);
    found = getVPDEntryAsULong(image.data(), std::uint32_t(image.size()), name, value);
    return zektest::withoutTimes(out.lines());
}

TEST(VpdRecords, FindsTheNumberOfANamedRecordAndLogsTheMatch) {
    Bytes image = sim::vpdRecordImage(
        {record("drive_type", {'L', 'T', 'O'}), record("lib_feature", be32(0x0FFFFFFF))});
    bool found = false;
    win::ULONG value = 0;
    auto lines = lookupLog(image, "lib_feature", found, value);
    EXPECT_TRUE(found);
    EXPECT_EQ(value, 0x0FFFFFFFu);
    EXPECT_EQ(lines, (std::vector<std::string>{
                         "VEVE0021D getVPDEntryAsString check name lib_feature Matches 1 length:4",
                         "VEVE0021D getVPDEntryAsString check name lib_feature return 268435455",
                     }));
}

TEST(VpdRecords, EndsOfTheWalk) {
    Bytes chain = sim::vpdRecordImage({record("drive_type", {'L', 'T', 'O'})});
    chain.resize(36 + 10 + 3 + 4);  // the data end before the closing record
    Bytes closed = sim::vpdRecordImage({record("drive_type", {'L', 'T', 'O'})});
    // The closing record is walked to only when the data reach past its fixed fields.
    Bytes closingAtTheEdge = closed;
    closingAtTheEdge.resize(36 + 10 + 3 + 36);
    Bytes closingOnePast = closed;
    closingOnePast.resize(36 + 10 + 3 + 37);
    Bytes firstLengthZero = sim::vpdRecordImage({record("lib_feature", be32(1))});
    zek::putBe32(firstLengthZero.data() + kRecordLength, 0);
    const std::string failed = "VEVE0021D getVPDEntryAsString check name lib_feature FAILED";
    struct Case {
        const char* what;
        Bytes image;
        std::vector<std::string> log;
    } cases[] = {
        {"name not in the data", chain, {failed}},
        {"name not in a closed chain", closed, {}},
        {"closing record ending with the data", closingAtTheEdge, {failed}},
        {"closing record one byte inside the data", closingOnePast, {}},
        {"first record length 0 ends silently", firstLengthZero, {}},
        {"36 bytes are too short", Bytes(36, 0), {failed}},
        {"empty data", Bytes(), {failed}},
    };
    for (auto& c : cases) {
        bool found = true;
        win::ULONG value = 7;
        EXPECT_EQ(lookupLog(c.image, "lib_feature", found, value), c.log) << c.what;
        EXPECT_FALSE(found) << c.what;
        EXPECT_EQ(value, 7u) << c.what;
    }
}

TEST(VpdRecords, NumberLookupPassesOverLongValuesWhileTextLookupTakesThem) {
    Bytes image = sim::vpdRecordImage(
        {record("lib_feature", Bytes(9, 0x41)), record("lib_feature", be32(0x1234))});
    win::ULONG number = 0;
    EXPECT_TRUE(
        getVPDEntryAsULong(image.data(), std::uint32_t(image.size()), "lib_feature", number));
    EXPECT_EQ(number, 0x1234u);
    std::string text;
    EXPECT_TRUE(
        getVPDEntryAsString(image.data(), std::uint32_t(image.size()), "lib_feature", text));
    EXPECT_EQ(text, "AAAAAAAAA");
}

TEST(VpdRecords, EightByteValueKeepsItsLowWord) {
    Bytes image =
        sim::vpdRecordImage({record("serial", {0x11, 0x22, 0x33, 0x44, 0x55, 0x66, 0x77, 0x88})});
    win::ULONG value = 0;
    EXPECT_TRUE(getVPDEntryAsULong(image.data(), std::uint32_t(image.size()), "serial", value));
    EXPECT_EQ(value, 0x55667788u);
}

TEST(VpdRecords, TextLookupLogsTheValueText) {
    Bytes image = sim::vpdRecordImage({record("site", {'P', 'L', 'A', 'N', 'T'})});
    zektest::CaptureStdout out;
    logger->setLogLevel(LOG_LEVEL_DEBUG);
    std::string text;
    EXPECT_TRUE(getVPDEntryAsString(image.data(), std::uint32_t(image.size()), "site", text));
    EXPECT_EQ(zektest::withoutTimes(out.lines()).back(),
              "VEVE0021D getVPDEntryAsString check name site return PLANT");
}

// Every length a drive may return: the lookup reads only inside it and finds the value only
// when the record lies wholly inside with at least one byte of the data after it.
TEST(VpdRecords, LengthSweepNeverReadsPastTheData) {
    Bytes image = sim::vpdRecordImage(
        {record("drive_type", {'L', 'T', 'O'}), record("lib_feature", be32(5))});
    const std::size_t valueEnd =
        (36 + 10 + 3) + (36 + 11 + 4);  // first record, then the second's value
    for (std::size_t length = 0; length <= image.size(); ++length) {
        Bytes data(image.begin(), image.begin() + length);
        win::ULONG value = 0;
        bool found = getVPDEntryAsULong(data.data(), std::uint32_t(length), "lib_feature", value);
        EXPECT_EQ(found, length > valueEnd) << length;
        std::string text;
        EXPECT_EQ(getVPDEntryAsString(data.data(), std::uint32_t(length), "lib_feature", text),
                  found)
            << length;
    }
}

TEST(VpdRecords, LyingLengthsStayInsideTheData) {
    struct Case {
        const char* what;
        std::size_t field;
        win::ULONG value;
        std::size_t cut;
    } cases[] = {
        {"name length reaching past the end", kNameLength, 0xFFFFFFF0, 60},
        {"value length reaching past the end", 32 + 11, 0xFFFFFFFF, 60},
        {"value length field past the end", kNameLength, 11, 40},
    };
    for (const auto& c : cases) {
        Bytes image = sim::vpdRecordImage({record("lib_feature", be32(9))});
        zek::putBe32(image.data() + c.field, c.value);
        Bytes exact(image.begin(), image.begin() + c.cut);
        win::ULONG value = 0;
        EXPECT_FALSE(
            getVPDEntryAsULong(exact.data(), std::uint32_t(exact.size()), "lib_feature", value))
            << c.what;
        std::string text;
        EXPECT_FALSE(
            getVPDEntryAsString(exact.data(), std::uint32_t(exact.size()), "lib_feature", text))
            << c.what;
    }
}

// A record length that does not move the walk forward far enough must still end the walk.
TEST(VpdRecords, WalkAlwaysMovesForward) {
    Bytes wrapping = sim::vpdRecordImage(
        {record("drive_type", {'L', 'T', 'O'}), record("lib_feature", be32(1))});
    zek::putBe32(wrapping.data() + kRecordLength, 0xFFFFFFFC);  // back to 0 in 32-bit positions
    win::ULONG found = 0;
    EXPECT_FALSE(
        getVPDEntryAsULong(wrapping.data(), std::uint32_t(wrapping.size()), "lib_feature", found));
    Bytes image(4096, 0);
    for (std::size_t p = 0; p + 4 <= image.size(); p += 4)
        zek::putBe32(image.data() + p, 0xFFFFFFFC);
    win::ULONG value = 0;
    EXPECT_FALSE(
        getVPDEntryAsULong(image.data(), std::uint32_t(image.size()), "lib_feature", value));
    Bytes ones(4096, 0);
    for (std::size_t p = 0; p + 4 <= ones.size(); p += 4) zek::putBe32(ones.data() + p, 1);
    EXPECT_FALSE(getVPDEntryAsULong(ones.data(), std::uint32_t(ones.size()), "lib_feature", value));
}

}  // namespace
