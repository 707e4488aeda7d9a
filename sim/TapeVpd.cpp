#include "sim/TapeVpd.h"

#include "core/Bytes.h"
#include "sim/SpcUnit.h"

namespace sim {

namespace {

struct FamilyLayout {
    const char* text;
    VpdLayout layout;
};

// Later rows win, as a model text may name more than one family.
const FamilyLayout kFamilies[] = {
    {"FQ1", {3, 0x68, 0x100}},
    {"FQ2", {3, 0x1903, 0x2000}},
    {"FQ3", {3, 0x193, 0x200}}, {"KX3", {3, 0x193, 0x200}},
    {"FQ4", {3, 0x193, 0x200}}, {"KX4", {3, 0x193, 0x200}},
    {"FQ5", {3, 0x1D7, 0x200}}, {"KX5", {3, 0x1D7, 0x200}},
    {"FQ6", {3, std::nullopt, 0}}, {"KX6", {3, std::nullopt, 0}},
    {"FQ7", {3, std::nullopt, 0}}, {"KX7", {3, std::nullopt, 0}},
    {"FQ8", {3, std::nullopt, 0}}, {"KX8", {3, std::nullopt, 0}},
    {"R52", {7, std::nullopt, 0}},
};

constexpr std::uint8_t kFlagNotReady = 0x08;
constexpr std::uint8_t kFlagOtherBits = 0x71;  // neighbouring feature bits the check must ignore
constexpr std::uint32_t kLibFeatureNotReady = 0x10000000;
constexpr std::uint32_t kLibFeatureOtherBits = 0x0FFFFFFF;
constexpr std::uint32_t kNameTag = 0x4E414D45;  // "NAME"
constexpr std::size_t kRecordFixedFields = 36;

void appendBe32(std::vector<std::uint8_t>& data, std::uint32_t value) {
    std::uint8_t bytes[4];
    zek::putBe32(bytes, value);
    data.insert(data.end(), bytes, bytes + 4);
}

void appendRecord(std::vector<std::uint8_t>& image, const VpdRecord& record, std::uint32_t sequence) {
    const auto nameLength = std::uint32_t(record.name.size());
    const auto valueLength = std::uint32_t(record.value.size());
    appendBe32(image, std::uint32_t(kRecordFixedFields - 4) + nameLength + valueLength);
    appendBe32(image, sequence);
    appendBe32(image, kNameTag);
    appendBe32(image, nameLength);
    image.insert(image.end(), record.name.begin(), record.name.end());
    appendBe32(image, 1);  // number of matching entries
    image.insert(image.end(), 12, 0);
    appendBe32(image, valueLength);
    image.insert(image.end(), record.value.begin(), record.value.end());
}

std::vector<std::uint8_t> textValue(const std::string& text) { return {text.begin(), text.end()}; }

void putText(std::vector<std::uint8_t>& data, std::size_t offset, const std::string& text) {
    for (std::size_t i = 0; i < text.size() && offset + i < data.size(); ++i) data[offset + i] = std::uint8_t(text[i]);
}

}  // namespace

std::optional<VpdLayout> vpdLayoutFor(const std::string& product) {
    std::optional<VpdLayout> found;
    for (const auto& family : kFamilies)
        if (product.find(family.text) != std::string::npos) found = family.layout;
    return found;
}

std::vector<std::uint8_t> rawVpdImage(std::uint32_t size, std::uint32_t offset, bool automationReady) {
    std::vector<std::uint8_t> image(size, 0);
    putText(image, 0, "VPD ");
    for (std::uint32_t i = 4; i < size; ++i) image[i] = std::uint8_t(i * 7);
    if (offset < size) image[offset] = std::uint8_t(kFlagOtherBits | (automationReady ? 0 : kFlagNotReady));
    return image;
}

std::vector<std::uint8_t> libFeatureValue(bool automationReady) {
    std::vector<std::uint8_t> value;
    appendBe32(value, kLibFeatureOtherBits | (automationReady ? 0 : kLibFeatureNotReady));
    return value;
}

std::vector<std::uint8_t> vpdRecordImage(const std::vector<VpdRecord>& records) {
    std::vector<std::uint8_t> image;
    std::uint32_t sequence = 0;
    for (const auto& record : records) appendRecord(image, record, ++sequence);
    image.insert(image.end(), kRecordFixedFields + 4, 0);  // the closing zero-length record
    return image;
}

std::vector<std::uint8_t> vpdImage(const VpdLayout& layout, bool automationReady) {
    if (layout.flagOffset) return rawVpdImage(layout.imageSize, *layout.flagOffset, automationReady);
    return vpdRecordImage({{"drive_type", textValue("LTO")},
                           {"manufacture_site", textValue("SIMULATED PLANT 7")},
                           {"lib_feature", libFeatureValue(automationReady)},
                           {"media_types", {0x00, 0x58}}});
}

std::vector<std::uint8_t> readBufferDescriptor(std::uint32_t capacity) {
    std::vector<std::uint8_t> descriptor(4, 0);
    zek::putBe24(descriptor.data() + 1, capacity);
    return descriptor;
}

std::vector<std::uint8_t> firmwareDesignationPage(std::uint8_t peripheralType, std::uint32_t loadId,
                                                  const std::string& revision) {
    std::vector<std::uint8_t> page(43, 0);
    page[0] = peripheralType;
    page[1] = 0x03;
    page[3] = std::uint8_t(page.size() - 4);
    zek::putBe32(page.data() + 8, loadId);
    putText(page, 12, revision);
    putText(page, 24, "SIMLOAD");
    return page;
}

void giveTapeVpd(SpcUnit& drive, bool automationReady, std::uint32_t loadId) {
    const UnitIdentity& identity = drive.identity();
    if (auto layout = vpdLayoutFor(identity.product)) drive.setBuffer(layout->bufferId, vpdImage(*layout, automationReady));
    drive.setVpdPage(0x03, firmwareDesignationPage(identity.peripheralType, loadId, identity.revision));
}

}  // namespace sim
