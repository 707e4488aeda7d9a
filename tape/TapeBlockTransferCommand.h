// What READ(6) and WRITE(6) share: the fixed bit and the 24-bit transfer length, which counts
// the bytes of one variable-length block or the number of fixed-length blocks (the caller then
// supplies the buffer length).
#pragma once

#include <cstdint>

#include "core/ScsiCommand.h"

class TapeBlockTransferCommand : public GenericScsiCommand {
  public:
    // Writes the CDB field only; the data buffer keeps its length.
    void setTransferLength(win::ULONG transferLength);
    void setFixedFlag(bool fixed);

  protected:
    TapeBlockTransferCommand(unsigned char opcode, std::uint32_t transferLength,
                             std::uint32_t bufferLength, bool fixed, std::uint32_t timeOut,
                             ScsiDataDirection direction);
};
