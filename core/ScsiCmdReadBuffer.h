// READ BUFFER: data, header or descriptor of a device buffer.
#pragma once

#include <cstdint>

#include "core/ScsiBufferCommand.h"

class ScsiCmdReadBuffer : public ScsiBufferCommand {
  public:
    ZEKScsiCommand* createZEKCommand() override;
    ScsiCmdReadBuffer(unsigned char mode, unsigned char bufferId, std::uint32_t bufferOffset,
                      std::uint32_t length);
};
