// READ ELEMENT STATUS (B8h): the status of a run of elements of one type, or of all types.
#pragma once

#include <cstdint>

#include "changer/ChangerElementTypeCode.h"
#include "core/ScsiCommand.h"

class ChangerCmdReadElementStatus : public GenericScsiCommand {
  public:
    ChangerCmdReadElementStatus(ChangerElementTypeCode type, std::uint16_t start,
                                std::uint16_t count, std::uint8_t volTag, std::uint8_t dvcId,
                                win::ULONG allocationLength);
    ZEKScsiCommand* createZEKCommand() override;

    void setElementTypeCode(ChangerElementTypeCode type);
    void setElementAddress(std::uint16_t address);
    void setNbrOfElements(std::uint16_t count);
    void setPVolTag(std::uint8_t volTag);
    void setDvcId(std::uint8_t dvcId);
    ReturnCode setAllocLength(win::ULONG length);
    void setLunId(std::uint8_t lun);

    bool getParamPVolTag() const;
    bool getParamDevID() const;
    // From the returned report header; 0 while the data buffer is shorter than the header.
    std::uint16_t getFirstElementAddressReported() const;
    std::uint16_t getNumberElementsAvail() const;
    std::uint32_t getByteCntReportAvail() const;
};
