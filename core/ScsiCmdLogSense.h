// LOG SENSE: a log page of parameters, each read as an attribute keyed by its parameter code.
#pragma once

#include <cstdint>
#include <string>

#include "core/ScsiCommand.h"

class ScsiCmdLogSense : public GenericScsiCommand {
  public:
    ZEKScsiCommand* createZEKCommand() override;
    ScsiCmdLogSense(unsigned char pageControl, unsigned char pageCode,
                    unsigned short parameterPointer, unsigned short allocationLength);

    void setPageControl(unsigned char pageControl);
    void setPageCode(unsigned char pageCode);
    void setParameterPointer(unsigned short pointer);
    void setTransferLength(unsigned short length);
    // 0 leaves the CDB as it is.
    void setSubpageCode(unsigned char subpageCode);
    void setForcePassthrough(bool force) { forcePassthrough_ = force; }
    bool getForcePassthrough() const { return forcePassthrough_; }

    // Decoders of the returned page; all of them read only inside the data buffer and give 0,
    // false or the empty text for a command that has not run or failed.
    unsigned short getPageLength() const;
    // Offset of the parameter with this code, or 0.
    unsigned short getParameterOffset(unsigned short code) const;
    unsigned long long getAttributeValue(unsigned short code) const;
    // RC_CMD_OK when the page holds the parameter, else RC_CMD_NOT_SUPPORTED.
    ReturnCode isAttributeSupported(unsigned short code) const;
    // RC_CMD_OK when the parameter is there and at most eight bytes long, else RC_CMD_ERROR.
    ReturnCode isAttributeTypeInteger(unsigned short code) const;
    bool getParameter(unsigned short offset, unsigned short& code, unsigned char& length,
                      unsigned long long& value) const;
    std::string getAttributeValueAsString(unsigned short code) const;

  private:
    std::uint32_t pageEnd() const;
    // Value bytes of the parameter at an offset that lie inside the data buffer.
    std::uint32_t valueBytesInside(std::uint32_t offset) const;
    unsigned long long foldValue(std::uint32_t offset) const;

    bool forcePassthrough_ = false;
};
