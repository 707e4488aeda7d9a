#include "core/ScsiCmdReadBuffer.h"

ScsiCmdReadBuffer::ScsiCmdReadBuffer(unsigned char mode, unsigned char bufferId,
                                     std::uint32_t bufferOffset, std::uint32_t length)
    : ScsiBufferCommand(0x3C, mode, bufferId, bufferOffset, length, 470, DATA_DIRECTION_IN) {}
