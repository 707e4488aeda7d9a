#include "core/ScsiBufferCommand.h"

#include "core/Bytes.h"

ScsiBufferCommand::ScsiBufferCommand(unsigned char opcode, unsigned char mode,
                                     unsigned char bufferId, std::uint32_t bufferOffset,
                                     std::uint32_t length, std::uint32_t timeOut,
                                     ScsiDataDirection direction)
    : GenericScsiCommand(CDB_LENGTH_10) {
    cdb_[0] = opcode;
    setMode(mode);
    setBufferId(bufferId);
    setOffset(bufferOffset);
    setParameterListLength(length);
    setTimeOut(timeOut);
    setDataDirection(direction);
}

void ScsiBufferCommand::setMode(unsigned char mode) {
    cdb_[1] = mode & 0x07;
}
void ScsiBufferCommand::setBufferId(unsigned char bufferId) {
    cdb_[2] = bufferId;
}
void ScsiBufferCommand::setOffset(win::ULONG offset) {
    zek::putBe24(cdb_ + 3, offset & 0xFFFFFF);
}

void ScsiBufferCommand::setParameterListLength(win::ULONG length) {
    zek::putBe24(cdb_ + 6, length & 0xFFFFFF);
    setIoDataLength(length);
}
