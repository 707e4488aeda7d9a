#include "changer/ElemStatusDescriptor.h"

#include <algorithm>
#include <cstring>

#include "core/Bytes.h"
#include "core/Logger.h"

namespace {

constexpr std::uint32_t kFixedPartLength = 12;
constexpr std::uint32_t kVolumeTagOffset = 12;
constexpr std::uint32_t kVolumeTagLength = 36;
constexpr std::uint32_t kIdentifierHeaderLength = 4;
constexpr std::uint32_t kIdentifierCapacity = 64;

bool bit(const unsigned char* data, std::uint32_t byte, unsigned bitNumber) {
    return (data[byte] >> bitNumber) & 1u;
}

// The number of bytes of a field before its first zero byte.
std::size_t lengthUpToZero(const unsigned char* bytes, std::size_t count) {
    const void* zero = std::memchr(bytes, 0, count);
    return zero == nullptr
               ? count
               : static_cast<std::size_t>(static_cast<const unsigned char*>(zero) - bytes);
}

}  // namespace

// ---------------------------------------------------------------- ElemStatusDescriptor

ElemStatusDescriptor::ElemStatusDescriptor() = default;

ElemStatusDescriptor::ElemStatusDescriptor(unsigned char* data, win::ULONG length,
                                           unsigned short descLength, bool primVolTag,
                                           bool altVolTag) {
    record(data, length, descLength, primVolTag, altVolTag);
}

void ElemStatusDescriptor::record(unsigned char* data, std::uint32_t length,
                                  unsigned short descLength, bool primVolTag, bool altVolTag) {
    primVolTagValid_ = primVolTag;
    volumeTag_.clear();
    data_ = data;
    length_ = length;
    descLength_ = descLength;
    altVolTagValid_ = altVolTag;
}

ElemStatusDescriptor::~ElemStatusDescriptor() = default;

bool ElemStatusDescriptor::hasDescriptorData() const {
    return data_ != nullptr && length_ >= std::max<std::uint32_t>(descLength_, kFixedPartLength);
}

std::uint32_t ElemStatusDescriptor::identifierBlockOffset() const {
    return kVolumeTagOffset + (primVolTagValid_ ? kVolumeTagLength : 0) +
           (altVolTagValid_ ? kVolumeTagLength : 0);
}

void ElemStatusDescriptor::decodeData() {
    if (!hasDescriptorData()) return;
    elementAddress_ = zek::getBe16(data_);
    except_ = bit(data_, 2, 2);
    full_ = bit(data_, 2, 0);
    asc_ = data_[4];
    ascq_ = data_[5];
    srcValid_ = bit(data_, 9, 7);
    srcStorageElemAddress_ = zek::getBe16(data_ + 10);
    if (primVolTagValid_ && length_ >= kVolumeTagOffset + kVolumeTagLength)
        volumeTag_ = std::string(reinterpret_cast<const char*>(data_ + kVolumeTagOffset),
                                 lengthUpToZero(data_ + kVolumeTagOffset, kVolumeTagLength));
}

std::string ElemStatusDescriptor::getPrimVolumeTag() {
    if (!primVolTagValid_) return "<not valid>";
    if (volumeTag_.empty()) return " ";
    std::size_t last = volumeTag_.find_last_not_of(' ');
    volumeTag_.erase(last == std::string::npos ? 0 : last + 1);
    return volumeTag_;
}

std::string ElemStatusDescriptor::toString(std::string volTagFilter) {
    if (volTagFilter.empty()) return toString();
    return getPrimVolumeTag() == volTagFilter ? toString() : std::string();
}

// ---------------------------------------------------------------- DeviceIdentifier

void DeviceIdentifier::decode(const unsigned char* descriptor, std::uint32_t length,
                              std::uint32_t offset) {
    if (length < offset + kIdentifierHeaderLength) return;
    const unsigned char* block = descriptor + offset;
    codeSet = block[0] & 0x0F;
    identifierType = block[1] & 0x0F;
    std::uint32_t left = length - offset - kIdentifierHeaderLength;
    identifierLength =
        static_cast<std::uint16_t>(std::min({std::uint32_t(block[3]), kIdentifierCapacity, left}));
    std::memcpy(identifier, block + kIdentifierHeaderLength, identifierLength);
}

// ---------------------------------------------------------------- the type classes

MediumTransportElemStatusDescriptor::MediumTransportElemStatusDescriptor(unsigned char* data,
                                                                         win::ULONG length,
                                                                         unsigned short descLength,
                                                                         bool primVolTag,
                                                                         bool altVolTag)
    : ElemStatusDescriptor(data, length, descLength, primVolTag, altVolTag) {
    decodeData();
}

void MediumTransportElemStatusDescriptor::decodeData() {
    logger->logDebug("SCSI", 0, "MediumTransportElemStatusDescriptor::decodeData");
    if (!hasDescriptorData()) return;
    ElemStatusDescriptor::decodeData();
    invert_ = bit(data_, 9, 6);
}

StorageElemStatusDescriptor::StorageElemStatusDescriptor(unsigned char* data, win::ULONG length,
                                                         unsigned short descLength, bool primVolTag,
                                                         bool altVolTag)
    : ElemStatusDescriptor(data, length, descLength, primVolTag, altVolTag) {
    decodeData();
}

void StorageElemStatusDescriptor::decodeData() {
    if (!hasDescriptorData()) return;
    ElemStatusDescriptor::decodeData();
    access_ = bit(data_, 2, 3);
    invert_ = bit(data_, 9, 6);
}

StorageWithDVCIDElemStatusDescriptor::StorageWithDVCIDElemStatusDescriptor(
    unsigned char* data, win::ULONG length, unsigned short descLength, bool primVolTag,
    bool altVolTag) {
    record(data, length, descLength, primVolTag, altVolTag);
    decodeData();
}

StorageWithDVCIDElemStatusDescriptor::StorageWithDVCIDElemStatusDescriptor(
    std::uint16_t elementAddress, bool except, bool full, std::uint8_t asc, std::uint8_t ascq,
    bool srcValid, std::uint16_t srcAddress, bool primVolTagValid, std::string volumeTag,
    bool access, bool invert, std::uint8_t codeSet, std::uint8_t identifierType,
    short identifierLength, const unsigned char* identifier) {
    elementAddress_ = elementAddress;
    except_ = except;
    full_ = full;
    asc_ = asc;
    ascq_ = ascq;
    srcValid_ = srcValid;
    srcStorageElemAddress_ = srcAddress;
    primVolTagValid_ = primVolTagValid;
    volumeTag_ = std::move(volumeTag);
    access_ = access;
    invert_ = invert;
    id_.codeSet = codeSet;
    id_.identifierType = identifierType;
    id_.identifierLength = static_cast<std::uint16_t>(
        std::min<std::uint32_t>(static_cast<std::uint16_t>(identifierLength), kIdentifierCapacity));
    if (identifier == nullptr)
        id_.identifierLength = 0;
    else
        std::memcpy(id_.identifier, identifier, id_.identifierLength);
}

void StorageWithDVCIDElemStatusDescriptor::decodeData() {
    if (!hasDescriptorData()) return;
    StorageElemStatusDescriptor::decodeData();
    id_.decode(data_, length_, identifierBlockOffset());
}

IOElemStatusDescriptor::IOElemStatusDescriptor(unsigned char* data, win::ULONG length,
                                               unsigned short descLength, bool primVolTag,
                                               bool altVolTag)
    : ElemStatusDescriptor(data, length, descLength, primVolTag, altVolTag) {
    decodeData();
}

void IOElemStatusDescriptor::decodeData() {
    if (!hasDescriptorData()) return;
    ElemStatusDescriptor::decodeData();
    access_ = bit(data_, 2, 3);
    invert_ = bit(data_, 9, 6);
    importEnable_ = bit(data_, 2, 5);
    exportEnable_ = bit(data_, 2, 4);
    operatorPlaced_ = bit(data_, 2, 1);
}

IOElemwDVCIDStatusDescriptor::IOElemwDVCIDStatusDescriptor(unsigned char* data, win::ULONG length,
                                                           unsigned short descLength,
                                                           bool primVolTag, bool altVolTag) {
    record(data, length, descLength, primVolTag, altVolTag);
    decodeData();
}

void IOElemwDVCIDStatusDescriptor::decodeData() {
    logger->logDebug("SCSI", 0, "IOElemwDVCIDStatusDescriptor::decodeData desclen:%d volTag:%d",
                     descLength_, primVolTagValid_ ? 1 : 0);
    if (!hasDescriptorData()) return;
    IOElemStatusDescriptor::decodeData();
    std::uint32_t offset = identifierBlockOffset();
    if (length_ < offset + kIdentifierHeaderLength) return;
    const unsigned char* block = data_ + offset;
    codeSet_ = block[0] & 0x0F;
    identifierType_ = block[1] & 0x0F;
    identifierLength_ = block[3];
    logger->logDebug(
        "SCSI", 0,
        "IOElemwDVCIDStatusDescriptor::decodeData Addr:%04X identifierLength:%d offset:%d",
        elementAddress_, identifierLength_, static_cast<int>(offset + 3));

    // Vendor, model, serial number, first storage address and frame number: 43 bytes.
    constexpr std::uint32_t kConnectedChangerTextLength = 43;
    const unsigned char* identifier = block + kIdentifierHeaderLength;
    std::uint32_t left = length_ - offset - kIdentifierHeaderLength;
    if (!bit(data_, 2, 6) || identifierLength_ <= kConnectedChangerTextLength ||
        left < kConnectedChangerTextLength)
        return;
    mediaChangerConnected_ = true;
    auto text = [identifier](std::size_t from, std::size_t count) {
        return std::string(reinterpret_cast<const char*>(identifier) + from, count);
    };
    vendorId_ = text(0, 8);
    modelId_ = text(8, 16);
    serialNumber_ = text(24, 12);
    firstStorageElementAddress_ = text(36, 4);
    frameNumber_ = text(40, 3);
}

DataTransferElemStatusDescriptor::DataTransferElemStatusDescriptor(unsigned char* data,
                                                                   win::ULONG length,
                                                                   unsigned short descLength,
                                                                   bool primVolTag, bool altVolTag)
    : ElemStatusDescriptor(data, length, descLength, primVolTag, altVolTag) {
    decodeData();
}

void DataTransferElemStatusDescriptor::decodeData() {
    logger->logDebug("SCSI", 0, "DataTransferElemStatusDescriptor::decodeData");
    if (!hasDescriptorData()) return;
    ElemStatusDescriptor::decodeData();
    access_ = bit(data_, 2, 3);
    invert_ = bit(data_, 9, 6);
    notBus_ = bit(data_, 6, 7);
    idValid_ = bit(data_, 6, 5);
    lunValid_ = bit(data_, 6, 4);
    lun_ = data_[6] & 0x07;
    scsiBusAddress_ = data_[7];
}

DataTransferwDVCIDElemStatusDescriptor::DataTransferwDVCIDElemStatusDescriptor(
    unsigned char* data, win::ULONG length, unsigned short descLength, bool primVolTag,
    bool altVolTag) {
    record(data, length, descLength, primVolTag, altVolTag);
    // The line the decoding constructor of the drive descriptor writes before it decodes.
    logger->logDebug("SCSI", 0, "DataTransferElemStatusDescriptor::decodeData");
    decodeData();
}

void DataTransferwDVCIDElemStatusDescriptor::decodeData() {
    logger->logDebug("SCSI", 0, "DataTransferwDVCIDElemStatusDescriptor::decodeData");
    if (!hasDescriptorData()) return;
    DataTransferElemStatusDescriptor::decodeData();
    id_.decode(data_, length_, identifierBlockOffset());
}
