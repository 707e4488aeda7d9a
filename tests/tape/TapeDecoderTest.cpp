// The decoders of the tape command classes over real-looking answers, over answers cut short
// (every length, so AddressSanitizer sees any read past the buffer), and over lying lengths.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "core/Bytes.h"
#include "tape/TapeCmdPersistentReserveIn.h"
#include "tape/TapeCmdQueryLogicalBlockProtection.h"
#include "tape/TapeCmdReadAttribute.h"
#include "tape/TapeCmdReadBlockLimits.h"
#include "tape/TapeCmdReadPosition.h"
#include "tape/TapeCmdReportDensitySupport.h"
#include "tape/TapeCmdReportDynamicRuntimeInformation.h"
#include "tape/TapeCmdReportTimeStamp.h"

namespace {

using Bytes = std::vector<unsigned char>;

// Gives the command a data buffer of exactly `length` bytes holding the answer's first bytes.
void answerWith(GenericScsiCommand& cmd, const Bytes& answer, std::uint32_t length) {
    // Passing through 0 means that no call goes straight from one non-zero length to another, or
    // asks for the length already set, as the eight rounds of flagsByBit would.
    cmd.setIoDataLength(0);
    cmd.setIoDataLength(length);
    // With length 0 there may be no buffer, and memcpy must not get a null pointer even for zero
    // bytes. The minimum keeps the copy inside the answer when the buffer is longer, as with the
    // four-byte answers in 0x200 bytes further down; the bytes behind stay as the command set
    // them.
    if (length != 0)
        std::memcpy(cmd.getIoData(), answer.data(), std::min<std::size_t>(length, answer.size()));
}

// Describes one getter for sweep: what to call, how many bytes it needs and what it then returns.
struct Field {
    const char* name;
    // Widened to 64 bits so that flags, lengths and time stamps fit one type. The closures hold a
    // reference to the test's command, which has to outlive them.
    std::function<std::uint64_t()> read;
    std::uint32_t end;  // one past the last byte the field reads
    // Should differ from 0 to be of use, as 0 is also what a buffer cut too short must give.
    std::uint64_t value;
};

// Every field reads its value once the buffer holds it, and 0 before.
void sweep(GenericScsiCommand& cmd, const Bytes& answer, const std::vector<Field>& fields) {
    // Both ends are included: a six-byte answer is tried at seven lengths, from an empty buffer to
    // the whole answer.
    for (std::uint32_t length = 0; length <= answer.size(); ++length) {
        // Sized to the byte on each round, so a decoder that looks one byte too far leaves its
        // buffer instead of reading a leftover.
        answerWith(cmd, answer, length);
        for (const Field& field : fields) {
            SCOPED_TRACE(testing::Message() << field.name << " over " << length << " bytes");
            // Pins the exact switching point. A field with end 8 must read 0 for lengths 0 to 7
            // and its value from 8 on, so both a missing length check and one that is too strict
            // show up.
            EXPECT_EQ(field.read(), length >= field.end ? field.value : 0u);
        }
    }
}

// Both fields carry end 6 although the maximum lies in bytes 1 to 3: a partial answer gives 0 for
// both, never one limit without the other.
TEST(TapeDecoders, ReadBlockLimitsNeedsTheWholeAnswer) {
    TapeCmdReadBlockLimits limits;
    // The granularity byte is set, so that a field taken one byte early shows.
    const Bytes answer = {0x02, 0x80, 0x01, 0x00, 0x00, 0x01};
    // The maximum is 80 01 00 from bytes 1 to 3, the minimum 00 01 from bytes 4 and 5. Read one
    // byte early, the maximum would be 0x028001.
    sweep(limits, answer,
          {{"max", [&] { return limits.getMaxBlockLength(); }, 6, 0x800100},
           {"min", [&] { return limits.getMinBlockLength(); }, 6, 1}});
}

TEST(TapeDecoders, ReadPositionShortForm) {
    TapeCmdReadPosition position;
    // Every byte differs from its neighbours, the reserved byte 12 included, so that a field
    // read from a shifted offset or with another width shows.
    const Bytes answer = {0xC0, 0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0x08, 0x09, 0x0A,
                          0x0B, 0x0C, 0x0D, 0x0E, 0x0F, 0x10, 0x11, 0x12, 0x13, 0x14, 0x15,
                          0x16, 0x17, 0x18, 0,    0,    0,    0,    0,    0,    0};
    // Most fields are four bytes wide, but the block count has three: bytes 13 to 15 give
    // 0x0D0E0F, while a four-byte read would bring in byte 12 and give 0x0C0D0E0F. BOP and EOP
    // need only byte 0, where 0xC0 sets both.
    sweep(position, answer,
          {{"first", [&] { return position.getFirstBlockPosition(); }, 8, 0x04050607},
           {"last", [&] { return position.getLastBlockWritten(); }, 12, 0x08090A0B},
           {"blocks in buffer", [&] { return position.getNumberOfBlocksInBuffer(); }, 16, 0x0D0E0F},
           {"bytes in buffer", [&] { return position.getNumberOfBytesInBuffer(); }, 20, 0x10111213},
           {"next", [&] { return position.getNextBlockPosition(); }, 24, 0x14151617},
           {"BOP", [&] { return std::uint64_t(position.posBOP()); }, 1, 1},
           {"EOP", [&] { return std::uint64_t(position.posEOP()); }, 1, 1}});
}

using Flags = std::vector<std::pair<const char*, std::function<bool()>>>;

// Sets each bit of the answer's byte `byte` alone and lists "bit:flag" for every flag that
// then reads true: a flag must follow its own bit and no other.
std::vector<std::string> flagsByBit(GenericScsiCommand& cmd, std::uint32_t length,
                                    std::uint32_t byte, const Flags& flags) {
    // Filled by ascending bit, and within a bit in the order of the flags. Expected lists must
    // follow that order, so "6:EOP" comes before "7:BOP" although BOP is passed first.
    std::vector<std::string> found;
    for (unsigned bit = 0; bit < 8; ++bit) {
        // Zeroed anew in each round, so exactly one bit of the whole answer is set. The byte index
        // must be below the length.
        Bytes answer(length, 0);
        answer[byte] = std::uint8_t(1u << bit);
        answerWith(cmd, answer, length);
        for (const auto& [name, reads] : flags)
            if (reads()) found.push_back(std::to_string(bit) + ":" + name);
    }
    return found;
}

// Complements the sweeps, where several flags are set together and swapped masks would go
// unnoticed. A mask with one bit too many adds an entry to the list, a wrong bit changes a number.
TEST(TapeDecoders, FlagsFollowTheirOwnBits) {
    TapeCmdReadPosition position;
    EXPECT_EQ(flagsByBit(position, 32, 0,
                         {{"BOP", [&] { return position.posBOP(); }},
                          {"EOP", [&] { return position.posEOP(); }}}),
              (std::vector<std::string>{"6:EOP", "7:BOP"}));
    TapeCmdQueryLogicalBlockProtection query;
    // Byte 10 holds all three flags in its top bits; the lower five bits must switch none of them
    // on.
    EXPECT_EQ(flagsByBit(query, 32, 10,
                         {{"write", [&] { return query.getLbpWrite(); }},
                          {"read", [&] { return query.getLbpRead(); }},
                          {"rbdp", [&] { return query.getLbpRBDP(); }}}),
              (std::vector<std::string>{"5:rbdp", "6:read", "7:write"}));
}

TEST(TapeDecoders, HeaderLengthsOfDensityAndRuntimeInformation) {
    TapeCmdReportDensitySupport density(false, 56);
    // Two bytes at the front, 00 36, give 0x36. The 56 passed to the constructor plays no part, as
    // answerWith sets a new length on each round.
    sweep(density, {0x00, 0x36, 0, 0},
          {{"available", [&] { return density.getAvailableDensitySupportLength(); }, 2, 0x36}});
    TapeCmdReportDynamicRuntimeInformation runtime(0, 0, 0xFFFF, 8);
    // The length sits in bytes 4 to 7, so seven bytes still read as 0 and the eighth completes
    // 0x120.
    sweep(runtime, {0, 0, 0, 0, 0x00, 0x00, 0x01, 0x20},
          {{"available", [&] { return runtime.getAvailableData(); }, 8, 0x120}});
}

TEST(TapeDecoders, TimeStampIsFortyEightBitsAtByteFour) {
    TapeCmdReportTimeStamp stamp(12);
    // Bytes 4 to 9 form the value, complete at length 10. The two 0xFF bytes behind it would show
    // in the result if the getter read a full 64 bits.
    sweep(stamp, {0x00, 0x00, 0x00, 0x00, 0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0xFF, 0xFF},
          {{"time stamp", [&] { return stamp.getTimeStamp(); }, 10, 0x010203040506ull}});
}

TEST(TapeDecoders, LogicalBlockProtectionPage) {
    TapeCmdQueryLogicalBlockProtection query;
    // MODE SENSE(6) header without block descriptors, then page 0Ah subpage F0h: CRC method,
    // 4 bytes of protection, protected writes and reads.
    const Bytes answer = {0x23, 0x00, 0x10, 0x00, 0x4A, 0xF0, 0x00, 0x1C, 0x01, 0x04, 0xC0,
                          0,    0,    0,    0,    0,    0,    0,    0,    0,    0,    0,
                          0,    0,    0,    0,    0,    0,    0,    0,    0,    0};
    // Each getter takes one byte or bit: byte 7 is returned as it stands (0x1C, not a yes or no),
    // byte 8 is the method and byte 9 the information length. Byte 10 is 0xC0, so bits 7 and 6
    // report write and read while bit 5 leaves rbdp at 0.
    sweep(query, answer,
          {{"capable", [&] { return query.getLbpCapable(); }, 8, 0x1C},
           {"method", [&] { return query.getLbpMethod(); }, 9, 1},
           {"info length", [&] { return query.getLbpInfoLength(); }, 10, 4},
           {"write", [&] { return std::uint64_t(query.getLbpWrite()); }, 11, 1},
           {"read", [&] { return std::uint64_t(query.getLbpRead()); }, 11, 1},
           {"rbdp", [&] { return std::uint64_t(query.getLbpRBDP()); }, 11, 0}});
}

// READ KEYS: generation, additional length, then 8-byte keys.
Bytes readKeysAnswer(std::uint32_t additionalLength, const std::vector<std::uint64_t>& keys) {
    // The declared length is a parameter of its own and isn't derived from the keys, so a test can
    // make the header disagree with what follows. The 7 in the generation field would show if it
    // were taken for the length.
    Bytes answer = {0,
                    0,
                    0,
                    7,
                    std::uint8_t(additionalLength >> 24),
                    std::uint8_t(additionalLength >> 16),
                    std::uint8_t(additionalLength >> 8),
                    std::uint8_t(additionalLength)};
    // High byte first: 0x1122334455667788 starts with 0x11. The shift has to be signed, or the
    // loop's end condition could never become false.
    for (std::uint64_t key : keys)
        for (int shift = 56; shift >= 0; shift -= 8) answer.push_back(std::uint8_t(key >> shift));
    return answer;
}

// Two limits apply at once, the bytes in the buffer and the length the header declares, and the
// smaller one decides. A key cut by either is dropped whole.
TEST(TapeDecoders, ReservationKeysWhollyInsideBufferAndDeclaredLength) {
    const std::vector<std::uint64_t> keys = {0x1122334455667788ull, 0xA1A2A3A4A5A6A7A8ull,
                                             0x0000000000000001ull};
    // A declared 20 holds two keys and a remainder of 4, which is dropped. With 0xFFFFFFF8, adding
    // the eight header bytes in 32 bits would wrap to 0, so this row demands that all three keys
    // still come out.
    struct Case {
        const char* name;
        std::uint32_t additionalLength;
        std::size_t expectedKeys;
    } cases[] = {
        {"as declared", 24, 3},
        {"remainder dropped", 20, 2},
        {"declares fewer than sent", 8, 1},
        {"declares more than fit", 0xFFFFFFF8, 3},
        {"none", 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Bytes answer = readKeysAnswer(c.additionalLength, keys);
        TapeCmdPersistentReserveIn in(PR_IN_READ_KEYS, 0);
        for (std::uint32_t length = 0; length <= answer.size(); ++length) {
            answerWith(in, answer, length);
            // The same rule worked out independently: 31 bytes leave 23 after the header and so
            // two keys. Lengths under 8 are handled apart because the unsigned subtraction would
            // wrap.
            std::size_t whole =
                length < 8 ? 0 : std::min<std::size_t>((length - 8) / 8, c.expectedKeys);
            auto got = in.getReservationsKeys();
            // Fatal because the loop below indexes the expected keys by the number returned.
            ASSERT_EQ(got.size(), whole) << length << " bytes";
            for (std::size_t i = 0; i < got.size(); ++i) EXPECT_EQ(got[i], keys[i]);
        }
    }
}

// The buffer holds a complete one-key answer of 16 bytes, so the empty result can only come from
// the service action given to the constructor.
TEST(TapeDecoders, ReservationKeysOnlyForReadKeys) {
    const Bytes answer = readKeysAnswer(8, {0x42});
    for (PersistReserveInServiceAction action :
         {PR_IN_READ_RESERVATION, PR_IN_REPORT_CAPABILITIES}) {
        TapeCmdPersistentReserveIn in(action, 0);
        answerWith(in, answer, static_cast<std::uint32_t>(answer.size()));
        EXPECT_TRUE(in.getReservationsKeys().empty());
    }
}

// Attribute values: remaining capacity (8 bytes), medium manufacturer (8 ASCII), and a host
// attribute (application vendor, 8 ASCII).
const Bytes kAttributes = {
    0x00, 0x00, 0x00, 0x27,                                                    //
    0x00, 0x00, 0x80, 0x00, 0x08, 0,   0,   0,   0,   0x00, 0x0F, 0x42, 0x40,  // 4: 0000h
    0x04, 0x00, 0x81, 0x00, 0x08, 'Z', 'E', 'K', ' ', ' ',  ' ',  ' ',  ' ',   // 17: 0400h
    0x08, 0x00, 0x01, 0x00, 0x08, 'H', 'O', 'S', 'T', ' ',  ' ',  ' ',  ' '};  // 30: 0800h

// The undamaged case: the header's 0x27 is 39, three entries of 13 bytes each, in a buffer of 43.
TEST(TapeDecoders, ReadAttributeWalkerFindsEachEntry) {
    TapeCmdReadAttribute attributes(0, 0, 0, 0, static_cast<std::uint32_t>(kAttributes.size()));
    answerWith(attributes, kAttributes, static_cast<std::uint32_t>(kAttributes.size()));
    // Without this the walker finds nothing, as a new command reports an error status.
    attributes.setExecutionStatus(RC_CMD_OK);
    EXPECT_EQ(attributes.getPageLength(), 0x27u);
    const struct {
        unsigned short id;
        std::uint32_t offset;
    } entries[] = {{0x0000, 4}, {0x0400, 17}, {0x0800, 30}};
    for (const auto& e : entries) {
        EXPECT_EQ(attributes.getAttributeOffset(e.id), e.offset) << e.id;
        // The length covers the whole entry, its five-byte header plus eight value bytes, so
        // offset plus length is where the next entry starts.
        EXPECT_EQ(attributes.getAttributeLength(e.id), 13u) << e.id;
        EXPECT_EQ(attributes.isAttributeSupported(e.id), RC_CMD_OK) << e.id;
    }
    // Offset 0 can stand for "not found", because the list header lies there and no entry can
    // start before byte 4.
    EXPECT_EQ(attributes.getAttributeOffset(0x0401), 0u);
    EXPECT_EQ(attributes.getAttributeLength(0x0401), 0u);
    EXPECT_EQ(attributes.isAttributeSupported(0x0401), RC_CMD_NOT_SUPPORTED);
}

// An attribute list: a first attribute of `firstLength` value bytes, then attribute `id` with
// four value bytes; the list length in the header.
Bytes attributeList(std::uint16_t firstLength, std::uint16_t id) {
    // The first entry has id 1 and starts at byte 4; its two length bytes are both taken from
    // firstLength, so values above 255 can be built.
    Bytes list = {
        0, 0, 0, 0, 0x00, 0x01, 0x00, std::uint8_t(firstLength >> 8), std::uint8_t(firstLength)};
    list.resize(list.size() + firstLength, 'Z');
    Bytes second = {std::uint8_t(id >> 8), std::uint8_t(id), 0x00, 0x00, 0x04, 1, 2, 3, 4};
    list.insert(list.end(), second.begin(), second.end());
    // Written last, when the size is known, and without the header's own four bytes. A firstLength
    // of 0x100 gives 4 + 5 + 256 + 9 = 274 bytes and a header of 270.
    zek::putBe32(list.data(), static_cast<std::uint32_t>(list.size() - 4));
    return list;
}

std::uint64_t attributeOffset(const Bytes& list, std::uint16_t id) {
    TapeCmdReadAttribute attributes(0, 0, 0, 0, static_cast<std::uint32_t>(list.size()));
    answerWith(attributes, list, static_cast<std::uint32_t>(list.size()));
    attributes.setExecutionStatus(RC_CMD_OK);
    return attributes.getAttributeOffset(id);
}

// Every field at its full width and its top bit alone, with the bits beside it set, and the
// two-byte lengths above 255: a mask one bit short or a length read from one of its bytes only
// gives another value.
TEST(TapeDecoders, FieldsAtTheirFullWidth) {
    struct Case {
        const char* name;
        std::function<std::uint64_t()> read;
        std::uint64_t expected;
    };
    // Builds a new command for each call, so no case sees the bytes of another. The flag picks
    // which of the two limits is returned.
    auto limits = [](const Bytes& answer, bool max) {
        TapeCmdReadBlockLimits cmd;
        answerWith(cmd, answer, 6);
        return std::uint64_t(max ? cmd.getMaxBlockLength() : cmd.getMinBlockLength());
    };
    auto density = [](std::uint8_t high, std::uint8_t low) {
        TapeCmdReportDensitySupport cmd(false, 0x200);
        // Only the first two bytes belong to the field; the 0xFF bytes behind them would show a
        // read that is too wide.
        answerWith(cmd, {high, low, 0xFF, 0xFF}, 0x200);
        return std::uint64_t(cmd.getAvailableDensitySupportLength());
    };
    auto lbp = [](std::uint32_t at, std::uint8_t value,
                  unsigned char (TapeCmdQueryLogicalBlockProtection::*field)() const) {
        TapeCmdQueryLogicalBlockProtection cmd;
        Bytes answer(32, 0xFF);
        answer[at] = value;
        answerWith(cmd, answer, 32);
        // The inner parentheses are required, since the call operator would otherwise bind before
        // the member pointer is applied.
        return std::uint64_t((cmd.*field)());
    };
    // The attribute rows compute their result as list header, entry header and first value: 4 + 5
    // + 0x100 is 265. If only the low length byte counted, 0x100 would become 0 and the walker
    // would look for the second entry at byte 9. The closures refer to the helpers above, which
    // live to the end of the test.
    const Case cases[] = {
        {"block limits max, all bits",
         [&] {
             return limits({0xFF, 0xFF, 0xFF, 0xFF, 0, 0}, true);
         },
         0xFFFFFF},
        {"block limits max, top bit",
         [&] {
             return limits({0xFF, 0x80, 0, 0, 0, 0}, true);
         },
         0x800000},
        {"block limits min, all bits",
         [&] {
             return limits({0, 0, 0, 0, 0xFF, 0xFF}, false);
         },
         0xFFFF},
        {"block limits min, top bit",
         [&] {
             return limits({0xFF, 0xFF, 0xFF, 0xFF, 0x80, 0}, false);
         },
         0x8000},
        {"density support length, all bits", [&] { return density(0xFF, 0xFF); }, 0xFFFF},
        {"density support length above 255", [&] { return density(0x01, 0x36); }, 0x0136},
        {"density support length, top bit", [&] { return density(0x80, 0x00); }, 0x8000},
        {"protection method, all bits",
         [&] { return lbp(8, 0xFF, &TapeCmdQueryLogicalBlockProtection::getLbpMethod); }, 0xFF},
        {"protection information length, all bits",
         [&] { return lbp(9, 0xFF, &TapeCmdQueryLogicalBlockProtection::getLbpInfoLength); }, 0xFF},
        {"attribute after one of 256 bytes",
         [] { return attributeOffset(attributeList(0x100, 7), 7); }, 4 + 5 + 0x100},
        {"attribute after one of 511 bytes",
         [] { return attributeOffset(attributeList(0x1FF, 7), 7); }, 4 + 5 + 0x1FF},
        {"attribute id, all bits", [] { return attributeOffset(attributeList(1, 0xFFFF), 0xFFFF); },
         4 + 5 + 1},
        {"attribute id, top bit", [] { return attributeOffset(attributeList(1, 0x8000), 0x8000); },
         4 + 5 + 1},
        {"attribute length above 255",
         [] {
             Bytes list = attributeList(0x1FF, 7);
             TapeCmdReadAttribute attributes(0, 0, 0, 0, static_cast<std::uint32_t>(list.size()));
             answerWith(attributes, list, static_cast<std::uint32_t>(list.size()));
             attributes.setExecutionStatus(RC_CMD_OK);
             // Asks for the first entry, id 1, whose length is its header plus 511 value bytes,
             // 516 in all.
             return std::uint64_t(attributes.getAttributeLength(1));
         },
         5 + 0x1FF},
        {"attribute list length, top bit",
         [] {
             TapeCmdReadAttribute attributes(0, 0, 0, 0, 8);
             answerWith(attributes, {0x80, 0, 0, 0}, 8);
             attributes.setExecutionStatus(RC_CMD_OK);
             // The page length is reported as declared, even though the buffer has only eight
             // bytes; comparing it with the buffer is left to the search for an entry.
             return std::uint64_t(attributes.getPageLength());
         },
         0x80000000},
    };
    for (const Case& c : cases) EXPECT_EQ(c.read(), c.expected) << c.name;
}

TEST(TapeDecoders, ReadAttributeWalkerOnlyAfterSuccess) {
    TapeCmdReadAttribute attributes(0, 0, 0, 0, 0);
    // The complete list is in place, so the failed status alone must keep the getters at 0 and at
    // "not supported".
    answerWith(attributes, kAttributes, static_cast<std::uint32_t>(kAttributes.size()));
    for (ReturnCode status : {RC_CMD_ERROR, RC_CMD_DEVICE_BUSY}) {
        attributes.setExecutionStatus(status);
        EXPECT_EQ(attributes.getPageLength(), 0u);
        EXPECT_EQ(attributes.getAttributeOffset(0x0000), 0u);
        EXPECT_EQ(attributes.isAttributeSupported(0x0400), RC_CMD_NOT_SUPPORTED);
    }
}

TEST(TapeDecoders, ReadAttributeWalkerRejectsLyingLengths) {
    struct Case {
        const char* name;
        // Edits a copy of the attribute list in place; the other bytes remain as they were.
        std::function<void(Bytes&)> lie;
        // Ids the walker must still find. The others must be refused, including those behind a
        // damaged entry.
        std::vector<unsigned short> found;
    } cases[] = {
        {"page length 4", [](Bytes& a) { a[3] = 4; }, {}},
        {"page length beyond the buffer",
         [](Bytes& a) {
             a[3] = 0x28;
             a[2] = 0x01;
         },
         {}},
        {"page length ends inside the second entry", [](Bytes& a) { a[3] = 0x14; }, {0x0000}},
        {"page length 5 holds one empty entry",
         [](Bytes& a) {
             a[3] = 5;
             a[8] = 0;
         },
         {0x0000}},
        {"an empty entry ends the page",
         [](Bytes& a) {
             a[3] = 0x12;
             a[21] = 0;
         },
         {0x0000, 0x0400}},
        {"value length past the data", [](Bytes& a) { a[20] = 0x09; }, {0x0000}},
        {"value length of the last entry past the data",
         [](Bytes& a) { a[34] = 0x40; },
         {0x0000, 0x0400}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Bytes answer = kAttributes;
        c.lie(answer);
        TapeCmdReadAttribute attributes(0, 0, 0, 0, 0);
        answerWith(attributes, answer, static_cast<std::uint32_t>(answer.size()));
        attributes.setExecutionStatus(RC_CMD_OK);
        // Asks for all three ids in every case, so one found too many fails just like one that is
        // missing.
        for (unsigned short id : {0x0000, 0x0400, 0x0800}) {
            bool expected = std::find(c.found.begin(), c.found.end(), id) != c.found.end();
            EXPECT_EQ(attributes.isAttributeSupported(id) == RC_CMD_OK, expected) << id;
        }
    }
}

TEST(TapeDecoders, ReadAttributeWalkerOverCutAnswers) {
    // The drive declares all three entries but returned only `length` bytes: an entry counts
    // only when it lies wholly inside them.
    TapeCmdReadAttribute attributes(0, 0, 0, 0, 0);
    for (std::uint32_t length = 0; length <= kAttributes.size(); ++length) {
        answerWith(attributes, kAttributes, length);
        attributes.setExecutionStatus(RC_CMD_OK);
        // The declared 0x27 is compared with the whole buffer. Below 39 bytes nothing is found,
        // not even the first entry that ends at 17; from 39 to 42 the first two are found, and the
        // third needs all 43.
        bool pageFits = length >= 0x27;
        const struct {
            unsigned short id;
            std::uint32_t end;
        } entries[] = {{0x0000, 17}, {0x0400, 30}, {0x0800, 43}};
        for (const auto& e : entries) {
            bool expected = pageFits && length >= e.end;
            EXPECT_EQ(attributes.getAttributeOffset(e.id) != 0, expected)
                << e.id << " over " << length;
            if (expected) {
                // A caller may take offset and length at face value, so the entry they describe
                // has to end within the returned bytes.
                EXPECT_LE(attributes.getAttributeOffset(e.id) + attributes.getAttributeLength(e.id),
                          length);
            }
        }
    }
}

}  // namespace
