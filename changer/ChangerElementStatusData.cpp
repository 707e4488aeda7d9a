#include "changer/ChangerElementStatusData.h"

#include <algorithm>
#include <sstream>

#include "core/Bytes.h"
#include "core/Logger.h"

namespace {

constexpr std::uint32_t kHeaderLength = 8;
constexpr unsigned kMaxPages = 4;
constexpr std::uint32_t kPageDumpLimit = 512;

using DescriptorFactory = ElemStatusDescriptor* (*)(unsigned char*, std::uint32_t, unsigned short,
                                                    bool, bool);

template <class Descriptor>
ElemStatusDescriptor* make(unsigned char* data, std::uint32_t length, unsigned short descLength,
                           bool primVolTag, bool altVolTag) {
    return new Descriptor(data, length, descLength, primVolTag, altVolTag);
}

// The descriptor class of each element type code, without and with device identifiers.
struct DescriptorClasses {
    std::uint8_t typeCode;
    DescriptorFactory plain;
    DescriptorFactory withIdentifier;
};
constexpr DescriptorClasses kDescriptorClasses[] = {
    {1, make<MediumTransportElemStatusDescriptor>, make<MediumTransportElemStatusDescriptor>},
    {2, make<StorageElemStatusDescriptor>, make<StorageWithDVCIDElemStatusDescriptor>},
    {3, make<IOElemStatusDescriptor>, make<IOElemwDVCIDStatusDescriptor>},
    {4, make<DataTransferElemStatusDescriptor>, make<DataTransferwDVCIDElemStatusDescriptor>},
};

DescriptorFactory factoryFor(std::uint8_t typeCode, bool dvcid) {
    for (const DescriptorClasses& entry : kDescriptorClasses)
        if (entry.typeCode == typeCode) return dvcid ? entry.withIdentifier : entry.plain;
    return nullptr;
}

bool isElementTypeCode(std::uint8_t code) { return factoryFor(code, false) != nullptr; }

}  // namespace

// ---------------------------------------------------------------- page

ChangerElementStatusPage::ChangerElementStatusPage() = default;

ChangerElementStatusPage::ChangerElementStatusPage(unsigned char* data, std::uint32_t length,
                                                   bool dvcid)
    : data_(data), length_(length), dvcid_(dvcid) {}

ChangerElementStatusPage::~ChangerElementStatusPage() { initialize(); }

void ChangerElementStatusPage::initialize() {
    for (ElemStatusDescriptor* descriptor : descriptors_) delete descriptor;
    descriptors_.clear();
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

    DescriptorFactory factory = factoryFor(typeCode_, dvcid_);
    if (factory == nullptr) return;
    while (descriptors_.size() < count && length_ >= cursor + descLength_) {
        descriptors_.push_back(factory(data_ + cursor, length_ - cursor, descLength_, primVolTag_,
                                       altVolTag_));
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
    for (const ElemStatusDescriptor* descriptor : descriptors_)
        largest = std::max(largest, descriptor->getElementAddress());
    return largest;
}

std::string ChangerElementStatusPage::toString(std::string volTagFilter) {
    logger->logDebug("SCSI", 0,
                     "ChangerElementStatusPage::toString(), Type: %d, PVolTag %d, DescLength %d, "
                     "bytes desc. available %d ",
                     typeCode_, primVolTag_ ? 1 : 0, descLength_,
                     static_cast<int>(byteCountAvailable_));
    std::ostringstream text;
    for (ElemStatusDescriptor* descriptor : descriptors_) {
        if (descriptor->toString(volTagFilter).empty()) continue;
        // Built again: the first build has trimmed the stored volume tag.
        text << "\n" << descriptor->toString(volTagFilter);
    }
    return text.str();
}

// ---------------------------------------------------------------- report

ChangerElementStatusData::ChangerElementStatusData(unsigned char* data, std::uint32_t length,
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
            logger->logDebug("SCSI", 0, "ChangerElementStatusData::decodeData, wrong type detected %d",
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

ChangerElementStatusPage* ChangerElementStatusData::getElementStatusPage(unsigned short index) const {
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
        if (page != nullptr) text += page->toString(volTagFilter);
    return text;
}
