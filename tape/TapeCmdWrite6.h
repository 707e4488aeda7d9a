// WRITE(6): writes one variable-length block or a number of fixed-length blocks.
#pragma once

#include <cstdint>

#include "tape/TapeBlockTransferCommand.h"

class TapeCmdWrite6 : public TapeBlockTransferCommand {
  public:
    ZEKScsiCommand* createZEKCommand() override;
    TapeCmdWrite6(win::ULONG transferLength, win::ULONG bufferLength, bool fixed);
};
