// The text of the element descriptors: one field per line, labels padded with dots so that
// the values line up.
#include <charconv>
#include <cstring>
#include <string_view>

#include "changer/ElemStatusDescriptor.h"

namespace {

// The line break sits at the front of a label, so a value is appended straight after its label,
// and a finished text starts with a line break and ends without one. Whatever is appended before
// the next label, such as a drive note, stays on the same line.
constexpr std::string_view kAscAscqLabel = "\n ASC/ASCQ ...................... ";
constexpr std::string_view kMediaPresentLabel = "\n Media Present ................. ";
constexpr std::string_view kRobotAccessLabel = "\n Robot Access Allowed .......... ";
constexpr std::string_view kMediaInvertedLabel = "\n Media Inverted ................ ";
constexpr std::string_view kVolumeTagLabel = "\n Volume Tag .................... ";
constexpr std::string_view kPlacedByOperatorLabel = "\n Media Placed by Operator ...... ";
constexpr std::string_view kImportEnabledLabel = "\n Import Enabled ................ ";
constexpr std::string_view kExportEnabledLabel = "\n Export Enabled ................ ";
constexpr std::string_view kSameBusLabel = "\n Same Bus as Medium Changer .... ";
constexpr std::string_view kScsiBusAddressLabel = "\n SCSI Bus Address .............. ";
constexpr std::string_view kLogicalUnitLabel = "\n Logical Unit Number ........... ";
constexpr std::string_view kCartridgeLocationLabel = "\n Cartridge Location............. ";
constexpr std::string_view kSourceValidLabel = "\n Source Element Address Valid .. ";
constexpr std::string_view kSourceAddressLabel = "\n Source Element Address ........ ";
constexpr std::string_view kLocationLabel = "\n Location (Fra/Col/Row/Acc)..... ";
constexpr std::string_view kDeviceIdLabel = "\n Device ID ..................... ";

// The connected changer lines: label, and the getter of the text.
struct ConnectedChangerLine {
    std::string_view label;
    // A pointer to a const getter that returns its text by value.
    // IOElemwDVCIDStatusDescriptor::toString calls it on its own object, so a further line needs a
    // table entry and no change to the loop.
    std::string (IOElemwDVCIDStatusDescriptor::*text)() const;
};
constexpr ConnectedChangerLine kConnectedChangerLines[] = {
    {"\n SCS Vendor ID ................. ", &IOElemwDVCIDStatusDescriptor::getVendorId},
    {"\n SCS Model ID .................. ", &IOElemwDVCIDStatusDescriptor::getModelId},
    {"\n SCS Serial Number.............. ", &IOElemwDVCIDStatusDescriptor::getSerialNumber},
    {"\n SCS First Storage Address ..... ",
     &IOElemwDVCIDStatusDescriptor::getFirstStorageElementAddress},
    {"\n SCS Frame Number  ............. ", &IOElemwDVCIDStatusDescriptor::getFrameNumber},
};

// The address label starts at the left margin and the state label one blank in, so the address
// line stands out as the first of its descriptor.
struct DescriptorLabels {
    std::string_view address;
    std::string_view state;
};
constexpr DescriptorLabels kStorageLabels{"\nSlot Address ................... ",
                                          "\n Slot State .................... "};
constexpr DescriptorLabels kTransportLabels{"\nRobot Address ",
                                            "\n Robot State ................... "};
constexpr DescriptorLabels kImportExportLabels{"\nImport/Export Station Address ",
                                               "\n Import/Export State ........... "};
constexpr DescriptorLabels kDriveLabels{"\nDrive Address ", "\n Drive State ................... "};

// Room for the text of any descriptor but a station connecting another changer, so that
// building one allocates once.
constexpr std::size_t kDescriptorTextCapacity = 640;

std::string startText() {
    std::string text;
    text.reserve(kDescriptorTextCapacity);
    return text;
}

// Ten characters hold the largest 32-bit value, 4294967295, so to_chars cannot run out of room and
// its error code needs no check. It writes no closing zero, which is why the length comes from the
// returned end pointer.
void appendDecimal(std::string& text, unsigned value) {
    char digits[10];
    char* end = std::to_chars(digits, digits + sizeof digits, value).ptr;
    text.append(digits, static_cast<std::size_t>(end - digits));
}

void appendFlag(std::string& text, std::string_view label, bool flag) {
    text += label;
    text += flag ? "Yes" : "No";
}

// Takes the bytes before the first zero, or all count bytes when there is none, so a fixed-width
// field needs no terminator. The bytes 'A', 'B', 0, 0 with a count of 4 give "AB", and a count of
// 0 appends nothing.
void appendUpToZero(std::string& text, const char* bytes, std::size_t count) {
    const void* zero = std::memchr(bytes, 0, count);
    text.append(bytes, zero == nullptr
                           ? count
                           : static_cast<std::size_t>(static_cast<const char*>(zero) - bytes));
}

// Two hex digits per byte, high half first, leading zeros kept: ASC 3Bh with ASCQ 12h gives
// "3B12", and 04h with 00h gives "0400". The array has no closing zero, so it is appended by its
// size.
void appendAscAscq(std::string& text, std::uint8_t asc, std::uint8_t ascq) {
    static const char kDigits[] = "0123456789ABCDEF";
    const char value[4] = {kDigits[asc >> 4], kDigits[asc & 0x0F], kDigits[ascq >> 4],
                           kDigits[ascq & 0x0F]};
    text += kAscAscqLabel;
    text.append(value, sizeof value);
}

// A valid address gives two lines, the flag and the decimal address. Otherwise the address line
// reads "N/A" and the same number is shown cut into bit fields on a location line.
void appendSourceLines(std::string& text, bool valid, unsigned address) {
    if (valid) {
        text += kSourceValidLabel;
        text += "Yes";
        text += kSourceAddressLabel;
        appendDecimal(text, address);
        return;
    }
    text += kSourceAddressLabel;
    text += "N/A";
    text += kLocationLabel;
    // The parts are bit 11 and up, bits 8 to 10, bits 4 to 7, and bit 0 as A or B; bits 1 to 3 are
    // not shown. An address of 0A35h gives "1/2/3/B".
    appendDecimal(text, address >> 11);
    text += '/';
    appendDecimal(text, (address >> 8) & 0x07);
    text += '/';
    appendDecimal(text, (address >> 4) & 0x0F);
    text += (address & 0x01) != 0 ? "/B" : "/A";
    text += " (RX7100/8100 only)";
}

// A number, or "N/A" when it is not valid.
void appendNumberLine(std::string& text, std::string_view label, bool valid, unsigned value) {
    text += label;
    if (valid)
        appendDecimal(text, value);
    else
        text += "N/A";
}

const char* stateText(bool except) {
    return except ? "Abnormal" : "Normal";
}

// The drive presence note a drive with device identifier shows after its ASC/ASCQ value.
const char* drivePresenceNote(std::uint8_t asc, std::uint8_t ascq) {
    // Both notes need an ASCQ of zero, so 81h with ASCQ 01h gets none. No note is an empty string
    // and not null, because appendHeadLines appends the pointer without a test.
    if (ascq != 0x00) return "";
    if (asc == 0x81) return " (Drive Present)";
    if (asc == 0x82) return " (Drive Not Present)";
    return "";
}

}  // namespace

// ---------------------------------------------------------------- common builders

std::string ElemStatusDescriptor::elementAddressToString() const {
    return std::to_string(elementAddress_);
}

// Answers the bare word without label or line break, as elementAddressToString answers the bare
// number. The three builders after it return whole labelled lines that start with a line break.
std::string ElemStatusDescriptor::exceptToString() const {
    return stateText(except_);
}

std::string ElemStatusDescriptor::fullToString() const {
    std::string text;
    appendFlag(text, kMediaPresentLabel, full_);
    return text;
}

std::string ElemStatusDescriptor::asc_ascqToString() const {
    std::string text;
    appendAscAscq(text, asc_, ascq_);
    return text;
}

std::string ElemStatusDescriptor::srcElemAddressToString() const {
    std::string text;
    appendSourceLines(text, srcValid_, srcStorageElemAddress_);
    return text;
}

// The text shows the decoded fields, as the other lines do, not what an override of their
// accessors answers.
void ElemStatusDescriptor::appendHeadLines(std::string& text, std::string_view addressLabel,
                                           std::string_view stateLabel, const char* ascNote) const {
    // These lines open the text of the storage, transport, import/export and drive descriptors
    // alike, so a change of order here shows in all of them. The note must follow the ASC/ASCQ
    // value directly, before the next label breaks the line.
    text += addressLabel;
    appendDecimal(text, elementAddress_);
    text += stateLabel;
    text += stateText(except_);
    appendAscAscq(text, asc_, ascq_);
    text += ascNote;
    appendFlag(text, kMediaPresentLabel, full_);
}

void ElemStatusDescriptor::appendVolumeTagLine(std::string& text) {
    // The tag is kept in a local string so that its bytes outlive the append. This method is not
    // const, and so neither are the text builders that call it.
    std::string tag = getPrimVolumeTag();
    text += kVolumeTagLabel;
    appendUpToZero(text, tag.data(), tag.size());
}

// ---------------------------------------------------------------- per class

void StorageElemStatusDescriptor::appendStorageText(std::string& text) {
    appendHeadLines(text, kStorageLabels.address, kStorageLabels.state, "");
    appendFlag(text, kRobotAccessLabel, access_);
    appendSourceLines(text, srcValid_, srcStorageElemAddress_);
    appendFlag(text, kMediaInvertedLabel, invert_);
    appendVolumeTagLine(text);
}

std::string StorageElemStatusDescriptor::toString() {
    std::string text = startText();
    appendStorageText(text);
    return text;
}

std::string StorageWithDVCIDElemStatusDescriptor::toString() {
    std::string text = startText();
    appendStorageText(text);
    // The cartridge location comes last and brings its own label and line break, so nothing is
    // needed between the two parts.
    text += identifierToString();
    return text;
}

std::string StorageWithDVCIDElemStatusDescriptor::identifierToString() {
    std::string text(kCartridgeLocationLabel);
    // The identifier length bounds the search for a zero, so an identifier that fills its field
    // without a terminator is still read within its length.
    appendUpToZero(text, reinterpret_cast<const char*>(id_.identifier), id_.identifierLength);
    return text;
}

std::string MediumTransportElemStatusDescriptor::toString() {
    std::string text = startText();
    appendHeadLines(text, kTransportLabels.address, kTransportLabels.state, "");
    appendSourceLines(text, srcValid_, srcStorageElemAddress_);
    appendFlag(text, kMediaInvertedLabel, invert_);
    appendVolumeTagLine(text);
    return text;
}

void IOElemStatusDescriptor::appendImportExportText(std::string& text) {
    appendHeadLines(text, kImportExportLabels.address, kImportExportLabels.state, "");
    // The operator line is left out for an empty station, so the number of lines depends on the
    // full flag.
    if (full_) appendFlag(text, kPlacedByOperatorLabel, operatorPlaced_);
    appendFlag(text, kImportEnabledLabel, importEnable_);
    appendFlag(text, kExportEnabledLabel, exportEnable_);
    appendFlag(text, kRobotAccessLabel, access_);
    appendSourceLines(text, srcValid_, srcStorageElemAddress_);
    appendFlag(text, kMediaInvertedLabel, invert_);
    appendVolumeTagLine(text);
}

std::string IOElemStatusDescriptor::toString() {
    std::string text = startText();
    appendImportExportText(text);
    return text;
}

std::string IOElemwDVCIDStatusDescriptor::toString() {
    std::string text = startText();
    appendImportExportText(text);
    // Without a connected changer the text equals that of the plain import/export descriptor. The
    // capacity reserved by startText covers this case; the further lines may make the string grow.
    if (!mediaChangerConnected_) return text;
    for (const ConnectedChangerLine& line : kConnectedChangerLines) {
        std::string value = (this->*line.text)();
        text += line.label;
        appendUpToZero(text, value.data(), value.size());
    }
    return text;
}

std::string DataTransferElemStatusDescriptor::lunToString() const {
    std::string text;
    appendNumberLine(text, kLogicalUnitLabel, lunValid_, lun_);
    return text;
}

std::string DataTransferElemStatusDescriptor::scsiBusAddressToString() const {
    std::string text;
    appendNumberLine(text, kScsiBusAddressLabel, idValid_, scsiBusAddress_);
    return text;
}

std::string DataTransferElemStatusDescriptor::driveText(const char* ascNote) {
    std::string text = startText();
    appendHeadLines(text, kDriveLabels.address, kDriveLabels.state, ascNote);
    appendFlag(text, kRobotAccessLabel, access_);
    appendSourceLines(text, srcValid_, srcStorageElemAddress_);
    appendFlag(text, kMediaInvertedLabel, invert_);
    text += kSameBusLabel;
    // The field holds the opposite of what the label asks, so a set flag prints "No". That is why
    // appendFlag is not called with the field as it stands.
    text += notBus_ ? "No" : "Yes";
    appendNumberLine(text, kScsiBusAddressLabel, idValid_, scsiBusAddress_);
    appendNumberLine(text, kLogicalUnitLabel, lunValid_, lun_);
    appendVolumeTagLine(text);
    return text;
}

std::string DataTransferElemStatusDescriptor::toString() {
    return driveText("");
}

std::string DataTransferwDVCIDElemStatusDescriptor::toString() {
    // The presence note is the one difference from the plain drive text. The device identifier is
    // not part of this text; a caller gets it from identifierToString.
    return driveText(drivePresenceNote(asc_, ascq_));
}

std::string DataTransferwDVCIDElemStatusDescriptor::identifierToString() {
    std::string text(kDeviceIdLabel);
    // The length is tested first, so the first byte is not looked at when the identifier is empty.
    // An identifier that starts with a zero byte also counts as absent; any other is appended at
    // its full length, without a stop at a later zero.
    if (id_.identifierLength == 0 || id_.identifier[0] == 0)
        text += "N/A";
    else
        text.append(reinterpret_cast<const char*>(id_.identifier), id_.identifierLength);
    return text;
}
