/*
 * Checks the decoding of READ ELEMENT STATUS data by building reports from page layouts, decoding
 * them and comparing the getters with what was put in. Data runs from a report header through page
 * headers to descriptors, and tests enter at each of these levels: whole reports go through
 * decode(), while single pages and descriptors are constructed directly on a byte buffer. A report
 * or page shows its contents only after decodeData() is called, whereas a descriptor given bytes
 * decodes them in its constructor. Tests that compare log lines raise the level of the shared
 * logger and turn it off again, so that later tests stay quiet.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <map>
#include <memory>
#include <type_traits>

#include "CaptureStdout.h"
#include "ElementStatusBuilder.h"
#include "changer/ChangerCmdReadCartridgeLocation.h"
#include "changer/ChangerElementStatusData.h"
#include "core/Logger.h"

namespace {

using zektest::DescriptorFields;
using zektest::PageLayout;
using zektest::reportBytes;

// The report, its pages and the cartridge location command own the descriptors they decoded:
// a copy would delete them twice.
template <typename... T>
constexpr bool noneCopyable() {
    // The fold joins the checks with &&, so one type that can be copied or moved turns the whole
    // result false. Move construction counts as well: a type with only a copy constructor would
    // also report itself as move constructible.
    return ((!std::is_copy_constructible_v<T> && !std::is_copy_assignable_v<T> &&
             !std::is_move_constructible_v<T>)&&...);
}
// Checked at compile time, so making one of these classes copyable stops the build before a test
// runs.
static_assert(noneCopyable<ChangerElementStatusData, ChangerElementStatusPage,
                           ChangerCmdReadCartridgeLocation>());

// Keeps the buffer beside the report that was given a pointer into it. Members are destroyed in
// reverse order, so the report goes before the bytes; keep this declaration order.
struct Decoded {
    std::vector<std::uint8_t> bytes;
    std::unique_ptr<ChangerElementStatusData> report;
};

// Decodes a report once and returns it with its buffer. `length` can announce fewer bytes than the
// vector holds but not more, because the smaller of the two is used; the default therefore means
// the whole vector. `dvcid` tells the decoder whether to expect device identifiers and has to
// agree with the layout the bytes were built from.
Decoded decode(std::vector<std::uint8_t> bytes, bool dvcid = false, std::size_t length = SIZE_MAX) {
    // The vector is moved into the result before data() is taken. Moving a vector hands over its
    // allocation, so the pointer given to the report below still fits the bytes when the result is
    // returned or moved.
    Decoded result{std::move(bytes), nullptr};
    std::uint32_t used = static_cast<std::uint32_t>(std::min(length, result.bytes.size()));
    result.report = std::make_unique<ChangerElementStatusData>(result.bytes.data(), used, dvcid);
    result.report->decodeData();
    return result;
}

// Makes a page of `count` descriptors with consecutive addresses, so 3 from 0x400 gives 0x400,
// 0x401 and 0x402. Tests change the type afterwards when they need another kind of element; the
// other fields keep their zero or default values.
PageLayout storagePage(std::size_t count, std::uint16_t first = 0x400) {
    PageLayout page;
    page.type = 2;
    for (std::size_t i = 0; i < count; ++i) {
        DescriptorFields d;
        d.address = std::uint16_t(first + i);
        page.descriptors.push_back(d);
    }
    return page;
}

TEST(ElementStatusReport, HeaderWithoutPages) {
    // The report byte count is 0, so the two bytes after the 8-byte header, which look like the
    // start of a type 2 page, must not become a page. The header fields are still reported.
    Decoded d = decode({0x00, 0x10, 0x00, 0x05, 0x00, 0x00, 0x00, 0x00, 0x02, 0x00});
    EXPECT_EQ(d.report->getFirstElementAddressReported(), 0x10);
    EXPECT_EQ(d.report->getNumberElementsAvail(), 5);
    EXPECT_EQ(d.report->getByteCntReportAvail(), 0u);
    EXPECT_EQ(d.report->getNumberElementStatusPages(), 0);
    EXPECT_EQ(d.report->getMaxReportedElementAddress(), 0);

    // Seven bytes are one short of the header. Nothing is taken from it, although the bytes for
    // the address 0x10 and the count 5 are present.
    Decoded shortOne = decode({0x00, 0x10, 0x00, 0x05, 0x00, 0x00, 0x01});
    EXPECT_EQ(shortOne.report->getFirstElementAddressReported(), 0);
    EXPECT_EQ(shortOne.report->getNumberElementsAvail(), 0);
    EXPECT_EQ(shortOne.report->getNumberElementStatusPages(), 0);

    // A null pointer with a nonzero length must be handled by decodeData() without touching
    // memory.
    ChangerElementStatusData none(nullptr, 100, false);
    none.decodeData();
    EXPECT_EQ(none.getNumberElementStatusPages(), 0);
}

TEST(ElementStatusReport, PageTypeOutsideOneToFourEndsDecoding) {
    // 0 and 5 sit just outside the accepted range. 0x81 has a valid type in its low bits, so a
    // decoder that masked off the top bit would accept it as type 1.
    for (std::uint8_t type : {0x00, 0x05, 0x81}) {
        PageLayout page = storagePage(1);
        page.type = type;
        zektest::CaptureStdout out;
        // The level is raised only around the decode, with the capture already in place, and
        // lowered before the checks, so that a failing assertion cannot leave debug output on for
        // the tests that follow.
        logger->setLogLevel(LOG_LEVEL_DEBUG);
        Decoded d = decode(reportBytes({page}));
        logger->setLogLevel(LOG_LEVEL_OFF);
        EXPECT_EQ(d.report->getNumberElementStatusPages(), 0) << int(type);
        auto lines = zektest::withoutTimes(out.lines());
        // Exactly one line also shows that decoding stopped at the bad type without logging
        // anything else. The type appears in decimal, so 0x81 is expected as 129.
        ASSERT_EQ(lines.size(), 1u);
        EXPECT_EQ(lines[0], "SCSI0000D ChangerElementStatusData::decodeData, wrong type detected " +
                                std::to_string(type));
    }
}

TEST(ElementStatusReport, AtMostFourPagesAndEachDecodeAppends) {
    std::vector<PageLayout> pages;
    // The fifth page repeats a valid type, so only the limit on the number of pages can keep it
    // out.
    for (std::uint8_t type : {1, 2, 3, 4, 2}) {
        PageLayout page = storagePage(2, std::uint16_t(type * 0x100));
        page.type = type;
        pages.push_back(page);
    }
    Decoded d = decode(reportBytes(pages));
    ASSERT_EQ(d.report->getNumberElementStatusPages(), 4);
    EXPECT_EQ(d.report->getElementStatusPage(4), nullptr);
    // The largest address comes from the type 4 page, whose two descriptors are 0x400 and 0x401.
    EXPECT_EQ(d.report->getMaxReportedElementAddress(), 0x401);
    // The limit of four holds for one decodeData() call and not for the report as a whole: a
    // second call adds the same four pages again and makes eight. A page behaves differently and
    // replaces its descriptors when decoded again.
    d.report->decodeData();
    EXPECT_EQ(d.report->getNumberElementStatusPages(), 8);
}

// The report's byte count ends the walk, and a page header that ends with the buffer is a page.
TEST(ElementStatusReport, PagesEndWithTheByteCountAndAtTheEndOfTheBuffer) {
    PageLayout slots = storagePage(2);
    // A page without descriptors is only its 8-byte header, which puts the end of that header
    // exactly at the end of the buffer.
    PageLayout drives = storagePage(0, 0x100);
    drives.type = 4;
    std::vector<std::uint8_t> both = reportBytes({slots, drives});
    struct Case {
        const char* name;
        std::vector<std::uint8_t> bytes;
        unsigned short pages;
    } cases[] = {
        {"both pages", both, 2},
        {"byte count ending with the first page", reportBytes({slots, drives}, 0, 8 + 2 * 12), 1},
        {"byte count one byte into the second page",
         reportBytes({slots, drives}, 0, 8 + 2 * 12 + 1), 2},
    };
    for (const Case& c : cases) {
        // The cases share one size, 8 for the report header, 8 + 24 for the first page and 8 for
        // the second, 48 in all. Only the declared byte count differs, so it alone decides the
        // number of pages. It counts from after the report header: 32 stops at the end of the
        // first page, while 33 reaches one byte into the second, whose header is then decoded in
        // full.
        ASSERT_EQ(c.bytes.size(), 8u + 8u + 2 * 12u + 8u) << c.name;
        Decoded d = decode(c.bytes);
        ASSERT_EQ(d.report->getNumberElementStatusPages(), c.pages) << c.name;
        EXPECT_EQ(d.report->getElementStatusPage(0)->getNumberDescriptors(), 2) << c.name;
        if (c.pages == 2) {
            EXPECT_EQ(d.report->getElementStatusPage(1)->getByteDescAvailable(), 0u) << c.name;
        }
    }
}

TEST(ElementStatusReport, ZeroDescriptorLengthSkipsToTheNextPageByItsByteCount) {
    // The page declares descriptors of length 0 but still carries 36 bytes of them. Dividing the
    // byte count by that length must be avoided, and the next page has to be found from the byte
    // count: stepping by count times length would stay at 0 and land on the first descriptor
    // instead of the next header.
    PageLayout empty = storagePage(3);
    empty.descriptorLength = 0;
    PageLayout drives = storagePage(1, 0x100);
    drives.type = 4;
    Decoded d = decode(reportBytes({empty, drives}));
    ASSERT_EQ(d.report->getNumberElementStatusPages(), 2);
    EXPECT_EQ(d.report->getElementStatusPage(0)->getNumberDescriptors(), 0);
    ASSERT_EQ(d.report->getElementStatusPage(1)->getNumberDescriptors(), 1);
    // The cast succeeds only for a drive descriptor, which shows that the second header was read
    // from the right place.
    EXPECT_NE(dynamic_cast<DataTransferElemStatusDescriptor*>(
                  d.report->getElementStatusPage(1)->getDescriptor(0)),
              nullptr);
}

// The header, page and descriptor fields at their full width and with their top bit alone:
// two-byte addresses and counts, a descriptor length above 255 and 24-bit byte counts, so that
// a field read from one of its bytes, or masked short, gives another value.
TEST(ElementStatusWidths, FieldsAtTheirFullWidth) {
    PageLayout page;
    page.type = 2;
    page.identifiers = true;
    // 12 fixed bytes, 4 bytes of identifier header and 244 reserved bytes make 260, or 0x104. Read
    // from its low byte alone, the length would be 4.
    page.identifierField = 244;  // descriptors of 260 bytes
    for (std::uint16_t address : {0xFFFF, 0x8000}) {
        DescriptorFields d;
        d.address = address;
        // Flips the lower 15 bits, so the source is the counterpart of the address: 0xFFFF gives
        // 0x8000, and 0x8000 gives 0xFFFF. Mixing up the two fields would therefore show.
        d.source = static_cast<std::uint16_t>(address ^ 0x7FFF);
        // Bit 7 of byte 9 marks the source address as valid.
        d.byte9 = 0x80;
        d.identifier = "LOC";
        page.descriptors.push_back(d);
    }
    PageLayout drives;
    drives.type = 4;
    DescriptorFields drive;
    drive.address = 0x8001;
    drive.byte6 = 0xFF;  // every flag and all three LUN bits
    drive.busAddress = 0xFF;
    drives.descriptors.push_back(drive);
    std::vector<std::uint8_t> bytes = reportBytes({page, drives}, 0xFFFF);
    // The builder wrote the real count, 3, here. Overwriting it with 0x8000 tests the field's top
    // bit, and the pages below still decode to two and one descriptors, so the number of elements
    // in the header does not drive the walk.
    bytes[2] = 0x80;  // number of elements, top bit
    bytes[3] = 0x00;
    Decoded d = decode(bytes, true);
    ASSERT_EQ(d.report->getNumberElementStatusPages(), 2);
    ChangerElementStatusPage* slots = d.report->getElementStatusPage(0);
    ChangerElementStatusPage* drivePage = d.report->getElementStatusPage(1);
    ASSERT_EQ(slots->getNumberDescriptors(), 2);
    ASSERT_EQ(drivePage->getNumberDescriptors(), 1);
    auto* slot0 = slots->getDescriptor(0);
    auto* slot1 = slots->getDescriptor(1);
    // The LUN and the bus address are read through the drive class, so the base pointer has to be
    // cast first.
    auto* transfer = dynamic_cast<DataTransferElemStatusDescriptor*>(drivePage->getDescriptor(0));
    ASSERT_NE(transfer, nullptr);
    // Values are widened to 64 bits so that fields of different sizes share one table. The report
    // byte count is 8 + 520 for the first page and 8 + 12 for the second, 548 in total, which also
    // needs more than one byte.
    const struct {
        const char* name;
        std::uint64_t value, expected;
    } cases[] = {
        {"first element address", d.report->getFirstElementAddressReported(), 0xFFFF},
        {"number of elements", d.report->getNumberElementsAvail(), 0x8000},
        {"report byte count", d.report->getByteCntReportAvail(), 8 + 2 * 260 + 8 + 12},
        {"descriptor length", slots->getDescLength(), 260},
        {"page byte count", slots->getByteDescAvailable(), 2 * 260},
        {"element address, all bits", slot0->getElementAddress(), 0xFFFF},
        {"element address, top bit", slot1->getElementAddress(), 0x8000},
        {"source address, low bits", slot0->getSrcStorageElemAddress(), 0x8000},
        {"source address, all bits", slot1->getSrcStorageElemAddress(), 0xFFFF},
        {"drive address", transfer->getElementAddress(), 0x8001},
        {"logical unit number", transfer->getLun(), 7},
        {"bus address", transfer->getScsiBusAddress(), 0xFF},
        {"largest address", d.report->getMaxReportedElementAddress(), 0xFFFF},
    };
    for (const auto& c : cases) EXPECT_EQ(c.value, c.expected) << c.name;

    // A page byte count with its top bit, far beyond the buffer: the descriptors are counted
    // by what the buffer holds.
    page.byteCount = 0x800000;
    Decoded huge = decode(reportBytes({page}), true);
    ASSERT_EQ(huge.report->getNumberElementStatusPages(), 1);
    // The declared count is reported as it was read, while the number of descriptors comes from
    // the 520 bytes present: 520 / 260 = 2.
    EXPECT_EQ(huge.report->getElementStatusPage(0)->getByteDescAvailable(), 0x800000u);
    EXPECT_EQ(huge.report->getElementStatusPage(0)->getNumberDescriptors(), 2);
}

TEST(ElementStatusPage, DescriptorCountFromByteCountBoundedByTheBuffer) {
    PageLayout page = storagePage(10);
    // Ten descriptors, 120 bytes, are in the buffer, but 100 / 12 leaves 8 whole ones and a
    // remainder of 4 that is dropped.
    page.byteCount = 100;  // eight whole descriptors of 12 bytes
    std::vector<std::uint8_t> bytes = zektest::pageBytes(page);
    struct Case {
        std::size_t length;
        unsigned expected;
    } cases[] = {{bytes.size(), 8}, {8 + 5 * 12, 5}, {8 + 5 * 12 - 1, 4}, {8, 0}, {7, 0}};
    // The shorter lengths let the buffer take over as the limit. 68 bytes leave 60 after the page
    // header and give 5 descriptors; 67 leave 59 and give 4, since a partial descriptor does not
    // count. 8 bytes are a bare header, and 7 are less than one.
    for (const Case& c : cases) {
        ChangerElementStatusPage p(bytes.data(), std::uint32_t(c.length), false);
        p.decodeData();
        EXPECT_EQ(p.getNumberDescriptors(), c.expected) << c.length;
        // The count is the first index out of range, and asking for it returns null. With a count
        // of 0 this is index 0.
        EXPECT_EQ(p.getDescriptor(p.getNumberDescriptors()), nullptr);
    }
    ChangerElementStatusPage p(bytes.data(), std::uint32_t(bytes.size()), false);
    p.decodeData();
    EXPECT_EQ(p.getDescLength(), 12);
    EXPECT_EQ(p.getByteDescAvailable(), 100u);
    // 0x407 is the eighth descriptor. The two beyond the byte count, 0x408 and 0x409, are in the
    // buffer but must not affect the largest address.
    EXPECT_EQ(p.getMaxReportedElementAddress(), 0x407);
    p.decodeData();
    EXPECT_EQ(p.getNumberDescriptors(), 8);  // decoded again, not appended
    // initialize() drops the descriptors and also clears the header fields, as the descriptor
    // length shows.
    p.initialize();
    EXPECT_EQ(p.getNumberDescriptors(), 0);
    EXPECT_EQ(p.getDescLength(), 0);
}

// The page type and the identifier flag together choose the class. Types 2, 3 and 4 have a
// separate class for identifiers, while type 1 uses the same one either way.
TEST(ElementStatusPage, DescriptorClassByTypeAndIdentifiers) {
    struct Case {
        std::uint8_t type;
        bool dvcid;
        const std::type_info& cls;
    } cases[] = {
        {1, false, typeid(MediumTransportElemStatusDescriptor)},
        {1, true, typeid(MediumTransportElemStatusDescriptor)},
        {2, false, typeid(StorageElemStatusDescriptor)},
        {2, true, typeid(StorageWithDVCIDElemStatusDescriptor)},
        {3, false, typeid(IOElemStatusDescriptor)},
        {3, true, typeid(IOElemwDVCIDStatusDescriptor)},
        {4, false, typeid(DataTransferElemStatusDescriptor)},
        {4, true, typeid(DataTransferwDVCIDElemStatusDescriptor)},
    };
    for (const Case& c : cases) {
        PageLayout page = storagePage(1);
        page.type = c.type;
        // The layout follows the flag, so the descriptors contain the 4-byte identifier header
        // exactly when the decoder expects it. No bytes are reserved for the identifier itself,
        // which makes them 16 bytes long instead of 12.
        page.identifiers = c.dvcid;
        Decoded d = decode(reportBytes({page}), c.dvcid);
        ASSERT_EQ(d.report->getNumberElementStatusPages(), 1);
        ASSERT_EQ(d.report->getElementStatusPage(0)->getNumberDescriptors(), 1);
        ElemStatusDescriptor* descriptor = d.report->getElementStatusPage(0)->getDescriptor(0);
        // typeid on the dereferenced pointer gives the exact class of the object. A dynamic_cast
        // would also accept a derived class and could miss an identifier class created where the
        // plain one belongs.
        EXPECT_EQ(typeid(*descriptor), c.cls) << int(c.type) << c.dvcid;
    }
}

TEST(ElemStatusDescriptor, CommonFieldsAndFlagsOfEachType) {
    DescriptorFields fields;
    fields.address = 0x1234;
    // Bits 0 to 5 are set. Drive and station read the same byte differently: the test asks only
    // the station about bits 1, 4 and 5.
    fields.flags = 0x3F;  // full, impexp, except, access, exenab, inenab
    fields.asc = 0x3A;
    fields.ascq = 0x01;
    // 0xB5 is 1011 0101: bits 7, 5 and 4 are the not-bus, ID valid and LUN valid flags, and the
    // low three bits, 101, are LUN 5.
    fields.byte6 = 0xB5;
    fields.busAddress = 9;
    // Bit 7 says that the source address is valid and bit 6 that the medium is inverted.
    fields.byte9 = 0xC0;
    fields.source = 0x0405;
    PageLayout page;
    // A default layout has neither tags nor identifiers, so the result is the 12 fixed bytes
    // alone.
    std::vector<std::uint8_t> bytes = zektest::descriptorBytes(page, fields);

    // The arguments are the data, the bytes available, the declared descriptor length and whether
    // a primary volume tag is present. Decoding happens during construction, so the getters can be
    // used at once.
    DataTransferElemStatusDescriptor drive(bytes.data(), 12, 12, false);
    EXPECT_EQ(drive.getElementAddress(), 0x1234);
    EXPECT_TRUE(drive.isFull());
    EXPECT_TRUE(drive.isExcept());
    EXPECT_TRUE(drive.isAccess());
    EXPECT_EQ(drive.getAsc(), 0x3A);
    EXPECT_EQ(drive.getAscq(), 0x01);
    EXPECT_TRUE(drive.isSrcValid());
    EXPECT_TRUE(drive.isInvert());
    EXPECT_EQ(drive.getSrcStorageElemAddress(), 0x0405);
    EXPECT_TRUE(drive.isNotBus());
    EXPECT_TRUE(drive.isIdValid());
    EXPECT_TRUE(drive.isLunValid());
    EXPECT_EQ(drive.getLun(), 5u);
    EXPECT_EQ(drive.getScsiBusAddress(), 9);

    IOElemStatusDescriptor station(bytes.data(), 12, 12, false);
    EXPECT_TRUE(station.isOperatorPlacedMedium());
    EXPECT_TRUE(station.isImportEnable());
    EXPECT_TRUE(station.isExportEnable());
    EXPECT_TRUE(station.isAccess());

    // Leaves only the full bit in byte 2 and clears byte 9. New descriptors are built from the
    // changed bytes, because the earlier ones have already decoded the old values.
    bytes[2] = 0x01;
    bytes[9] = 0x00;
    IOElemStatusDescriptor plain(bytes.data(), 12, 12, false);
    EXPECT_FALSE(plain.isOperatorPlacedMedium());
    EXPECT_FALSE(plain.isImportEnable());
    EXPECT_FALSE(plain.isExcept());
    EXPECT_FALSE(plain.isSrcValid());
    MediumTransportElemStatusDescriptor robot(bytes.data(), 12, 12, false);
    EXPECT_FALSE(robot.isInvert());
    EXPECT_TRUE(robot.isFull());
}

// Sets one bit at a time in the flag bytes 2, 6 and 9 and names the flags that then read true:
// each flag follows its own bit and no other, so a decoder reading a neighbouring bit fails.
template <class Descriptor>
using FlagReaders = std::vector<std::pair<std::string, std::function<bool(Descriptor&)>>>;

// Maps "byte/bit" to the names of the readers that return true for that bit. A bit that no reader
// follows gets no entry, and two readers on one bit have their names joined in reader order, such
// as "fullplaced". Comparing the whole map therefore catches a flag that is missing, misplaced or
// doubled.
template <class Descriptor>
std::map<std::string, std::string> flagsByBit(const FlagReaders<Descriptor>& readers) {
    std::map<std::string, std::string> found;
    for (std::size_t byte : {2, 6, 9})
        for (unsigned bit = 0; bit < 8; ++bit) {
            // A fresh zeroed descriptor for each bit keeps bits set in earlier rounds from adding
            // to the result.
            std::vector<std::uint8_t> bytes(12, 0);
            bytes[byte] = std::uint8_t(1u << bit);
            Descriptor descriptor(bytes.data(), 12, 12, false);
            for (const auto& [name, reads] : readers)
                if (reads(descriptor))
                    found[std::to_string(byte) + "/" + std::to_string(bit)] += name;
        }
    return found;
}

TEST(ElemStatusDescriptor, EachFlagFollowsItsOwnBitOnly) {
    using Station = IOElemStatusDescriptor;
    // Byte 6 is swept for this class too, but none of these readers may react to it, so the
    // expected map has no entry starting with 6.
    FlagReaders<Station> station = {
        {"full", &Station::isFull},           {"placed", &Station::isOperatorPlacedMedium},
        {"except", &Station::isExcept},       {"access", &Station::isAccess},
        {"exenab", &Station::isExportEnable}, {"inenab", &Station::isImportEnable},
        {"invert", &Station::isInvert},       {"svalid", &Station::isSrcValid},
    };
    EXPECT_EQ(flagsByBit(station), (std::map<std::string, std::string>{{"2/0", "full"},
                                                                       {"2/1", "placed"},
                                                                       {"2/2", "except"},
                                                                       {"2/3", "access"},
                                                                       {"2/4", "exenab"},
                                                                       {"2/5", "inenab"},
                                                                       {"9/6", "invert"},
                                                                       {"9/7", "svalid"}}));
    using Drive = DataTransferElemStatusDescriptor;
    // The LUN is a number, so the lambda turns it into a flag that is true for a nonzero value. It
    // must appear for each of bits 0, 1 and 2 of byte 6, and for no other bit. Bits 3 and 6 have
    // no entry because no reader follows them.
    FlagReaders<Drive> drive = {
        {"full", &Drive::isFull},
        {"except", &Drive::isExcept},
        {"access", &Drive::isAccess},
        {"notbus", &Drive::isNotBus},
        {"idvalid", &Drive::isIdValid},
        {"lunvalid", &Drive::isLunValid},
        {"lun", [](Drive& d) { return d.getLun() != 0; }},
        {"invert", &Drive::isInvert},
        {"svalid", &Drive::isSrcValid},
    };
    EXPECT_EQ(flagsByBit(drive), (std::map<std::string, std::string>{{"2/0", "full"},
                                                                     {"2/2", "except"},
                                                                     {"2/3", "access"},
                                                                     {"6/0", "lun"},
                                                                     {"6/1", "lun"},
                                                                     {"6/2", "lun"},
                                                                     {"6/4", "lunvalid"},
                                                                     {"6/5", "idvalid"},
                                                                     {"6/7", "notbus"},
                                                                     {"9/6", "invert"},
                                                                     {"9/7", "svalid"}}));
    using Slot = StorageElemStatusDescriptor;
    // Bit 1 of byte 2 is set during the sweep but is absent from the expected map: for a storage
    // element it must not disturb the neighbouring flags.
    FlagReaders<Slot> slot = {{"full", &Slot::isFull},
                              {"except", &Slot::isExcept},
                              {"access", &Slot::isAccess},
                              {"invert", &Slot::isInvert},
                              {"svalid", &Slot::isSrcValid}};
    EXPECT_EQ(flagsByBit(slot), (std::map<std::string, std::string>{{"2/0", "full"},
                                                                    {"2/2", "except"},
                                                                    {"2/3", "access"},
                                                                    {"9/6", "invert"},
                                                                    {"9/7", "svalid"}}));
    using Robot = MediumTransportElemStatusDescriptor;
    // This table has no access reader, so bit 3 of byte 2 is expected to leave no entry.
    FlagReaders<Robot> robot = {{"full", &Robot::isFull},
                                {"except", &Robot::isExcept},
                                {"invert", &Robot::isInvert},
                                {"svalid", &Robot::isSrcValid}};
    EXPECT_EQ(flagsByBit(robot),
              (std::map<std::string, std::string>{
                  {"2/0", "full"}, {"2/2", "except"}, {"9/6", "invert"}, {"9/7", "svalid"}}));
}

TEST(ElemStatusDescriptor, TooFewBytesLeaveTheDefaults) {
    DescriptorFields fields;
    fields.address = 0x22;
    fields.flags = 0x01;
    PageLayout page;
    std::vector<std::uint8_t> bytes = zektest::descriptorBytes(page, fields);
    // Decoding needs at least the 12 fixed bytes and at least the declared descriptor length. With
    // 12 bytes, a declared length of 8 still decodes, but 16 does not; 11 bytes fail even when
    // only 8 are declared. A failed decode leaves address 0 and the full flag false, not a partly
    // filled descriptor.
    struct Case {
        std::uint32_t length;
        unsigned short descLength;
        bool decoded;
    } cases[] = {{12, 12, true}, {11, 12, false}, {11, 8, false}, {12, 8, true}, {12, 16, false}};
    for (const Case& c : cases) {
        StorageElemStatusDescriptor slot(bytes.data(), c.length, c.descLength, false);
        EXPECT_EQ(slot.getElementAddress(), c.decoded ? 0x22 : 0)
            << c.length << "/" << c.descLength;
        EXPECT_EQ(slot.isFull(), c.decoded);
    }
    // With a null pointer the length of 100 is ignored and the defaults remain.
    StorageElemStatusDescriptor none(nullptr, 100, 12, false);
    EXPECT_EQ(none.getElementAddress(), 0);
}

TEST(ElemStatusDescriptor, PrimaryVolumeTagTrimmedOnRead) {
    PageLayout page;
    page.primaryTags = true;
    DescriptorFields fields;
    // Six characters and 30 spaces fill the 36-byte field exactly. Twelve fixed bytes before it
    // make the 48 passed below.
    fields.volumeTag = "ABC123" + std::string(30, ' ');
    std::vector<std::uint8_t> bytes = zektest::descriptorBytes(page, fields);
    StorageElemStatusDescriptor tagged(bytes.data(), 48, 48, true);
    EXPECT_EQ(tagged.getPrimVolumeTag(), "ABC123");

    fields.volumeTag = std::string(36, ' ');
    bytes = zektest::descriptorBytes(page, fields);
    StorageElemStatusDescriptor blank(bytes.data(), 48, 48, true);
    // These two reads are not duplicates, and their order matters. Reading a blank tag for the
    // first time returns an empty string and the next time a single space, so the getter changes
    // what the descriptor holds.
    EXPECT_EQ(blank.getPrimVolumeTag(), "");
    EXPECT_EQ(blank.getPrimVolumeTag(), " ");

    fields.volumeTag = "AB\0CD";
    bytes = zektest::descriptorBytes(page, fields);
    StorageElemStatusDescriptor cut(bytes.data(), 48, 48, true);
    EXPECT_EQ(cut.getPrimVolumeTag(), "AB");

    // Without the tag flag the text is "<not valid>", even though the tag bytes are in the buffer;
    // a default-constructed descriptor gives the same text. With the flag set but only 47 of the
    // 48 bytes available, the tag is not read and a single space is returned instead. The two
    // texts thus separate a tag that was not announced from one that did not fit.
    StorageElemStatusDescriptor untagged(bytes.data(), 48, 48, false);
    EXPECT_EQ(untagged.getPrimVolumeTag(), "<not valid>");
    StorageElemStatusDescriptor shortData(bytes.data(), 47, 12, true);
    EXPECT_EQ(shortData.getPrimVolumeTag(), " ");
    StorageElemStatusDescriptor empty;
    EXPECT_EQ(empty.getPrimVolumeTag(), "<not valid>");
}

TEST(ElemStatusDescriptor, DriveIdentifierCappedAtSixtyFourBytes) {
    PageLayout page;
    page.type = 4;
    page.identifiers = true;
    page.identifierField = 80;
    DescriptorFields fields;
    // The letters repeat every 26 characters, so a copy that starts at a shifted offset does not
    // match.
    for (int i = 0; i < 80; ++i) fields.identifier.push_back(char('A' + i % 26));
    // The upper four bits of both bytes are filled to show that the getters drop them: 0xF2 reads
    // as 0x02 and 0x31 as 0x01.
    fields.codeSet = 0xF2;
    fields.identifierType = 0x31;
    std::vector<std::uint8_t> bytes = zektest::descriptorBytes(page, fields);
    DataTransferwDVCIDElemStatusDescriptor drive(bytes.data(), std::uint32_t(bytes.size()),
                                                 std::uint16_t(bytes.size()), false);
    // The length byte says 80 and all 80 bytes are present, 96 with the fixed part and identifier
    // header, so the cap alone accounts for 64.
    EXPECT_EQ(drive.getIdentifierLength(), 64);
    EXPECT_EQ(drive.getCodeSet(), 0x02);
    EXPECT_EQ(drive.getIdentifierType(), 0x01);
    // The identifier is raw bytes, so the string is built with an explicit length and does not
    // rely on a terminator.
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(drive.getBinary_Identifier()), 64),
              fields.identifier.substr(0, 64));
}

TEST(ElemStatusDescriptor, IdentifierBlockFollowsBothVolumeTags) {
    struct Case {
        bool primary, alternate;
    } cases[] = {{false, false}, {true, false}, {true, true}, {false, true}};
    for (const Case& c : cases) {
        PageLayout page;
        page.type = 2;
        page.primaryTags = c.primary;
        page.alternateTags = c.alternate;
        page.identifiers = true;
        page.identifierField = 8;
        DescriptorFields fields;
        fields.identifier = "LOC-0001";
        page.descriptors.push_back(fields);
        Decoded d = decode(reportBytes({page}), true);
        auto* slot = dynamic_cast<StorageWithDVCIDElemStatusDescriptor*>(
            d.report->getElementStatusPage(0)->getDescriptor(0));
        ASSERT_NE(slot, nullptr);
        EXPECT_EQ(slot->getIdentifierLength(), 8) << c.primary << c.alternate;
        EXPECT_EQ(std::string(reinterpret_cast<const char*>(slot->getBinary_Identifier()), 8),
                  "LOC-0001");
    }
}

// A drive's serial number is read after the alternate tag, whose field below holds what a
// reader that skipped only the primary tag would take for the block.
TEST(ElemStatusDescriptor, ADrivesIdentifierIsNotTakenFromTheAlternateTag) {
    for (bool primary : {true, false}) {
        PageLayout page;
        page.type = 4;
        page.primaryTags = primary;
        page.alternateTags = true;
        page.identifiers = true;
        page.identifierField = 12;
        DescriptorFields fields;
        fields.identifier = "SERIAL-DRV01";
        // The first four bytes imitate an identifier header with a length of 12, followed by a
        // believable serial number. A reader at the wrong offset would thus get the right length
        // and differ only in the last digit, which the text comparison catches. The explicit size
        // 4 is needed because the bytes contain a zero, where a plain C string would end.
        fields.alternateTag = std::string("\x02\x01\x00\x0C", 4) + "SERIAL-DRV02";
        page.descriptors.push_back(fields);
        Decoded d = decode(reportBytes({page}), true);
        auto* drive = dynamic_cast<DataTransferwDVCIDElemStatusDescriptor*>(
            d.report->getElementStatusPage(0)->getDescriptor(0));
        ASSERT_NE(drive, nullptr);
        ASSERT_EQ(drive->getIdentifierLength(), 12) << primary;
        EXPECT_EQ(std::string(reinterpret_cast<const char*>(drive->getBinary_Identifier()), 12),
                  "SERIAL-DRV01")
            << primary;
    }
}

TEST(ElemStatusDescriptor, ConnectedChangerTextsOfAnImportExportElement) {
    // The parts are 8, 16, 12, 4, 3 and 1 characters long, 44 in all. The texts therefore start at
    // offsets 0, 8, 24, 36 and 40, and the final "X" must not spill into the frame number.
    const std::string identifier =
        std::string("VENDOR01") + "MODEL-NUMBER-016" + "SERIAL-NO-12" + "1024" + "007" + "X";
    struct Case {
        std::uint8_t flags;
        int lengthByte;
        bool connected;
    } cases[] = {{0x40, 44, true}, {0x40, 43, false}, {0x00, 44, false}};
    for (const Case& c : cases) {
        PageLayout page;
        page.type = 3;
        page.identifiers = true;
        page.identifierField = 44;
        DescriptorFields fields;
        fields.flags = c.flags;
        fields.identifier = identifier;
        fields.identifierLengthByte = c.lengthByte;
        std::vector<std::uint8_t> bytes = zektest::descriptorBytes(page, fields);
        IOElemwDVCIDStatusDescriptor station(bytes.data(), std::uint32_t(bytes.size()),
                                             std::uint16_t(bytes.size()), false);
        EXPECT_EQ(station.isMediaChangerConnected(), c.connected) << c.lengthByte;
        // The identifier length is reported even when no changer is connected; only the five texts
        // become empty then.
        EXPECT_EQ(station.getIdentifierLength(), c.lengthByte);
        EXPECT_EQ(station.getVendorId(), c.connected ? "VENDOR01" : "");
        EXPECT_EQ(station.getModelId(), c.connected ? "MODEL-NUMBER-016" : "");
        EXPECT_EQ(station.getSerialNumber(), c.connected ? "SERIAL-NO-12" : "");
        EXPECT_EQ(station.getFirstStorageElementAddress(), c.connected ? "1024" : "");
        EXPECT_EQ(station.getFrameNumber(), c.connected ? "007" : "");
    }
}

TEST(ElemStatusDescriptor, MemberwiseLocationRecordCapsTheIdentifier) {
    unsigned char identifier[200];
    // The values run from 1 to 200 and are never zero, so a zero found after the identifier cannot
    // have come from this array.
    for (int i = 0; i < 200; ++i) identifier[i] = static_cast<unsigned char>(i + 1);
    // 200 is over the cap, and -1 is treated as too long, not as empty, so both give 64. The array
    // must hold at least 64 bytes for that, whatever length is passed. 10 is under the cap and
    // kept.
    for (short length : {short(200), short(-1), short(10)}) {
        StorageWithDVCIDElemStatusDescriptor location(0x400, false, true, 0, 0, true, 0x10, true,
                                                      "TAG001  ", true, false, 2, 1, length,
                                                      identifier);
        std::uint16_t expected = length == 10 ? 10 : 64;
        EXPECT_EQ(location.getIdentifierLength(), expected) << length;
        EXPECT_EQ(std::memcmp(location.getBinary_Identifier(), identifier, expected), 0);
        // A 10-byte identifier is followed by a zero, not by the source's next value, 11. At the
        // cap this is not checked, since index 64 lies past the bytes compared above.
        if (expected < 64) {
            EXPECT_EQ(location.getBinary_Identifier()[expected], 0);
        }
        EXPECT_EQ(location.getPrimVolumeTag(), "TAG001");
        EXPECT_TRUE(location.isFull());
        EXPECT_EQ(location.getSrcStorageElemAddress(), 0x10);
        location.decodeData();  // no data: nothing changes
        EXPECT_EQ(location.getElementAddress(), 0x400);
    }
}

TEST(ElemStatusDescriptor, DecodeLinesRepeatThroughTheBaseClasses) {
    PageLayout page;
    page.type = 4;
    page.identifiers = true;
    page.identifierField = 4;
    DescriptorFields fields;
    fields.address = 0x100;
    fields.identifier = "ABCD";
    std::vector<std::uint8_t> bytes = zektest::descriptorBytes(page, fields);
    zektest::CaptureStdout out;
    // Has to come before the descriptors are constructed, because their constructors write the
    // lines.
    logger->setLogLevel(LOG_LEVEL_DEBUG);
    DataTransferwDVCIDElemStatusDescriptor drive(bytes.data(), std::uint32_t(bytes.size()),
                                                 std::uint16_t(bytes.size()), false);
    // descriptorBytes() does not look at the page type, so the bytes are the same as before; the
    // class constructed below decides how they are read.
    page.type = 3;
    bytes = zektest::descriptorBytes(page, fields);
    IOElemwDVCIDStatusDescriptor station(bytes.data(), std::uint32_t(bytes.size()),
                                         std::uint16_t(bytes.size()), false);
    logger->setLogLevel(LOG_LEVEL_OFF);
    // The drive logs its base class's line both before and after its own, so the common fields are
    // decoded twice for one object, while the station logs only its own lines. Each descriptor is
    // 12 + 4 + 4 = 20 bytes, the "desclen:20" in the text. The identifier header starts at 12, so
    // the logged offset 15 is that of its length byte.
    std::vector<std::string> expected = {
        "SCSI0000D DataTransferElemStatusDescriptor::decodeData",
        "SCSI0000D DataTransferwDVCIDElemStatusDescriptor::decodeData",
        "SCSI0000D DataTransferElemStatusDescriptor::decodeData",
        "SCSI0000D IOElemwDVCIDStatusDescriptor::decodeData desclen:20 volTag:0",
        "SCSI0000D IOElemwDVCIDStatusDescriptor::decodeData Addr:0100 identifierLength:4 offset:15",
    };
    EXPECT_EQ(zektest::withoutTimes(out.lines()), expected);
}

// A report of every type with tags and identifiers, decoded from every prefix of its bytes:
// nothing may be read past the prefix (the sanitizer build catches that) and what is decoded
// must be a prefix of the whole.
TEST(ElementStatusBounds, EveryTruncationDecodesAPrefix) {
    std::vector<PageLayout> pages;
    for (std::uint8_t type : {1, 2, 3, 4}) {
        PageLayout page = storagePage(3, std::uint16_t(type * 0x100));
        page.type = type;
        page.primaryTags = true;
        page.identifiers = true;
        // Each descriptor is 12 + 36 + 4 + 48 = 100 bytes and each page 308, which makes a report
        // of 1240 bytes and, counting the empty one, 1241 prefixes.
        page.identifierField = 48;
        for (DescriptorFields& d : page.descriptors) {
            // Sets the full bit and bit 6, the one that announces a connected changer on an
            // import/export element, so that the reading of its texts is exercised on cut data
            // too.
            d.flags = 0x41;
            // The address goes into the tag in decimal, such as "TAG256" for 0x100, so that
            // descriptors taken from the wrong place differ in their text as well.
            d.volumeTag = "TAG" + std::to_string(d.address);
            d.identifier = std::string(48, 'I');
        }
        pages.push_back(page);
    }
    std::vector<std::uint8_t> full = reportBytes(pages);
    Decoded whole = decode(full, true);
    ASSERT_EQ(whole.report->getNumberElementStatusPages(), 4);
    for (std::size_t length = 0; length <= full.size(); ++length) {
        // Each prefix gets an allocation of its own that ends where the data ends. Decoding the
        // full buffer with a shorter length would let a read past the prefix hit valid memory and
        // go unnoticed.
        std::vector<std::uint8_t> prefix(full.begin(), full.begin() + std::ptrdiff_t(length));
        Decoded d = decode(prefix, true);
        ASSERT_LE(d.report->getNumberElementStatusPages(), 4);
        for (unsigned short p = 0; p < d.report->getNumberElementStatusPages(); ++p) {
            ChangerElementStatusPage* page = d.report->getElementStatusPage(p);
            ChangerElementStatusPage* reference = whole.report->getElementStatusPage(p);
            ASSERT_LE(page->getNumberDescriptors(), reference->getNumberDescriptors());
            // A descriptor that is reported must equal the complete one, so a cut descriptor has
            // to be left out and not shown half filled. With 150 bytes after the first page
            // header, for example, just one of the three may appear.
            for (unsigned short i = 0; i < page->getNumberDescriptors(); ++i)
                EXPECT_EQ(page->getDescriptor(i)->toString(),
                          reference->getDescriptor(i)->toString())
                    << length;
        }
    }
}

// Lengths that claim more than the buffer holds.
TEST(ElementStatusBounds, LyingLengthsStayInsideTheBuffer) {
    // Builds a page with one storage descriptor of 20 real bytes. Either length can be made to
    // lie, and a negative descriptor length keeps the real one.
    auto storageWithIdentifier = [](int identifierLengthByte, int descriptorLength) {
        PageLayout page;
        page.type = 2;
        page.identifiers = true;
        page.identifierField = 4;
        DescriptorFields d;
        d.address = 0x400;
        d.identifier = "ABCD";
        d.identifierLengthByte = identifierLengthByte;
        page.descriptors.push_back(d);
        page.descriptorLength = descriptorLength;
        return page;
    };
    struct Case {
        const char* name;
        std::vector<std::uint8_t> bytes;
        unsigned pages;
        unsigned descriptors;
        // 0 means that the identifier is not checked, as in the cases whose descriptors carry no
        // identifier block.
        std::uint16_t identifierLength;
    };
    PageLayout hugeCount = storagePage(2);
    hugeCount.byteCount = 0xFFFFFF;
    PageLayout oneByteDescriptors = storagePage(2);
    oneByteDescriptors.descriptorLength = 1;
    // An identifier length of 255 is cut to the 4 bytes left after the 16 before it. A declared
    // descriptor length of 12 still gives one descriptor, 20 / 12 = 1, and its block is read from
    // the bytes beyond those 12 because the buffer holds them. With a length of 1, the 24 bytes
    // count as 24 descriptors starting one byte apart, so those from offset 13 on have fewer than
    // 12 bytes left.
    Case cases[] = {
        {"report byte count beyond the buffer", reportBytes({storagePage(2)}, 0, 0xFFFFFF), 1, 2,
         0},
        {"page byte count beyond the buffer", reportBytes({hugeCount}), 1, 2, 0},
        {"identifier length beyond the descriptor", reportBytes({storageWithIdentifier(255, -1)}),
         1, 1, 4},
        {"descriptor length shorter than the block", reportBytes({storageWithIdentifier(4, 12)}), 1,
         1, 4},
        {"descriptor length of one byte", reportBytes({oneByteDescriptors}), 1, 24, 0},
    };
    for (Case& c : cases) {
        Decoded d = decode(c.bytes, true);
        ASSERT_EQ(d.report->getNumberElementStatusPages(), c.pages) << c.name;
        ChangerElementStatusPage* page = d.report->getElementStatusPage(0);
        EXPECT_EQ(page->getNumberDescriptors(), c.descriptors) << c.name;
        // The cast result is needed only when an identifier is expected, so it is tested for null
        // inside the condition below.
        auto* slot = dynamic_cast<StorageWithDVCIDElemStatusDescriptor*>(page->getDescriptor(0));
        if (c.identifierLength != 0) {
            ASSERT_NE(slot, nullptr) << c.name;
            EXPECT_EQ(slot->getIdentifierLength(), c.identifierLength) << c.name;
        }
    }
}

}  // namespace
