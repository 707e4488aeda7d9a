#include "core/ScsiCmdWriteBuffer.h"

#include "core/BufferCdb.h"

ScsiCmdWriteBuffer::ScsiCmdWriteBuffer(unsigned char mode, unsigned char bufferId,
                                       std::uint32_t bufferOffset,
                                       std::uint32_t parameterListLength)
    : GenericScsiCommand(CDB_LENGTH_10) {
    cdb_[0] = 0x3B;
    setMode(mode);
    setBufferId(bufferId);
    setOffset(bufferOffset);
    setParameterListLength(parameterListLength);
    setTimeOut(530);
    setDataDirection(DATA_DIRECTION_OUT);
}

void ScsiCmdWriteBuffer::setMode(unsigned char mode) {
    zek::setBufferMode(cdb_, mode);
}
void ScsiCmdWriteBuffer::setBufferId(unsigned char bufferId) {
    zek::setBufferId(cdb_, bufferId);
}
void ScsiCmdWriteBuffer::setOffset(std::uint32_t offset) {
    zek::setBufferOffset(cdb_, offset);
}

void ScsiCmdWriteBuffer::setParameterListLength(std::uint32_t length) {
    zek::setBufferLength(cdb_, length);
    setIoDataLength(length);
}
