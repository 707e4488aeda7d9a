// SPACE: moves over a signed number of blocks or filemarks, or to the end of data.
#pragma once

#include <cstdint>

#include "core/ScsiCommand.h"

class TapeCmdSpace : public GenericScsiCommand {
  public:
    ZEKScsiCommand* createZEKCommand() override;
    // Code 0 blocks, 1 filemarks, 3 end of data; a negative count moves towards the beginning.
    TapeCmdSpace(unsigned char code, win::LONG count);

    void setMode(unsigned char code);
    // The low 24 bits, so a negative count goes out in two's complement.
    void setCount(win::LONG count);
};
