// WRITE ATTRIBUTE: writes medium auxiliary memory attributes (the parameter list is the data).
#pragma once

#include <cstdint>

#include "core/ScsiCommand.h"

class TapeCmdWriteAttribute : public GenericScsiCommand {
  public:
    ZEKScsiCommand* createZEKCommand() override;
    TapeCmdWriteAttribute(unsigned char volume, unsigned char partition, win::ULONG length);

    void setVolumeNumber(unsigned char volume);
    void setPartNumber(unsigned char partition);
    ReturnCode setAllocLength(unsigned char length);
};
