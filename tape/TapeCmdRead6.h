// READ(6): reads one variable-length block or a number of fixed-length blocks.
#pragma once

#include <cstdint>

#include "tape/TapeBlockTransferCommand.h"

class TapeCmdRead6 : public TapeBlockTransferCommand {
  public:
    ZEKScsiCommand* createZEKCommand() override;
    TapeCmdRead6(win::ULONG transferLength, win::ULONG bufferLength, bool sili, bool fixed);

    void setSiliFlag(bool sili);
};
