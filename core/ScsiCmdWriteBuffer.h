// WRITE BUFFER: data into a device buffer, or microcode to download.
#pragma once

#include <cstdint>

#include "core/ScsiCommand.h"

class ScsiCmdWriteBuffer : public GenericScsiCommand {
  public:
    ZEKScsiCommand* createZEKCommand() override;
    ScsiCmdWriteBuffer(unsigned char mode, unsigned char bufferId, std::uint32_t bufferOffset,
                       std::uint32_t parameterListLength);

    void setMode(unsigned char mode);
    void setBufferId(unsigned char bufferId);
    // The low 24 bits go into the CDB.
    void setOffset(std::uint32_t offset);
    // The low 24 bits go into the CDB; the data buffer takes the whole length.
    void setParameterListLength(std::uint32_t length);
};
