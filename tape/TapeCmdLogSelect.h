// LOG SELECT: sends log parameters, or with the parameter code reset bit resets log counters.
#pragma once

#include <cstdint>

#include "core/ScsiCommand.h"

class TapeCmdLogSelect : public GenericScsiCommand {
  public:
    ZEKScsiCommand* createZEKCommand() override;
    // A length above 65535 is cut to 65535, the most the CDB's length field holds.
    TapeCmdLogSelect(bool pcr, unsigned char pageControl, win::ULONG length);

    void setPcrFlag(bool pcr);
    // CDB byte 2 becomes the page control in bits 7-6.
    void setPageControl(unsigned char pageControl);
    ReturnCode setAllocLength(unsigned char length);
};
