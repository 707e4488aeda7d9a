// MODE SENSE(6): a mode page, or all of them, with the mode parameter header.
#pragma once

#include "core/ScsiCommand.h"

class ScsiCmdModeSense6 : public GenericScsiCommand {
  public:
    ZEKScsiCommand* createZEKCommand() override;
    // An allocation length of 0 asks for 255 bytes.
    ScsiCmdModeSense6(bool disableBlockDescriptors, unsigned char pageControl,
                      unsigned char pageCode, unsigned char allocationLength);

    void setDBDFlag(bool disableBlockDescriptors);
    void setPageControl(unsigned char pageControl);
    void setPageCode(unsigned char pageCode);
    void setSubPageCode(unsigned char subPageCode);
    void setTransferLength(unsigned char length);

    // The mode data length of the header; 0 for a command that has not run or failed.
    unsigned char getPageLength() const;
};
