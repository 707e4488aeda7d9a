#include "core/ScsiCmdWriteBuffer.h"

ScsiCmdWriteBuffer::ScsiCmdWriteBuffer(unsigned char mode, unsigned char bufferId,
                                       std::uint32_t bufferOffset,
                                       std::uint32_t parameterListLength)
    : ScsiBufferCommand(0x3B, mode, bufferId, bufferOffset, parameterListLength, 530,
                        DATA_DIRECTION_OUT) {}
