// The driver twin of READ ELEMENT STATUS: the element status records of the Windows changer
// interface rebuilt as SCSI element status data (report header, one page per element type,
// one descriptor per element) in the generic command's data buffer. Device identifiers are
// left to pass-through.
#pragma once

#include <cstdint>

#include "core/ZEKTwinCommand.h"
#include "platform/changer.h"

class ZEKChangerCmdReadElementStatus : public ZEKTwinCommand {
  public:
    ZEKChangerCmdReadElementStatus();
    explicit ZEKChangerCmdReadElementStatus(GenericScsiCommand* generic);

    ReturnCode doOperation(void* handle) override;
    // Drives only, with the drives' device identifiers from the extended records.
    ReturnCode readElementStatusDVCID(void* handle);

    std::uint8_t getParamElemTypeCode() const;
    bool isParamVolTag() const;
    std::uint16_t getParamStartingElemAddress() const;
    std::uint16_t getParamNumberElements() const;
    bool getParamDVCID() const;

    // The SCSI descriptor length an element type gets from the driver's records.
    static std::uint16_t getDescriptorLength4Windows(std::uint16_t type, bool dvcid);
    // The length of the SCSI fields of an element type's descriptor.
    static int getSCSIDescriptorLength(std::uint16_t type);
    // The records come from the driver whole: there is nothing to allocate ahead.
    ReturnCode allocElemStatusBuffer();
    // A little-endian address of a byte record; 0 for none.
    static std::uint16_t getAddress(const std::uint8_t* bytes);
    void setHeader(std::uint16_t firstAddress, std::uint16_t numberOfElements,
                   win::ULONG byteCount);
    bool setSubHeader(std::uint32_t offset, std::uint8_t type, bool pVolTag,
                      std::uint16_t descriptorLength, win::ULONG byteCount);
    // Zeroes the counts of the types the request does not ask for.
    void adjustRequestedInfo(win::GET_CHANGER_PARAMETERS& parameters) const;
    ReturnCode getElemInfo(void* handle, win::GET_CHANGER_PARAMETERS& parameters);
    static std::uint32_t absoluteAddress(const win::GET_CHANGER_PARAMETERS& parameters,
                                         const win::CHANGER_ELEMENT& element);
    // The number of records of the type; `first` gets the index of the first of them.
    static unsigned findOccurence(const win::CHANGER_ELEMENT_STATUS* records, unsigned count,
                                  win::ELEMENT_TYPE type, unsigned& first);

    // Each writes one descriptor at the offset of the data buffer; false for a null record.
    bool translateStatus2MediumTranspElement(const std::uint8_t* record, std::uint32_t offset);
    bool translateStatus2StorageElement(const std::uint8_t* record, std::uint32_t offset);
    bool translateStatus2IE_Element(const std::uint8_t* record, std::uint32_t offset);
    // With `dvcid`, the record is an extended one and the identifier block follows.
    bool translateStatus2DataTransfElement(const std::uint8_t* record, std::uint32_t offset,
                                           bool dvcid);

    // The same descriptors from byte records (flags as whole bytes, little-endian numbers);
    // false for a null record.
    bool translate2MediumTranspElement(const std::uint8_t* record, std::uint32_t offset);
    bool translate2StorageElement(const std::uint8_t* record, std::uint32_t offset);
    bool translate2IE_Element(const std::uint8_t* record, std::uint32_t offset);
    bool translate2DataTransfElement(const std::uint8_t* record, std::uint32_t offset);

  private:
    struct Range {
        std::uint16_t first;
        std::uint32_t count;
    };
    Range requestedRange(const win::GET_CHANGER_PARAMETERS& parameters) const;
    // Steps 3 to 7 shared by both reads: the records of the requested run, or null.
    unsigned char* readRecords(void* handle, std::uint8_t type, std::uint32_t recordSize,
                               bool volumeTags, const char* countLine,
                               win::GET_CHANGER_PARAMETERS& parameters, std::uint32_t& count);
    // A descriptor of the common fields, byte 2 from the record flags by the type's table.
    bool writeDescriptor(const std::uint8_t* record, std::uint32_t offset,
                         std::uint8_t (*byte2)(win::ULONG flags));
    bool writeByType(const win::CHANGER_ELEMENT_STATUS& status, std::uint32_t offset);
    // The SCSI fields every descriptor has, with the FULL/ACCESS/... bits of byte 2.
    void writeCommon(const win::CHANGER_ELEMENT_STATUS& status, std::uint8_t byte2,
                     std::uint8_t* descriptor) const;
    void writeDeviceIdentifier(const win::CHANGER_ELEMENT_STATUS_EX& status, std::uint32_t offset);
    // Copies bytes into the data buffer at the offset, as far as the buffer reaches.
    void putBounded(std::uint32_t offset, const std::uint8_t* bytes, std::uint32_t length);
    void logPage(unsigned count, std::uint32_t offset, std::uint16_t descriptorLength) const;
};
