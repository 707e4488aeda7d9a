// What READ BUFFER and WRITE BUFFER share: a 10-byte CDB with the mode, the buffer id, a 24-bit
// offset and a 24-bit length at the same places.
#pragma once

#include <cstdint>

#include "core/ScsiCommand.h"

class ScsiBufferCommand : public GenericScsiCommand {
  public:
    void setMode(unsigned char mode);
    void setBufferId(unsigned char bufferId);
    // The low 24 bits go into the CDB.
    void setOffset(win::ULONG offset);
    // The low 24 bits go into the CDB; the data buffer takes the whole length.
    void setParameterListLength(win::ULONG length);

  protected:
    ScsiBufferCommand(unsigned char opcode, unsigned char mode, unsigned char bufferId,
                      std::uint32_t bufferOffset, std::uint32_t length, std::uint32_t timeOut,
                      ScsiDataDirection direction);
};
