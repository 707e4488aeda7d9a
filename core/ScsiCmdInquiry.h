// INQUIRY: standard data or a vital product data page.
#pragma once

#include <cstdint>
#include <string>

#include "core/ScsiCommand.h"

class ScsiCmdInquiry : public GenericScsiCommand {
  public:
    ScsiCmdInquiry(unsigned char pageCode, bool evpd, unsigned short allocationLength);

    // Page 0 also clears the EVPD bit.
    void setPageCode(unsigned char pageCode);
    void setEnableVitalProductDataFlag(bool evpd);
    void setTransferLength(unsigned short length);

    // Decoders of standard INQUIRY data; empty or 0 for a VPD request.
    std::string getVendorId() const;
    std::string getProductId() const;
    std::string getRevisionLevel() const;
    unsigned char getPeripheralDeviceType() const;

    // The driver twin, ZEKScsiCmdInquiry.
    ZEKScsiCommand* createZEKCommand() override;

  private:
    bool isStandardInquiry() const;
    std::string dataText(std::uint32_t offset, std::uint32_t width) const;
};
