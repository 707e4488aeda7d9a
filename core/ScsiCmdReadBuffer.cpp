#include "core/ScsiCmdReadBuffer.h"

#include "core/BufferCdb.h"

ScsiCmdReadBuffer::ScsiCmdReadBuffer(unsigned char mode, unsigned char bufferId,
                                     std::uint32_t bufferOffset, std::uint32_t length)
    : GenericScsiCommand(CDB_LENGTH_10) {
    cdb_[0] = 0x3C;
    setMode(mode);
    setBufferId(bufferId);
    setOffset(bufferOffset);
    setParameterListLength(length);
    setTimeOut(470);
    setDataDirection(DATA_DIRECTION_IN);
}

void ScsiCmdReadBuffer::setMode(unsigned char mode) {
    zek::setBufferMode(cdb_, mode);
}
void ScsiCmdReadBuffer::setBufferId(unsigned char bufferId) {
    zek::setBufferId(cdb_, bufferId);
}
void ScsiCmdReadBuffer::setOffset(std::uint32_t offset) {
    zek::setBufferOffset(cdb_, offset);
}

void ScsiCmdReadBuffer::setParameterListLength(std::uint32_t length) {
    zek::setBufferLength(cdb_, length);
    setIoDataLength(length);
}
