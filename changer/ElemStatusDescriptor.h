// Element descriptors of READ ELEMENT STATUS data: one class per element type, with and without
// the device identifier block. Every field is copied out of the caller's buffer while decoding;
// afterwards the getters and the text builders read only the copies.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/win.h"

class ElemStatusDescriptor {
  public:
    ElemStatusDescriptor();
    // The descriptor's first byte, the bytes from there to the end of the buffer, the page's
    // descriptor length and its volume tag bits. Records them only: subclasses decode.
    ElemStatusDescriptor(unsigned char* data, win::ULONG length, unsigned short descLength,
                         bool primVolTag, bool altVolTag = false);
    virtual ~ElemStatusDescriptor();

    virtual std::uint16_t getElementAddress() { return elementAddress_; }
    virtual bool isExcept() { return except_; }
    virtual bool isFull() { return full_; }
    virtual std::uint8_t getAsc() { return asc_; }
    virtual std::uint8_t getAscq() { return ascq_; }
    virtual bool isSrcValid() { return srcValid_; }
    virtual bool isPrimVolumeTagValid() { return primVolTagValid_; }
    virtual std::uint16_t getSrcStorageElemAddress() { return srcStorageElemAddress_; }
    // "<not valid>" without the tag bit, " " for an empty tag, else the tag without trailing
    // blanks (which are removed from the stored tag).
    virtual std::string getPrimVolumeTag();
    virtual std::string toString() = 0;
    // The text, or the empty text when the volume tag filter is not empty and differs.
    virtual std::string toString(std::string volTagFilter);
    virtual void decodeData();

    std::string elementAddressToString() const;
    std::string exceptToString() const;
    std::string fullToString() const;
    std::string asc_ascqToString() const;
    std::string srcElemAddressToString() const;

  protected:
    // What the recording constructor does, for a subclass whose own decoding (which runs its
    // bases') decodes the descriptor once, after its bases were built without decoding.
    void record(unsigned char* data, std::uint32_t length, unsigned short descLength,
                bool primVolTag, bool altVolTag);
    // Whether the buffer holds enough of this descriptor to decode it.
    bool hasDescriptorData() const;
    // Offset of the device identifier block: after the volume tags the page carries.
    std::uint32_t identifierBlockOffset() const;
    // The first lines at the end of `text`: address, state, ASC/ASCQ with `ascNote` right after
    // the value, and media present.
    void appendHeadLines(std::string& text, std::string_view addressLabel,
                         std::string_view stateLabel, const char* ascNote) const;
    // The volume tag line at the end of `text`.
    void appendVolumeTagLine(std::string& text);

    std::uint16_t elementAddress_ = 0;
    bool except_ = false;
    bool full_ = false;
    std::uint8_t asc_ = 0;
    std::uint8_t ascq_ = 0;
    bool srcValid_ = false;
    std::uint16_t srcStorageElemAddress_ = 0;
    bool primVolTagValid_ = false;
    std::string volumeTag_ = " ";
    unsigned char* data_ = nullptr;
    std::uint32_t length_ = 0;
    std::uint16_t descLength_ = 0;
    bool altVolTagValid_ = false;
};

// The 64-byte device identifier of a descriptor, with its code set and type.
struct DeviceIdentifier {
    std::uint8_t codeSet = 0;
    std::uint8_t identifierType = 0;
    std::uint16_t identifierLength = 0;
    unsigned char identifier[64] = {};

    // Reads the block at `offset` of a descriptor of `length` bytes; copies no byte past them.
    void decode(const unsigned char* descriptor, std::uint32_t length, std::uint32_t offset);
};

class MediumTransportElemStatusDescriptor : public ElemStatusDescriptor {
  public:
    MediumTransportElemStatusDescriptor() = default;
    MediumTransportElemStatusDescriptor(unsigned char* data, win::ULONG length,
                                        unsigned short descLength, bool primVolTag,
                                        bool altVolTag = false);
    bool isInvert() const { return invert_; }
    std::string toString() override;
    using ElemStatusDescriptor::toString;
    void decodeData() override;

  protected:
    bool invert_ = false;
};

class StorageElemStatusDescriptor : public ElemStatusDescriptor {
  public:
    StorageElemStatusDescriptor() = default;
    StorageElemStatusDescriptor(unsigned char* data, win::ULONG length, unsigned short descLength,
                                bool primVolTag, bool altVolTag = false);
    bool isAccess() const { return access_; }
    bool isInvert() const { return invert_; }
    std::string toString() override;
    using ElemStatusDescriptor::toString;
    void decodeData() override;

  protected:
    // The storage lines at the end of `text`.
    void appendStorageText(std::string& text);

    bool access_ = false;
    bool invert_ = false;
};

class StorageWithDVCIDElemStatusDescriptor : public StorageElemStatusDescriptor {
  public:
    StorageWithDVCIDElemStatusDescriptor() = default;
    StorageWithDVCIDElemStatusDescriptor(unsigned char* data, win::ULONG length,
                                         unsigned short descLength, bool primVolTag,
                                         bool altVolTag = false);
    // A cartridge location record built from its values, without data.
    StorageWithDVCIDElemStatusDescriptor(std::uint16_t elementAddress, bool except, bool full,
                                         std::uint8_t asc, std::uint8_t ascq, bool srcValid,
                                         std::uint16_t srcAddress, bool primVolTagValid,
                                         std::string volumeTag, bool access, bool invert,
                                         std::uint8_t codeSet, std::uint8_t identifierType,
                                         short identifierLength, const unsigned char* identifier);

    std::uint8_t getCodeSet() const { return id_.codeSet; }
    std::uint8_t getIdentifierType() const { return id_.identifierType; }
    std::uint16_t getIdentifierLength() const { return id_.identifierLength; }
    unsigned char* getBinary_Identifier() { return id_.identifier; }
    const unsigned char* getBinary_Identifier() const { return id_.identifier; }
    std::string toString() override;
    using ElemStatusDescriptor::toString;
    void decodeData() override;
    virtual std::string identifierToString();

  private:
    DeviceIdentifier id_;
};

class IOElemStatusDescriptor : public ElemStatusDescriptor {
  public:
    IOElemStatusDescriptor() = default;
    IOElemStatusDescriptor(unsigned char* data, win::ULONG length, unsigned short descLength,
                           bool primVolTag, bool altVolTag = false);
    bool isAccess() const { return access_; }
    bool isInvert() const { return invert_; }
    bool isImportEnable() const { return importEnable_; }
    bool isExportEnable() const { return exportEnable_; }
    bool isOperatorPlacedMedium() const { return operatorPlaced_; }
    std::string toString() override;
    using ElemStatusDescriptor::toString;
    void decodeData() override;

  protected:
    // The import/export lines at the end of `text`.
    void appendImportExportText(std::string& text);

    bool access_ = false;
    bool invert_ = false;
    bool importEnable_ = false;
    bool exportEnable_ = false;
    bool operatorPlaced_ = false;
};

class IOElemwDVCIDStatusDescriptor : public IOElemStatusDescriptor {
  public:
    IOElemwDVCIDStatusDescriptor() = default;
    IOElemwDVCIDStatusDescriptor(unsigned char* data, win::ULONG length, unsigned short descLength,
                                 bool primVolTag, bool altVolTag = false);
    bool isMediaChangerConnected() const { return mediaChangerConnected_; }
    std::uint8_t getCodeSet() const { return codeSet_; }
    std::uint8_t getIdentifierType() const { return identifierType_; }
    std::uint16_t getIdentifierLength() const { return identifierLength_; }
    std::string getVendorId() const { return vendorId_; }
    std::string getModelId() const { return modelId_; }
    std::string getSerialNumber() const { return serialNumber_; }
    std::string getFirstStorageElementAddress() const { return firstStorageElementAddress_; }
    std::string getFrameNumber() const { return frameNumber_; }
    std::string toString() override;
    using ElemStatusDescriptor::toString;
    void decodeData() override;

  private:
    bool mediaChangerConnected_ = false;
    std::uint8_t codeSet_ = 0;
    std::uint8_t identifierType_ = 0;
    std::uint16_t identifierLength_ = 0;
    std::string vendorId_;
    std::string modelId_;
    std::string serialNumber_;
    std::string firstStorageElementAddress_;
    std::string frameNumber_;
};

class DataTransferElemStatusDescriptor : public ElemStatusDescriptor {
  public:
    DataTransferElemStatusDescriptor() = default;
    DataTransferElemStatusDescriptor(unsigned char* data, win::ULONG length,
                                     unsigned short descLength, bool primVolTag,
                                     bool altVolTag = false);
    bool isAccess() const { return access_; }
    bool isInvert() const { return invert_; }
    bool isNotBus() const { return notBus_; }
    bool isIdValid() const { return idValid_; }
    bool isLunValid() const { return lunValid_; }
    std::uint32_t getLun() const { return lun_; }
    std::uint8_t getScsiBusAddress() const { return scsiBusAddress_; }
    std::string toString() override;
    using ElemStatusDescriptor::toString;
    void decodeData() override;

    std::string lunToString() const;
    std::string scsiBusAddressToString() const;

  protected:
    // The text with an optional note right after the ASC/ASCQ value.
    std::string driveText(const char* ascNote);

    bool access_ = false;
    bool invert_ = false;
    bool notBus_ = false;
    bool idValid_ = false;
    bool lunValid_ = false;
    std::uint32_t lun_ = 0;
    std::uint8_t scsiBusAddress_ = 0;
};

class DataTransferwDVCIDElemStatusDescriptor : public DataTransferElemStatusDescriptor {
  public:
    DataTransferwDVCIDElemStatusDescriptor() = default;
    DataTransferwDVCIDElemStatusDescriptor(unsigned char* data, win::ULONG length,
                                           unsigned short descLength, bool primVolTag,
                                           bool altVolTag = false);
    std::uint8_t getCodeSet() const { return id_.codeSet; }
    std::uint8_t getIdentifierType() const { return id_.identifierType; }
    std::uint16_t getIdentifierLength() const { return id_.identifierLength; }
    unsigned char* getBinary_Identifier() { return id_.identifier; }
    const unsigned char* getBinary_Identifier() const { return id_.identifier; }
    std::string toString() override;
    using ElemStatusDescriptor::toString;
    void decodeData() override;
    virtual std::string identifierToString();

  private:
    DeviceIdentifier id_;
};
