#include "changer/ChangerElementStatusData.h"

#include <algorithm>
#include <new>

#include "core/Bytes.h"
#include "core/Logger.h"

namespace {

constexpr std::uint32_t kHeaderLength = 8;
constexpr unsigned kMaxPages = 4;
constexpr std::uint32_t kPageDumpLimit = 512;

// Builds a descriptor of one class in place, and the room it takes.
struct DescriptorClass {
    ElemStatusDescriptor* (*buildAt)(void*, unsigned char*, std::uint32_t, unsigned short, bool,
                                     bool);
    std::size_t size;
};

template <class Descriptor>
ElemStatusDescriptor* buildAt(void* place, unsigned char* data, std::uint32_t length,
                              unsigned short descLength, bool primVolTag, bool altVolTag) {
    return new (place) Descriptor(data, length, descLength, primVolTag, altVolTag);
}

template <class Descriptor>
constexpr DescriptorClass classOf() {
    return {buildAt<Descriptor>, sizeof(Descriptor)};
}

// The descriptor class of each element type code, without and with device identifiers.
struct DescriptorClasses {
    std::uint8_t typeCode;
    DescriptorClass plain;
    DescriptorClass withIdentifier;
};
constexpr DescriptorClasses kDescriptorClasses[] = {
    {1, classOf<MediumTransportElemStatusDescriptor>(),
     classOf<MediumTransportElemStatusDescriptor>()},
    {2, classOf<StorageElemStatusDescriptor>(), classOf<StorageWithDVCIDElemStatusDescriptor>()},
    {3, classOf<IOElemStatusDescriptor>(), classOf<IOElemwDVCIDStatusDescriptor>()},
    {4, classOf<DataTransferElemStatusDescriptor>(),
     classOf<DataTransferwDVCIDElemStatusDescriptor>()},
};

const DescriptorClass* classFor(std::uint8_t typeCode, bool dvcid) {
    for (const DescriptorClasses& entry : kDescriptorClasses)
        if (entry.typeCode == typeCode) return dvcid ? &entry.withIdentifier : &entry.plain;
    return nullptr;
}

// The texts of one page differ by their numbers, source lines, volume tags and identifiers.
constexpr std::size_t kDescriptorTextSpread = 48;

// Makes room for the texts of a page's `count` descriptors, the first of which takes
// `firstLength` bytes: a long report then grows in one step instead of through many copies.
void reserveForDescriptors(std::string& text, std::size_t count, std::size_t firstLength) {
    text.reserve(text.size() + count * (firstLength + kDescriptorTextSpread));
}

bool isElementTypeCode(std::uint8_t code) {
    return classFor(code, false) != nullptr;
}

}  // namespace

// ---------------------------------------------------------------- page

ChangerElementStatusPage::ChangerElementStatusPage() = default;

ChangerElementStatusPage::ChangerElementStatusPage(unsigned char* data, win::ULONG length,
                                                   bool dvcid)
    : data_(data), length_(length), dvcid_(dvcid) {}

ChangerElementStatusPage::~ChangerElementStatusPage() {
    initialize();
}

void ChangerElementStatusPage::initialize() {
    for (ElemStatusDescriptor* descriptor : descriptors_) descriptor->~ElemStatusDescriptor();
    descriptors_.clear();
    descriptorStorage_.reset();
    typeCode_ = 0;
    primVolTag_ = false;
    altVolTag_ = false;
    descLength_ = 0;
    byteCountAvailable_ = 0;
}

void ChangerElementStatusPage::decodeData() {
    initialize();
    if (data_ == nullptr || length_ < kHeaderLength) return;
    typeCode_ = data_[0];
    primVolTag_ = (data_[1] & 0x80) != 0;
    altVolTag_ = (data_[1] & 0x40) != 0;
    descLength_ = zek::getBe16(data_ + 2);
    byteCountAvailable_ = zek::getBe24(data_ + 5);

    std::uint16_t count = 0;
    std::uint32_t cursor = 0;
    if (descLength_ != 0) {
        count = static_cast<std::uint16_t>(byteCountAvailable_ / descLength_);
        cursor = kHeaderLength;
    }
    logger->logDebug("SCSI", 0, "ChangerElementStatusPage::decodeData, type %d", typeCode_);
    logger->logBinary("SCSI", 0, "ChangerElementStatusPage::decodeData, page",
                      reinterpret_cast<const char*>(data_),
                      std::min(length_ - cursor, kPageDumpLimit));

    const DescriptorClass* descriptorClass = classFor(typeCode_, dvcid_);
    if (descriptorClass == nullptr || count == 0) return;
    // The descriptors that lie whole in the buffer, at most count of them, side by side in one
    // block.
    std::size_t built = std::min<std::size_t>(count, (length_ - cursor) / descLength_);
    descriptorStorage_.reset(new unsigned char[built * descriptorClass->size]);
    descriptors_.reserve(built);
    for (std::size_t i = 0; i < built; ++i) {
        descriptors_.push_back(
            descriptorClass->buildAt(&descriptorStorage_[i * descriptorClass->size], data_ + cursor,
                                     length_ - cursor, descLength_, primVolTag_, altVolTag_));
        cursor += descLength_;
    }
}

unsigned short ChangerElementStatusPage::getNumberDescriptors() const {
    return static_cast<unsigned short>(descriptors_.size());
}

ElemStatusDescriptor* ChangerElementStatusPage::getDescriptor(unsigned short index) const {
    return index < descriptors_.size() ? descriptors_[index] : nullptr;
}

std::uint16_t ChangerElementStatusPage::getMaxReportedElementAddress() const {
    std::uint16_t largest = 0;
    for (ElemStatusDescriptor* descriptor : descriptors_)
        largest = std::max(largest, descriptor->getElementAddress());
    return largest;
}

std::string ChangerElementStatusPage::toString(std::string volTagFilter) {
    std::string text;
    appendText(text, volTagFilter);
    return text;
}

void ChangerElementStatusPage::appendText(std::string& text, const std::string& volTagFilter) {
    logger->logDebug("SCSI", 0,
                     "ChangerElementStatusPage::toString(), Type: %d, PVolTag %d, DescLength %d, "
                     "bytes desc. available %d ",
                     typeCode_, primVolTag_ ? 1 : 0, descLength_,
                     static_cast<int>(byteCountAvailable_));
    for (ElemStatusDescriptor* descriptor : descriptors_) {
        // The filter reads the volume tag as the descriptor's own filtered text does, and that
        // reading trims the stored tag: the text built after it shows the trimmed tag (" " for
        // a tag of blanks), as a second build of the filtered text would.
        std::string volumeTag = descriptor->getPrimVolumeTag();
        if (!volTagFilter.empty() && volumeTag != volTagFilter) continue;
        std::string descriptorText = descriptor->toString();
        if (volTagFilter.empty() && descriptor == descriptors_.front())
            reserveForDescriptors(text, descriptors_.size(), descriptorText.size() + 1);
        text += '\n';
        text += descriptorText;
    }
}

// ---------------------------------------------------------------- report

ChangerElementStatusData::ChangerElementStatusData(unsigned char* data, win::ULONG length,
                                                   bool dvcid)
    : dvcid_(dvcid), data_(data), length_(length) {}

ChangerElementStatusData::~ChangerElementStatusData() {
    for (ChangerElementStatusPage* page : pages_) delete page;
}

void ChangerElementStatusData::decodeData() {
    if (data_ == nullptr) return;
    std::uint64_t cursor = 0;
    if (length_ >= kHeaderLength) {
        firstElementAddress_ = zek::getBe16(data_);
        numberElementsAvailable_ = zek::getBe16(data_ + 2);
        byteCountAvailable_ = zek::getBe24(data_ + 5);
        cursor = kHeaderLength;
    }
    std::uint64_t reportEnd = std::uint64_t(byteCountAvailable_) + kHeaderLength;
    for (unsigned decoded = 0; decoded < kMaxPages; ++decoded) {
        if (cursor >= reportEnd || length_ < cursor + kHeaderLength) return;
        std::uint8_t typeCode = data_[cursor];
        if (!isElementTypeCode(typeCode)) {
            logger->logDebug("SCSI", 0,
                             "ChangerElementStatusData::decodeData, wrong type detected %d",
                             typeCode);
            return;
        }
        auto* page = new ChangerElementStatusPage(
            data_ + cursor, static_cast<std::uint32_t>(length_ - cursor), dvcid_);
        page->decodeData();
        pages_.push_back(page);
        cursor += std::uint64_t(page->getByteDescAvailable()) + kHeaderLength;
    }
}

unsigned short ChangerElementStatusData::getNumberElementStatusPages() const {
    return static_cast<unsigned short>(pages_.size());
}

ChangerElementStatusPage* ChangerElementStatusData::getElementStatusPage(
    unsigned short index) const {
    return index < pages_.size() ? pages_[index] : nullptr;
}

std::uint16_t ChangerElementStatusData::getMaxReportedElementAddress() const {
    std::uint16_t largest = 0;
    for (const ChangerElementStatusPage* page : pages_)
        if (page != nullptr) largest = std::max(largest, page->getMaxReportedElementAddress());
    return largest;
}

std::string ChangerElementStatusData::toString(std::string volTagFilter) {
    std::string text;
    for (ChangerElementStatusPage* page : pages_)
        if (page != nullptr) page->appendText(text, volTagFilter);
    return text;
}
