// WRITE BUFFER: data into a device buffer, or microcode to download.
#pragma once

#include <cstdint>

#include "core/ScsiBufferCommand.h"

class ScsiCmdWriteBuffer : public ScsiBufferCommand {
  public:
    ZEKScsiCommand* createZEKCommand() override;
    ScsiCmdWriteBuffer(unsigned char mode, unsigned char bufferId, std::uint32_t bufferOffset,
                       std::uint32_t parameterListLength);
};
