// LOCATE(10): positions the medium at a logical object (block or filemark) of the current
// partition.
#pragma once

#include <cstdint>

#include "core/ScsiCommand.h"

class TapeCmdLocate : public GenericScsiCommand {
  public:
    ZEKScsiCommand* createZEKCommand() override;
    TapeCmdLocate(bool immed, win::ULONG blockAddr);

    void setImmedFlag(bool immed);
    void setBlockAddr(win::ULONG blockAddr);
};
