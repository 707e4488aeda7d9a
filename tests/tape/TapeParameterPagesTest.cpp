// The table of where each tape setting lives, over hand-built MODE SENSE(6) data: each setting
// reads its own bits of its own bytes, and each page is told from its neighbours by its code,
// subpage and length.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "core/Bytes.h"
#include "tape/TapeParameterPages.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

// A successful MODE SENSE(6) whose data are `bytes`.
void answerWith(GenericScsiCommand& sense, const Bytes& bytes) {
    sense.setIoDataLength(0);
    sense.setIoDataLength(static_cast<std::uint32_t>(bytes.size()));
    std::memcpy(sense.getIoData(), bytes.data(), bytes.size());
    sense.setExecutionStatus(RC_CMD_OK);
}

std::int32_t valueOf(ParamType type, const Bytes& bytes) {
    GenericScsiCommand sense(CDB_LENGTH_6);
    answerWith(sense, bytes);
    return zek::parameterValue(*zek::parameterPage(type), sense);
}

TEST(TapeParameterPages, EachSwitchReadsOnlyItsOwnBits) {
    struct Case {
        ParamType type;
        std::uint32_t byte;
        std::uint8_t mask;  // the bits that turn the setting on
    } cases[] = {
        {PARAM_COMPRESSION, 6, 0x80},     // DCE, not DCC beside it
        {PARAM_BUFFERED_MODE, 2, 0x70},   // the three bits of the header's buffered mode
        {PARAM_DATA_SAFE_MODE, 9, 0xF0},  // the high nibble of the subpage's byte 5
        {PARAM_SKIP_SYNC, 8, 0x01},      {PARAM_ARCHIVE_MODE_UNTHREAD, 8, 0x02},
    };
    for (const Case& c : cases) {
        for (unsigned bit = 0; bit < 8; ++bit) {
            Bytes data(48, 0);
            data[c.byte] = std::uint8_t(1u << bit);
            EXPECT_EQ(valueOf(c.type, data), (c.mask >> bit) & 1) << c.type << " bit " << bit;
        }
        Bytes neighbours(48, 0);
        neighbours[c.byte - 1] = 0xFF;
        neighbours[c.byte + 1] = 0xFF;
        EXPECT_EQ(valueOf(c.type, neighbours), 0) << c.type;
    }
}

TEST(TapeParameterPages, NumbersReadTheirOwnBytes) {
    Bytes data(48, 0);
    for (std::size_t i = 0; i < data.size(); ++i) data[i] = std::uint8_t(0x40 + i);
    EXPECT_EQ(valueOf(PARAM_BLOCK_SIZE, data), 0x494A4B);  // bytes 9 to 11
    data[7] = 0x08;                                        // idle C enabled, nothing else
    zek::putBe32(&data[20], 1209);                         // in tenths of seconds
    EXPECT_EQ(valueOf(PARAM_SLEEP_MODE_TIMER, data), 120);
    for (unsigned bit = 0; bit < 8; ++bit) {
        data[7] = std::uint8_t(1u << bit);
        EXPECT_EQ(valueOf(PARAM_SLEEP_MODE_TIMER, data), bit == 3 ? 120 : 0) << bit;
    }
}

TEST(TapeParameterPages, PagesAreToldApartByCodeSubpageAndLength) {
    struct Case {
        ParamType type;
        std::uint8_t code, subpage;  // bytes 4 and 5: the page code and its next byte
        std::uint8_t lengthAbove;
        bool recognised;
    } cases[] = {
        {PARAM_DATA_SAFE_MODE, 0x10, 0x01, 0, true},
        {PARAM_DATA_SAFE_MODE, 0x30, 0x01, 0, false},
        {PARAM_DATA_SAFE_MODE, 0x10, 0x00, 0, false},
        {PARAM_DATA_SAFE_MODE, 0x10, 0x02, 0, false},
        {PARAM_SKIP_SYNC, 0x30, 0x40, 0, true},
        {PARAM_SKIP_SYNC, 0x10, 0x40, 0, false},
        {PARAM_SKIP_SYNC, 0x20, 0x40, 0, false},
        {PARAM_SKIP_SYNC, 0x30, 0x43, 0, false},
        {PARAM_ARCHIVE_MODE_UNTHREAD, 0x30, 0x43, 0, true},
        {PARAM_ARCHIVE_MODE_UNTHREAD, 0x30, 0x42, 0, false},
        {PARAM_ARCHIVE_MODE_UNTHREAD, 0x10, 0x43, 0, false},
        // The power condition page by its code without the PS and SPF bits, and by a page
        // length above the road's limit.
        {PARAM_SLEEP_MODE_TIMER, 0x1A, 38, zek::kGenericSleepPageLength, true},
        {PARAM_SLEEP_MODE_TIMER, 0x1A, 37, zek::kGenericSleepPageLength, false},
        {PARAM_SLEEP_MODE_TIMER, 0x1A, 26, zek::kDriverSleepPageLength, true},
        {PARAM_SLEEP_MODE_TIMER, 0x1A, 25, zek::kDriverSleepPageLength, false},
        {PARAM_SLEEP_MODE_TIMER, 0x9A, 38, zek::kGenericSleepPageLength, true},
        {PARAM_SLEEP_MODE_TIMER, 0x3A, 38, zek::kGenericSleepPageLength, false},
        {PARAM_SLEEP_MODE_TIMER, 0x1B, 38, zek::kGenericSleepPageLength, false},
    };
    for (const Case& c : cases) {
        Bytes data(48, 0);
        data[4] = c.code;
        data[5] = c.subpage;
        GenericScsiCommand sense(CDB_LENGTH_6);
        answerWith(sense, data);
        const zek::ParameterPage& page = *zek::parameterPage(c.type);
        EXPECT_EQ(zek::isParameterPage(page, sense, c.lengthAbove), c.recognised)
            << c.type << " " << int(c.code) << "/" << int(c.subpage);
        sense.setExecutionStatus(RC_CMD_ERROR);
        EXPECT_FALSE(zek::isParameterPage(page, sense, c.lengthAbove));
    }
}

}  // namespace
