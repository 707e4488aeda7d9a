/*
 * Checks the text that element status descriptors, pages and reports print, starting from raw
 * bytes built field by field. A test takes the sample fields and a page form, changes the bits it
 * is about, has the bytes decoded into a descriptor class and compares its lines with literals.
 * The page form decides whether tags and identifiers are present, the descriptor class which lines
 * are printed. The later tests decode a report of three pages in a fixture and check the joining
 * of descriptors, the volume tag filter and the debug line.
 */
#include <gtest/gtest.h>

#include <memory>

#include "CaptureStdout.h"
#include "ElementStatusBuilder.h"
#include "changer/ChangerElementStatusData.h"
#include "core/Logger.h"

namespace {

using zektest::DescriptorFields;
using zektest::PageLayout;

// Decodes one descriptor of a page of the given form.
template <class Descriptor>
std::unique_ptr<Descriptor> descriptorOf(const PageLayout& page, const DescriptorFields& fields,
                                         std::vector<std::uint8_t>& bytes) {
    // The bytes go into the caller's vector because the descriptor is handed a pointer into them;
    // a local buffer here would be gone on return. The caller keeps the vector unchanged for as
    // long as it uses the descriptor.
    bytes = zektest::descriptorBytes(page, fields);
    // Both length arguments get the same value since the buffer holds exactly one descriptor.
    return std::make_unique<Descriptor>(bytes.data(), std::uint32_t(bytes.size()),
                                        std::uint16_t(bytes.size()), page.primaryTags);
}

// The common starting point: a full, accessible element whose source is 0x1234. Tests change
// single fields of it, and the shared expected strings below depend on these values, so a change
// here has to be carried into them.
DescriptorFields sampleFields() {
    DescriptorFields fields;
    fields.address = 1025;
    fields.flags = 0x09;  // full, access
    fields.asc = 0x3A;
    fields.ascq = 0x00;
    fields.source = 0x1234;
    // Eight characters and 28 blanks make a tag of 36. The expected lines end right after L6, so
    // the printed tag has lost its padding.
    fields.volumeTag = "ABC123L6" + std::string(28, ' ');
    return fields;
}

PageLayout taggedPage(std::uint8_t type) {
    PageLayout page;
    page.type = type;
    page.primaryTags = true;
    return page;
}

// The location is read out of the source address itself. For 0x1234 the bits from 11 up give frame
// 2, bits 8 to 10 column 2, bits 4 to 7 row 3, and a clear low bit gives A.
const char* const kSourceNotValid =
    "\n Source Element Address ........ N/A"
    "\n Location (Fra/Col/Row/Acc)..... 2/2/3/A (RX7100/8100 only)";

// The text of a slot with the sample fields, up to its volume tag line.
const std::string kSampleSlotLines = std::string(
                                         "\nSlot Address ................... 1025"
                                         "\n Slot State .................... Normal"
                                         "\n ASC/ASCQ ...................... 3A00"
                                         "\n Media Present ................. Yes"
                                         "\n Robot Access Allowed .......... Yes") +
                                     kSourceNotValid + "\n Media Inverted ................ No";

TEST(ElementStatusText, StorageDescriptor) {
    std::vector<std::uint8_t> bytes;
    auto slot = descriptorOf<StorageElemStatusDescriptor>(taggedPage(2), sampleFields(), bytes);
    EXPECT_EQ(slot->toString(), kSampleSlotLines + "\n Volume Tag .................... ABC123L6");
}

// Bit 7 of byte 9 chooses between the two forms. When set, the source is printed as a decimal
// number, 0x1234 as 4660, and the location line is left out; when clear, the address is N/A and
// the location is shown. For 0x2FDD the bits from 11 up are 5, the next three 7, the next four 13,
// and the low bit 1 gives B.
TEST(ElementStatusText, SourceLinesAndLocation) {
    struct Case {
        std::uint8_t byte9;
        std::uint16_t source;
        const char* text;
    } cases[] = {
        {0x00, 0x1234, kSourceNotValid},
        {0x00, 0x1235,
         "\n Source Element Address ........ N/A"
         "\n Location (Fra/Col/Row/Acc)..... 2/2/3/B (RX7100/8100 only)"},
        // Frame, column, row and the low bit told apart, with the bits between them set.
        {0x00, 0x2FDD,
         "\n Source Element Address ........ N/A"
         "\n Location (Fra/Col/Row/Acc)..... 5/7/13/B (RX7100/8100 only)"},
        {0x40, 0x1234, kSourceNotValid},  // the invert bit beside the valid bit
        {0x80, 0x1234,
         "\n Source Element Address Valid .. Yes"
         "\n Source Element Address ........ 4660"},
    };
    for (const Case& c : cases) {
        // The fields are made afresh in each round, so a case cannot inherit byte 9 or the source
        // from the one before.
        DescriptorFields fields = sampleFields();
        fields.byte9 = c.byte9;
        fields.source = c.source;
        std::vector<std::uint8_t> bytes;
        auto slot = descriptorOf<StorageElemStatusDescriptor>(taggedPage(2), fields, bytes);
        EXPECT_EQ(slot->srcElemAddressToString(), c.text);
    }
}

// The except bit alone turns the state to Abnormal, and with the full bit clear no media is
// present. The sample tag is still in the fields, yet the text says not valid: what counts is
// whether the page declares primary tags, not what the tag bytes hold. A robot has no access line.
TEST(ElementStatusText, AscAscqExceptAndAbsentTag) {
    DescriptorFields fields = sampleFields();
    fields.flags = 0x04;
    fields.asc = 0x04;
    fields.ascq = 0x01;
    std::vector<std::uint8_t> bytes;
    auto robot = descriptorOf<MediumTransportElemStatusDescriptor>(PageLayout{}, fields, bytes);
    EXPECT_EQ(robot->toString(), std::string("\nRobot Address 1025"
                                             "\n Robot State ................... Abnormal"
                                             "\n ASC/ASCQ ...................... 0401"
                                             "\n Media Present ................. No") +
                                     kSourceNotValid +
                                     "\n Media Inverted ................ No"
                                     "\n Volume Tag .................... <not valid>");
}

TEST(ElementStatusText, ImportExportDescriptorShowsOperatorLineOnlyWhenFull) {
    DescriptorFields fields = sampleFields();
    fields.flags = 0x2B;  // full, impexp, access, inenab: import and export differ
    std::vector<std::uint8_t> bytes;
    auto station = descriptorOf<IOElemStatusDescriptor>(taggedPage(3), fields, bytes);
    const std::string tail = std::string(kSourceNotValid) +
                             "\n Media Inverted ................ No"
                             "\n Volume Tag .................... ABC123L6";
    // In 0x2B the import bit 0x20 is set and the export bit 0x10 clear, so swapping the two would
    // show up here; the second half turns them round with 0x18.
    EXPECT_EQ(station->toString(),
              "\nImport/Export Station Address 1025"
              "\n Import/Export State ........... Normal"
              "\n ASC/ASCQ ...................... 3A00"
              "\n Media Present ................. Yes"
              "\n Media Placed by Operator ...... Yes"
              "\n Import Enabled ................ Yes"
              "\n Export Enabled ................ No"
              "\n Robot Access Allowed .......... Yes" +
                  tail);
    fields.flags = 0x18;  // access, exenab
    fields.volumeTag.clear();
    // The vector is refilled before the old station object is replaced, so whatever is wanted from
    // the old one must be read before this call, as the check above does.
    station = descriptorOf<IOElemStatusDescriptor>(taggedPage(3), fields, bytes);
    // A page with tags whose tag is blank prints a single blank after the label's own one. The
    // words for a tag that is not valid are kept for pages without tags. With the full bit clear
    // the operator line is gone altogether rather than showing No.
    EXPECT_EQ(station->toString(),
              "\nImport/Export Station Address 1025"
              "\n Import/Export State ........... Normal"
              "\n ASC/ASCQ ...................... 3A00"
              "\n Media Present ................. No"
              "\n Import Enabled ................ No"
              "\n Export Enabled ................ Yes"
              "\n Robot Access Allowed .......... Yes" +
                  std::string(kSourceNotValid) +
                  "\n Media Inverted ................ No"
                  "\n Volume Tag ....................  ");
}

TEST(ElementStatusText, ConnectedChangerLinesOnlyWhenConnected) {
    PageLayout page = taggedPage(3);
    page.identifiers = true;
    // The parts of the identifier below add up to this length: vendor 8, model 16, serial number
    // 12, first storage address 4, frame number 3 and one closing character, 44 in all.
    page.identifierField = 44;
    DescriptorFields fields = sampleFields();
    // The serial number is built with an explicit length, as the zero bytes after SER12 would
    // otherwise end the literal. The printed serial number stops at the first of them, and the
    // closing X appears in none of the lines.
    fields.identifier = std::string("VENDOR01") + "MODEL-NUMBER-016" +
                        std::string("SER12\0\0\0\0\0\0\0", 12) + "1024" + "007" + "X";
    std::vector<std::uint8_t> bytes;
    // The two values differ in bit 6 alone (0x09 + 0x40 = 0x49), so the added lines can come from
    // nothing else.
    for (std::uint8_t flags : {0x09, 0x49}) {
        fields.flags = flags;
        auto station = descriptorOf<IOElemwDVCIDStatusDescriptor>(page, fields, bytes);
        IOElemStatusDescriptor& base = *station;
        // The qualified name switches off virtual dispatch and calls the station's own toString on
        // the very same object. The derived text must then be exactly this, or this with five
        // lines after it.
        std::string plain = base.IOElemStatusDescriptor::toString();
        if (flags == 0x09) {
            EXPECT_EQ(station->toString(), plain);
        } else {
            EXPECT_EQ(station->toString(), plain +
                                               "\n SCS Vendor ID ................. VENDOR01"
                                               "\n SCS Model ID .................. MODEL-NUMBER-016"
                                               "\n SCS Serial Number.............. SER12"
                                               "\n SCS First Storage Address ..... 1024"
                                               "\n SCS Frame Number  ............. 007");
        }
    }
}

// The note depends on the whole ASC/ASCQ pair: 81 00 and 82 00 have one, 81 01 has none. It
// belongs to the descriptor class with identifiers; the plain drive class prints the same codes
// without a note.
TEST(ElementStatusText, DriveLinesAndPresenceNote) {
    struct Case {
        std::uint8_t asc, ascq;
        const char* note;
    } cases[] = {
        {0x81, 0x00, " (Drive Present)"}, {0x82, 0x00, " (Drive Not Present)"}, {0x81, 0x01, ""}};
    PageLayout page = taggedPage(4);
    page.identifiers = true;
    page.identifierField = 8;
    for (const Case& c : cases) {
        DescriptorFields fields = sampleFields();
        fields.asc = c.asc;
        fields.ascq = c.ascq;
        fields.byte6 = 0x80;  // not on the changer's bus, no valid id or lun
        fields.identifier = "DRIVE001";
        // Four hex digits and the closing zero fill the five characters exactly.
        char ascText[5];
        std::snprintf(ascText, sizeof ascText, "%02X%02X", c.asc, c.ascq);
        std::string expectedTail = std::string(
                                       "\n Media Present ................. Yes"
                                       "\n Robot Access Allowed .......... Yes") +
                                   kSourceNotValid +
                                   "\n Media Inverted ................ No"
                                   "\n Same Bus as Medium Changer .... No"
                                   "\n SCSI Bus Address .............. N/A"
                                   "\n Logical Unit Number ........... N/A"
                                   "\n Volume Tag .................... ABC123L6";
        std::vector<std::uint8_t> bytes;
        auto drive = descriptorOf<DataTransferwDVCIDElemStatusDescriptor>(page, fields, bytes);
        // The text ends with the volume tag line although the page carries the identifier
        // DRIVE001: a drive's toString does not include the identifier line, while that of a slot
        // with an identifier does.
        EXPECT_EQ(drive->toString(), std::string("\nDrive Address 1025"
                                                 "\n Drive State ................... Normal"
                                                 "\n ASC/ASCQ ...................... ") +
                                         ascText + c.note + expectedTail);
        PageLayout plainPage = taggedPage(4);
        // The same fields are built again for a page without identifiers and overwrite the bytes
        // of the first drive, which is not used after this point.
        auto plain = descriptorOf<DataTransferElemStatusDescriptor>(plainPage, fields, bytes);
        EXPECT_EQ(plain->toString(), std::string("\nDrive Address 1025"
                                                 "\n Drive State ................... Normal"
                                                 "\n ASC/ASCQ ...................... ") +
                                         ascText + expectedTail);
    }
    DescriptorFields fields = sampleFields();
    // 0x33 is 0x20 for a valid bus address, 0x10 for a valid logical unit, and 3 in the low three
    // bits. Bit 7 is clear, which means the same bus.
    fields.byte6 = 0x33;  // same bus, id and lun valid, lun 3
    fields.busAddress = 4;
    std::vector<std::uint8_t> bytes;
    auto drive = descriptorOf<DataTransferElemStatusDescriptor>(taggedPage(4), fields, bytes);
    EXPECT_EQ(drive->scsiBusAddressToString(), "\n SCSI Bus Address .............. 4");
    EXPECT_EQ(drive->lunToString(), "\n Logical Unit Number ........... 3");
}

// Lines that each follow their own flag, tried with that flag and its neighbour set differently:
// the bus address line shows the address only with ID valid, the logical unit line the number
// only with LUN valid, the same bus line follows the not bus bit alone; the operator line of a
// station appears only when it is full and shows its own flag.
TEST(ElementStatusText, EachLineFollowsItsOwnFlag) {
    // Each value splits into bit 7 not bus, bit 5 ID valid, bit 4 LUN valid and the LUN in bits 0
    // to 2. For example 0x9F has bits 7 and 4 set and a LUN of 7; reserved bit 3 is set as well
    // and must not turn that into 15. In 0x25 a LUN of 5 is present but not marked valid, so it
    // shows as N/A.
    const struct {
        std::uint8_t byte6;
        const char* lines;
    } drives[] = {
        {0x25,
         "\n Same Bus as Medium Changer .... Yes"
         "\n SCSI Bus Address .............. 4"
         "\n Logical Unit Number ........... N/A"},
        {0x15,
         "\n Same Bus as Medium Changer .... Yes"
         "\n SCSI Bus Address .............. N/A"
         "\n Logical Unit Number ........... 5"},
        {0x35,
         "\n Same Bus as Medium Changer .... Yes"
         "\n SCSI Bus Address .............. 4"
         "\n Logical Unit Number ........... 5"},
        {0x8D,  // reserved bit 3 beside the LUN
         "\n Same Bus as Medium Changer .... No"
         "\n SCSI Bus Address .............. N/A"
         "\n Logical Unit Number ........... N/A"},
        {0x6F,  // reserved bit 6 beside the not bus bit
         "\n Same Bus as Medium Changer .... Yes"
         "\n SCSI Bus Address .............. 4"
         "\n Logical Unit Number ........... N/A"},
        {0x9F,
         "\n Same Bus as Medium Changer .... No"
         "\n SCSI Bus Address .............. N/A"
         "\n Logical Unit Number ........... 7"},
    };
    for (const auto& c : drives) {
        DescriptorFields fields = sampleFields();
        fields.byte6 = c.byte6;
        fields.busAddress = 4;
        std::vector<std::uint8_t> bytes;
        auto drive = descriptorOf<DataTransferElemStatusDescriptor>(taggedPage(4), fields, bytes);
        std::string text = drive->toString();
        // The three lines are searched as one string, so they must also stand next to each other
        // and in this order. The int conversion makes the message print a number instead of a
        // character.
        EXPECT_NE(text.find(c.lines), std::string::npos) << int(c.byte6) << text;
        // Here the search runs the other way: the two lines asked for one by one, joined, have to
        // be found within the expected block, so they cannot differ from what toString prints.
        EXPECT_NE(std::string(c.lines).find(drive->scsiBusAddressToString() + drive->lunToString()),
                  std::string::npos)
            << int(c.byte6);
    }
    // Bit 0 is full and bit 1 the operator flag. 0xFD and 0xFE have all bits set but one: without
    // the operator bit the line says No, without the full bit there is no line even though the
    // operator bit is set.
    const struct {
        std::uint8_t flags;
        const char* operatorLine;  // empty: no line
    } stations[] = {
        {0x01, "\n Media Placed by Operator ...... No"},
        {0x02, ""},
        {0x03, "\n Media Placed by Operator ...... Yes"},
        {0xFD, "\n Media Placed by Operator ...... No"},
        {0xFE, ""},
    };
    for (const auto& c : stations) {
        DescriptorFields fields = sampleFields();
        fields.flags = c.flags;
        std::vector<std::uint8_t> bytes;
        auto station = descriptorOf<IOElemStatusDescriptor>(taggedPage(3), fields, bytes);
        std::string text = station->toString();
        std::string operatorLine(c.operatorLine);
        std::size_t present = text.find("\n Media Present ................. ");
        std::size_t import = text.find("\n Import Enabled ");
        // Both positions must be known before they are used, as substr throws when its start lies
        // past the end of the text.
        ASSERT_NE(present, std::string::npos);
        ASSERT_NE(import, std::string::npos);
        // Lines begin with their newline, so the search starts one character on to skip the one
        // that opens the media line. What lies between the next newline and the import line is the
        // operator line with its own newline, or nothing.
        std::size_t lineEnd = text.find('\n', present + 1);
        EXPECT_EQ(text.substr(lineEnd, import - lineEnd), operatorLine) << int(c.flags);
    }
}

// Blanks inside an identifier are kept, while one that is absent or begins with a zero byte shows
// as N/A, even with SN behind that zero.
TEST(ElementStatusText, IdentifierLines) {
    PageLayout page = taggedPage(4);
    page.identifiers = true;
    page.identifierField = 12;
    struct Case {
        std::string identifier;
        const char* text;
    } cases[] = {
        {"ZEK     SN01", "\n Device ID ..................... ZEK     SN01"},
        {"", "\n Device ID ..................... N/A"},
        {std::string("\0SN", 3), "\n Device ID ..................... N/A"},
    };
    for (const Case& c : cases) {
        DescriptorFields fields = sampleFields();
        fields.identifier = c.identifier;
        std::vector<std::uint8_t> bytes;
        auto drive = descriptorOf<DataTransferwDVCIDElemStatusDescriptor>(page, fields, bytes);
        EXPECT_EQ(drive->identifierToString(), c.text);
    }
    // The same page form now describes slots. The identifier is cut at its first zero byte, so the
    // X behind it is not shown, and the line has a different label than for a drive.
    page.type = 2;
    DescriptorFields fields = sampleFields();
    fields.identifier = std::string("F1C2R3\0X", 8);
    std::vector<std::uint8_t> bytes;
    auto slot = descriptorOf<StorageWithDVCIDElemStatusDescriptor>(page, fields, bytes);
    EXPECT_EQ(slot->identifierToString(), "\n Cartridge Location............. F1C2R3");
    EXPECT_EQ(slot->toString(),
              slot->StorageElemStatusDescriptor::toString() + slot->identifierToString());
}

// A host's storage descriptor that answers other values through the overridable accessors.
class OverridingSlot : public StorageWithDVCIDElemStatusDescriptor {
  public:
    using StorageWithDVCIDElemStatusDescriptor::StorageWithDVCIDElemStatusDescriptor;
    // Each answer differs from what the sample fields decode to, for instance address 7 against
    // 1025 and not full against full. A head line that asked an accessor instead of the decoded
    // field would therefore print a visibly different value.
    std::uint16_t getElementAddress() override { return 7; }
    bool isExcept() override { return true; }
    bool isFull() override { return false; }
    std::uint8_t getAsc() override { return 0x04; }
    std::uint8_t getAscq() override { return 0x01; }
    std::string getPrimVolumeTag() override { return "HOSTTAG"; }
    std::string identifierToString() override { return "\n Host Location"; }
};

// The address, state, ASC/ASCQ and media present lines show the decoded fields; the volume
// tag and the identifier lines are what the descriptor's own overrides answer.
TEST(ElementStatusText, HeadLinesShowDecodedFieldsTagAndIdentifierTheOverrides) {
    PageLayout page = taggedPage(2);
    page.identifiers = true;
    page.identifierField = 12;
    DescriptorFields fields = sampleFields();
    fields.identifier = "F1C2R3";
    std::vector<std::uint8_t> bytes = zektest::descriptorBytes(page, fields);
    OverridingSlot slot(bytes.data(), std::uint32_t(bytes.size()), std::uint16_t(bytes.size()),
                        page.primaryTags);
    EXPECT_EQ(slot.toString(), kSampleSlotLines +
                                   "\n Volume Tag .................... HOSTTAG"
                                   "\n Host Location");
}

// Holds a report of three pages: a robot at 100, slots at 200 and 201, and a drive at 400. The
// second slot has a blank tag, the others have distinct ones, so a filter can pick out single
// elements.
class ReportText : public ::testing::Test {
  protected:
    void SetUp() override {
        std::vector<PageLayout> pages;
        const char* tags[] = {"CLN001", "DATA01", "DATA02"};
        for (std::uint8_t type : {1, 2, 4}) {
            PageLayout page = taggedPage(type);
            DescriptorFields fields = sampleFields();
            fields.address = type * 100;
            // Integer division turns the types 1, 2 and 4 into the indexes 0, 1 and 2.
            fields.volumeTag = tags[type / 2];
            page.descriptors.push_back(fields);
            if (type == 2) {
                fields.address = 201;
                fields.volumeTag = std::string(36, ' ');
                page.descriptors.push_back(fields);
            }
            pages.push_back(page);
        }
        bytes_ = zektest::reportBytes(pages);
        report_ = std::make_unique<ChangerElementStatusData>(bytes_.data(),
                                                             std::uint32_t(bytes_.size()), false);
        report_->decodeData();
    }
    // Declared before the report, and so destroyed after it, because the report is given a pointer
    // into these bytes.
    std::vector<std::uint8_t> bytes_;
    std::unique_ptr<ChangerElementStatusData> report_;
};

TEST_F(ReportText, PagesBackToBackEachDescriptorAfterAnEmptyLine) {
    std::string text = report_->toString("");
    std::string expected;
    // The expected text is put together from the descriptors themselves, so this part checks order
    // and separation; the literals further down tie it to real addresses. A descriptor's text
    // begins with a newline, and the one added here makes the empty line.
    for (unsigned short p = 0; p < 3; ++p) {
        ChangerElementStatusPage* page = report_->getElementStatusPage(p);
        for (unsigned short i = 0; i < page->getNumberDescriptors(); ++i)
            expected += "\n" + page->getDescriptor(i)->toString();
    }
    EXPECT_EQ(text, expected);
    // Searching backwards from position 0 can match at the start alone, which makes this a prefix
    // check.
    EXPECT_EQ(text.rfind("\n\nRobot Address 100", 0), 0u);
    EXPECT_NE(text.find("\n\nSlot Address ................... 201"), std::string::npos);
    // The blank tag shows as one blank once trimmed by the first build.
    EXPECT_NE(text.find("\n Volume Tag ....................  \n\nDrive Address"),
              std::string::npos);
}

// The filter is compared with the trimmed tag as a whole, including case: a trailing blank or
// small letters find nothing. A single blank does find slot 201, whose blank tag is trimmed to one
// blank. The words shown for a tag that is not valid are not a tag.
TEST_F(ReportText, VolumeTagFilter) {
    struct Case {
        const char* filter;
        std::vector<std::uint16_t> addresses;
    } cases[] = {
        {"DATA01", {200}}, {"DATA02", {400}}, {"data01", {}},      {"DATA01 ", {}},
        {" ", {201}},      {"NONE", {}},      {"<not valid>", {}},
    };
    for (const Case& c : cases) {
        std::string text = report_->toString(c.filter);
        std::string expected;
        for (std::uint16_t address : c.addresses)
            for (unsigned short p = 0; p < 3; ++p) {
                ChangerElementStatusPage* page = report_->getElementStatusPage(p);
                for (unsigned short i = 0; i < page->getNumberDescriptors(); ++i)
                    if (page->getDescriptor(i)->getElementAddress() == address)
                        expected += "\n" + page->getDescriptor(i)->toString();
            }
        EXPECT_EQ(text, expected) << c.filter;
    }
}

TEST_F(ReportText, PageDebugLineIsWrittenAlsoWhenNothingPasses) {
    zektest::CaptureStdout out;
    logger->setLogLevel(LOG_LEVEL_DEBUG);
    // Page 1 is the slot page. Its two descriptors of 48 bytes give the 96 in the line, although
    // the filter lets neither through.
    EXPECT_EQ(report_->getElementStatusPage(1)->toString("NONE"), "");
    logger->setLogLevel(LOG_LEVEL_OFF);
    // The three literals join into one entry, a single output line that ends in a blank.
    std::vector<std::string> expected = {
        "SCSI0000D ChangerElementStatusPage::toString(), Type: 2, PVolTag 1, DescLength 48, bytes "
        "desc. available "
        "96 "};
    EXPECT_EQ(zektest::withoutTimes(out.lines()), expected);
}

}  // namespace
