// MODE SELECT(6) with a mode parameter header and one block descriptor: sets the buffered mode
// and the block length (0 selects variable-length blocks).
#pragma once

#include <cstdint>

#include "core/ScsiCommand.h"

class TapeCmdModeSelect6 : public GenericScsiCommand {
  public:
    ZEKScsiCommand* createZEKCommand() override;
    TapeCmdModeSelect6(unsigned char bufferedMode, win::ULONG blockLength);

    // Data byte 2: bit 0 of the value goes into the buffered mode field.
    void setBufferedMode(unsigned char bufferedMode);
    // Data bytes 9-11: the block length of the block descriptor.
    void setBlockLength(win::ULONG blockLength);
};
