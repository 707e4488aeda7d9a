/*
 * Calls the record converters of ZEKChangerCmdReadElementStatus directly, without a device, and
 * compares the descriptor bytes they write. A test lays out a driver record by hand, converts it
 * into a command buffer filled beforehand with a marker byte, and then checks both the bytes that
 * should have changed and those that should not. Records hold their numbers low byte first, while
 * descriptors hold them high byte first. The later tests use the extended record, which adds
 * device identifiers, and place it at the very end of the buffer and near the top of the 32-bit
 * offset range.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "CaptureStdout.h"
#include "changer/ChangerCmdReadElementStatus.h"
#include "changer/ZEKChangerCmdReadElementStatus.h"
#include "core/Bytes.h"

namespace {

using Bytes = std::vector<std::uint8_t>;
using Lines = std::vector<std::string>;
using Converter = bool (ZEKChangerCmdReadElementStatus::*)(const std::uint8_t*, std::uint32_t);

// Differs from both 0 and a blank, the values converters write into unused fields, so a byte that
// was cleared can be told from one that was left alone.
constexpr std::uint8_t kUnwritten = 0xEE;

// A READ ELEMENT STATUS of `length` bytes, every byte marked unwritten, and its twin.
struct Converted {
    explicit Converted(bool volTag, std::uint32_t length = 256)
        : cmd(ELEM_TYPE_ALL, 0, 10, volTag ? 1 : 0, 0, length), twin(&cmd) {
        std::memset(cmd.getIoData(), kUnwritten, length);
    }
    // Copies a range of the buffer without checking it; offset + count must not pass the length
    // given to the constructor.
    Bytes at(std::uint32_t offset, std::uint32_t count) const {
        return Bytes(cmd.getIoData() + offset, cmd.getIoData() + offset + count);
    }
    // Must stay declared before the twin: members are built in this order, and the twin is given
    // this command's address.
    ChangerCmdReadElementStatus cmd;
    ZEKChangerCmdReadElementStatus twin;
};

// An element (transport, storage, import/export) record: address 1234h, source 0456h, tag
// "VOL001L8" present, and the flag bytes given.
Bytes elementRecord(std::uint8_t inEnab, std::uint8_t exEnab, std::uint8_t access,
                    std::uint8_t full, std::uint8_t impExp) {
    // 20 bytes of fixed fields and room for a 36-byte tag. Byte 15 says that a tag is present and
    // byte 16 how long it is; bytes 4 to 7, left 0 here, are the exception code.
    Bytes r(56, 0);
    r[0] = 0x34;
    r[1] = 0x12;
    r[2] = inEnab;
    r[3] = exEnab;
    r[8] = access;
    r[9] = full;
    r[10] = impExp;
    r[12] = 0x56;
    r[13] = 0x04;
    r[15] = 1;
    r[16] = 8;
    std::memcpy(r.data() + 20, "VOL001L8", 8);
    return r;
}

// A data transfer record: address 0101h, source 0402h, tag "DRV0001" present.
Bytes driveRecord() {
    // Four bytes longer than an element record, because the bus fields at bytes 10 to 14 push the
    // source to 16, the tag's presence and length to 19 and 20, and the tag itself to 24. Byte 15,
    // the source valid flag, is left 0.
    Bytes r(60, 0);
    r[0] = 0x01;
    r[1] = 0x01;
    r[16] = 0x02;
    r[17] = 0x04;
    r[19] = 1;
    r[20] = 7;
    std::memcpy(r.data() + 24, "DRV0001", 7);
    return r;
}

// The 36-byte tag field a descriptor should show. The tag must not be longer than 36 characters,
// as the copy is not cut.
Bytes blanksAfter(const std::string& tag) {
    Bytes field(36, ' ');
    std::memcpy(field.data(), tag.data(), tag.size());
    return field;
}

TEST(ElementRecordConverters, ANullRecordWritesNothing) {
    for (Converter convert : {&ZEKChangerCmdReadElementStatus::translate2MediumTranspElement,
                              &ZEKChangerCmdReadElementStatus::translate2StorageElement,
                              &ZEKChangerCmdReadElementStatus::translate2IE_Element,
                              &ZEKChangerCmdReadElementStatus::translate2DataTransfElement}) {
        Converted c(true);
        // A null record is the case that returns false, and the whole buffer must keep its marker.
        EXPECT_FALSE((c.twin.*convert)(nullptr, 16));
        EXPECT_EQ(c.at(0, 256), Bytes(256, kUnwritten));
    }
}

TEST(ElementRecordConverters, EachTypeTakesItsOwnFlagBytes) {
    struct Case {
        const char* name;
        Converter convert;
        Bytes record;
        // Expected flag byte of the descriptor. For a port with everything set it is 20h + 10h +
        // 08h + 02h + 01h = 3Bh.
        std::uint8_t byte2;
    };
    auto transport = &ZEKChangerCmdReadElementStatus::translate2MediumTranspElement;
    auto storage = &ZEKChangerCmdReadElementStatus::translate2StorageElement;
    auto port = &ZEKChangerCmdReadElementStatus::translate2IE_Element;
    // The rows set one flag at a time so that a mix-up of two bytes shows. The values 80h and 02h
    // in the storage rows show that a flag counts when it is not zero, not only when it is 1.
    const Case cases[] = {
        {"port INENAB", port, elementRecord(1, 0, 0, 0, 0), 0x20},
        {"port EXENAB", port, elementRecord(0, 1, 0, 0, 0), 0x10},
        {"port ACCESS", port, elementRecord(0, 0, 1, 0, 0), 0x08},
        {"port FULL", port, elementRecord(0, 0, 0, 1, 0), 0x01},
        {"port IMPEXP", port, elementRecord(0, 0, 0, 0, 1), 0x02},
        {"port all", port, elementRecord(1, 1, 1, 1, 1), 0x3B},
        // Only a station has the enable and operator flags.
        {"storage", storage, elementRecord(1, 1, 0, 0, 1), 0x00},
        {"storage ACCESS", storage, elementRecord(0, 0, 0x80, 0, 0), 0x08},
        {"storage FULL", storage, elementRecord(0, 0, 0, 0x02, 0), 0x01},
        {"transport", transport, elementRecord(1, 1, 1, 0, 1), 0x08},
        {"transport FULL", transport, elementRecord(0, 0, 0, 1, 0), 0x01},
    };
    for (const Case& c : cases) {
        Converted out(false);
        ASSERT_TRUE((out.twin.*c.convert)(c.record.data(), 20)) << c.name;
        // The address bytes 34h 12h of the record come out swapped as 12h 34h. The source 0456h is
        // copied although the valid bit in byte 9 is clear.
        EXPECT_EQ(out.at(20, 12), (Bytes{0x12, 0x34, c.byte2, 0, 0, 0, 0, 0, 0, 0, 0x04, 0x56}))
            << c.name;
        // Without volume tags only the twelve SCSI bytes are written.
        EXPECT_EQ(out.at(0, 20), Bytes(20, kUnwritten)) << c.name;
        EXPECT_EQ(out.at(32, 224), Bytes(224, kUnwritten)) << c.name;
    }
}

TEST(ElementRecordConverters, AnExceptionCodeGivesExceptAndItsLowBytes) {
    Bytes record = elementRecord(0, 0, 0, 1, 0);
    const std::uint8_t code[] = {0x05, 0x3A, 0x08, 0x12};  // 12083A05h
    // Bytes 4 to 7 hold the code low byte first, so the qualifier 05h comes before the sense code
    // 3Ah.
    std::memcpy(record.data() + 4, code, 4);
    for (Converter convert : {&ZEKChangerCmdReadElementStatus::translate2StorageElement,
                              &ZEKChangerCmdReadElementStatus::translate2IE_Element}) {
        Converted c(false);
        Lines log = zektest::debugLogOf([&] { ASSERT_TRUE((c.twin.*convert)(record.data(), 16)); });
        // Byte 2 is full 01h plus exception 04h; the sense code and its qualifier go to bytes 4
        // and 5.
        EXPECT_EQ(c.at(16, 6), (Bytes{0x12, 0x34, 0x05, 0, 0x3A, 0x05}));
        // Of these two converters only the one for ports logs the exception; the one for slots
        // must stay silent even at debug level.
        if (convert == &ZEKChangerCmdReadElementStatus::translate2IE_Element)
            EXPECT_EQ(log, (Lines{"SCSI0000B abnormal state (4 bytes):",
                                  "  000   05 3A 08 12                  . : . . ",
                                  "SCSI0000D asc/ascq 3Ah 05h"}));
        else
            EXPECT_EQ(log, Lines{});
    }
    // An exception code whose low sixteen bits are 0 is still an exception.
    Converted c(false);
    // This is 00010000h. The exception bit must be decided from all 32 bits, since a test of the
    // two bytes copied to the descriptor would miss it.
    const std::uint8_t high[] = {0x00, 0x00, 0x01, 0x00};
    std::memcpy(record.data() + 4, high, 4);
    ASSERT_TRUE(c.twin.translate2StorageElement(record.data(), 16));
    EXPECT_EQ(c.at(16, 6), (Bytes{0x12, 0x34, 0x05, 0, 0x00, 0x00}));
}

TEST(ElementRecordConverters, VolumeTagsTakeTheRecordsLengthUpTo36Bytes) {
    struct Case {
        std::uint8_t present, length;
        std::string tag;  // what the descriptor shows before the blanks
    };
    // Forty characters, four more than the field holds, so that a copy running too far would be
    // seen.
    const std::string long40 = "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789WXYZ";
    const Case cases[] = {
        {1, 8, "VOL001L8"},
        {1, 3, "VOL"},
        {0, 8, ""},
        {1, 0, ""},
        {1, 35, long40.substr(0, 35)},
        {1, 36, long40.substr(0, 36)},
        {1, 37, long40.substr(0, 36)},
        {1, 255, long40.substr(0, 36)},
    };
    for (const Case& c : cases) {
        Bytes record = elementRecord(0, 0, 0, 1, 0);
        // Makes the record as long as the largest length byte can claim, 20 + 255 bytes, so the
        // tag it describes lies inside the record in each row.
        record.resize(20 + 255, 'x');
        std::memcpy(record.data() + 20, long40.data(), long40.size());
        // Rows that expect a tag beginning with VOL get that text in place of the first eight
        // letters.
        if (c.tag.rfind("VOL", 0) == 0) std::memcpy(record.data() + 20, "VOL001L8", 8);
        record[15] = c.present;
        record[16] = c.length;
        Converted out(true);
        ASSERT_TRUE(out.twin.translate2StorageElement(record.data(), 8));
        EXPECT_EQ(out.at(8 + 12, 36), blanksAfter(c.tag)) << int(c.length);
        // The converter stops after 48 bytes; the four bytes that complete a 52-byte descriptor
        // are not its to write.
        EXPECT_EQ(out.at(8 + 48, 4), Bytes(4, kUnwritten)) << int(c.length);
    }
}

TEST(ElementRecordConverters, TheDriveRecordHasItsAddressAndFlagsFurtherOn) {
    struct Case {
        const char* name;
        // Each row sets the record byte at this position and names the one descriptor byte that
        // must change. The logical unit 0Bh is cut to its low three bits, 03h.
        std::uint32_t at;
        std::uint8_t value;
        std::uint32_t descriptorByte;
        std::uint8_t expected;
    };
    const Case cases[] = {
        {"not on the bus", 10, 1, 6, 0x80}, {"id valid", 11, 1, 6, 0x20},
        {"bus address", 12, 5, 7, 5},       {"lun valid", 13, 1, 6, 0x10},
        {"lun", 14, 0x0B, 6, 0x03},         {"invert", 18, 1, 9, 0x40},
        {"access", 8, 1, 2, 0x08},          {"full", 9, 1, 2, 0x01},
    };
    for (const Case& c : cases) {
        Bytes record = driveRecord();
        record[c.at] = c.value;
        Converted out(false);
        ASSERT_TRUE(out.twin.translate2DataTransfElement(record.data(), 16)) << c.name;
        // Only the address is expected besides the byte under test. The record's source 0402h must
        // not show, because its valid flag is 0.
        Bytes expected{0x01, 0x01, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
        expected[c.descriptorByte] = c.expected;
        EXPECT_EQ(out.at(16, 12), expected) << c.name;
        EXPECT_EQ(out.at(28, 4), Bytes(4, kUnwritten)) << c.name;
    }
}

TEST(ElementRecordConverters, ADriveRecordGivesItsSourceOnlyWhenValid) {
    Bytes record = driveRecord();
    record[8] = 1;
    record[11] = 1;
    record[12] = 5;
    record[13] = 1;
    record[14] = 0x0B;
    record[15] = 1;
    // Low byte first, this is 8302h: 83h goes to byte 4 of the descriptor and 02h to byte 5.
    const std::uint8_t code[] = {0x02, 0x83, 0x00, 0x00};
    std::memcpy(record.data() + 4, code, 4);
    Converted c(true);
    EXPECT_EQ(zektest::debugLogOf(
                  [&] { ASSERT_TRUE(c.twin.translate2DataTransfElement(record.data(), 16)); }),
              Lines{"SCSI0019D Access 1, full 0, abnormal 8302h, scsibus 5, bus id flag 1, lun "
                    "flag 1, lun Bh"});
    // Byte 2 is accessible 08h plus exception 04h. Byte 6 is 20h + 10h + 03h = 33h, although the
    // log shows the whole logical unit Bh. Byte 9 is 80h for a valid source, followed by 0402h.
    EXPECT_EQ(c.at(16, 12), (Bytes{0x01, 0x01, 0x0C, 0, 0x83, 0x02, 0x33, 5, 0, 0x80, 0x04, 0x02}));
    EXPECT_EQ(c.at(28, 36), blanksAfter("DRV0001"));
    EXPECT_EQ(c.at(64, 4), Bytes(4, kUnwritten));

    // With the flag cleared the source address is left out as well as its valid bit, unlike in the
    // element records, where the address is copied regardless.
    record[15] = 0;
    Converted invalid(false);
    ASSERT_TRUE(invalid.twin.translate2DataTransfElement(record.data(), 16));
    EXPECT_EQ(invalid.at(16 + 9, 3), Bytes(3, 0));
}

TEST(ElementRecordConverters, ADescriptorIsCutAtTheEndOfTheBuffer) {
    struct Case {
        std::uint32_t offset;
        std::uint32_t written;
    };
    // The buffer has 64 bytes and a descriptor 48: offset 16 just fits, 17 loses the last byte, 63
    // keeps a single one, and from 64 on nothing is written. The converter returns true in all
    // five rows, so its result does not tell that a descriptor was cut.
    const Case cases[] = {{64 - 48, 48}, {64 - 47, 47}, {63, 1}, {64, 0}, {1000, 0}};
    for (const Case& c : cases) {
        Converted out(true, 64);
        Bytes record = elementRecord(0, 0, 0, 1, 0);
        ASSERT_TRUE(out.twin.translate2IE_Element(record.data(), c.offset)) << c.offset;
        Bytes whole(48);
        whole[0] = 0x12;
        whole[1] = 0x34;
        whole[2] = 0x01;
        whole[10] = 0x04;
        whole[11] = 0x56;
        Bytes tag = blanksAfter("VOL001L8");
        std::copy(tag.begin(), tag.end(), whole.begin() + 12);
        // Handled apart because an offset of 1000 lies outside the buffer and cannot be used to
        // read it back.
        if (c.written == 0) {
            EXPECT_EQ(out.at(0, 64), Bytes(64, kUnwritten)) << c.offset;
            continue;
        }
        EXPECT_EQ(out.at(c.offset, c.written), Bytes(whole.begin(), whole.begin() + c.written))
            << c.offset;
        EXPECT_EQ(out.at(0, c.offset), Bytes(c.offset, kUnwritten)) << c.offset;
    }
}

// A drive record with device identifiers: address 0101h, full, "ZEK" "ZEKDRV-FQ8" "SN0001".
win::CHANGER_ELEMENT_STATUS_EX identifiedDrive() {
    // Zeroed first, so the serial number is followed by zero bytes, which must come out as blanks.
    // The address 0101h is written to the descriptor as it stands; the writer adds no first
    // address.
    win::CHANGER_ELEMENT_STATUS_EX r{};
    r.Element = {win::ChangerDrive, 0x0101};
    r.Flags = ELEMENT_STATUS_FULL;
    std::memcpy(r.VendorIdentification, "ZEK     ", 8);
    std::memcpy(r.ProductIdentification, "ZEKDRV-FQ8      ", 16);
    std::memcpy(r.SerialNumber, "SN0001", 6);
    return r;
}

// An offset near the top of the 32-bit range, to which the identifier block's place would add
// past 2^32: nothing is written, neither there nor at the start of the buffer.
TEST(ElementStatusWriters, AnOffsetNearTheTopOfTheRangeWritesNothing) {
    // Kept in 64 bits so that the loop below can end: a 32-bit counter would wrap to 0 before
    // reaching 2^32.
    const std::uint64_t top = std::uint64_t(1) << 32;
    win::CHANGER_ELEMENT_STATUS_EX record = identifiedDrive();
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(&record);
    for (bool volTag : {true, false}) {
        // Starts 48 below the top, the distance from a tagged descriptor's start to its identifier
        // block. There the sum becomes exactly 2^32, which is 0 in 32 bits and would point at the
        // start of the buffer.
        for (std::uint64_t offset = top - 48; offset < top; ++offset) {
            Converted out(volTag);
            auto at = std::uint32_t(offset);
            EXPECT_TRUE(out.twin.translateStatus2DataTransfElement(bytes, at, true)) << offset;
            EXPECT_TRUE(out.twin.translateStatus2StorageElement(bytes, at)) << offset;
            EXPECT_TRUE(out.twin.translate2DataTransfElement(bytes, at)) << offset;
            // The page header writer reports the lack of room with false, whereas the descriptor
            // writers above return true and just write nothing.
            EXPECT_FALSE(out.twin.setSubHeader(at, 4, volTag, 52, 52)) << offset;
            EXPECT_EQ(out.at(0, 256), Bytes(256, kUnwritten)) << offset << " " << volTag;
        }
    }
}

// The identifier block is written when it ends exactly at the end of the buffer, and left out
// (the descriptor before it kept) one byte further on.
TEST(ElementStatusWriters, TheIdentifierBlockEndsAtTheEndOfTheBufferOrIsLeftOut) {
    constexpr std::uint32_t kLength = 256;
    win::CHANGER_ELEMENT_STATUS_EX record = identifiedDrive();
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(&record);
    // The block as expected: four header bytes, the last being the length 24h = 36, then vendor,
    // product and serial number padded to 8, 16 and 12 characters.
    const Bytes block = [] {
        Bytes b{0x02, 0x01, 0x00, 0x24};
        std::string identifier = "ZEK     ZEKDRV-FQ8      SN0001      ";
        b.insert(b.end(), identifier.begin(), identifier.end());
        return b;
    }();
    for (bool volTag : {true, false}) {
        std::uint32_t blockAt = volTag ? 48 : 12;
        // The last offset at which the 40-byte block still fits: 256 - 48 - 40 = 168 with volume
        // tags, 256 - 12 - 40 = 204 without.
        std::uint32_t edge = kLength - blockAt - std::uint32_t(block.size());
        Converted fits(volTag, kLength);
        ASSERT_TRUE(fits.twin.translateStatus2DataTransfElement(bytes, edge, true));
        EXPECT_EQ(fits.at(edge + blockAt, std::uint32_t(block.size())), block) << volTag;
        EXPECT_EQ(zek::getBe16(fits.cmd.getIoData() + edge), 0x0101) << volTag;

        Converted past(volTag, kLength);
        std::vector<std::string> lines = zektest::debugLogOf([&] {
            ASSERT_TRUE(past.twin.translateStatus2DataTransfElement(bytes, edge + 1, true));
        });
        EXPECT_NE(
            std::find(lines.begin(), lines.end(), "SCSI0019D DVCID data: can't copy device id"),
            lines.end())
            << volTag;
        EXPECT_EQ(zek::getBe16(past.cmd.getIoData() + edge + 1), 0x0101) << volTag;
        // The block's four header bytes must be absent from its place; comparing these is enough,
        // as the block is written whole or not at all.
        EXPECT_NE(past.at(edge + 1 + blockAt, 4), Bytes(block.begin(), block.begin() + 4))
            << volTag;
    }
}

TEST(ElementStatusRecordHelpers, AddressesLengthsAndTheBuffer) {
    const std::uint8_t address[] = {0x34, 0x12};
    EXPECT_EQ(ZEKChangerCmdReadElementStatus::getAddress(address), 0x1234);
    EXPECT_EQ(ZEKChangerCmdReadElementStatus::getAddress(nullptr), 0);
    // The position is the element type code. Codes 1 to 4 have a 12-byte descriptor, and the
    // others tried give 0, which marks an unknown type.
    const int lengths[] = {0, 12, 12, 12, 12, 0, 0};
    for (std::uint16_t type = 0; type < 7; ++type)
        EXPECT_EQ(ZEKChangerCmdReadElementStatus::getSCSIDescriptorLength(type), lengths[type])
            << type;
    EXPECT_EQ(ZEKChangerCmdReadElementStatus::getSCSIDescriptorLength(0xFFFF), 0);
    // A twin made without a command must still accept this call.
    ZEKChangerCmdReadElementStatus twin;
    EXPECT_EQ(twin.allocElemStatusBuffer(), RC_CMD_OK);
}

}  // namespace
