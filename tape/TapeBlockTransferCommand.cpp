#include "tape/TapeBlockTransferCommand.h"

#include "tape/TapeFields.h"

TapeBlockTransferCommand::TapeBlockTransferCommand(unsigned char opcode,
                                                   std::uint32_t transferLength,
                                                   std::uint32_t bufferLength, bool fixed,
                                                   std::uint32_t timeOut,
                                                   ScsiDataDirection direction)
    : GenericScsiCommand(CDB_LENGTH_6) {
    cdb_[0] = opcode;
    setFixedFlag(fixed);
    setTransferLength(transferLength);
    setIoDataLength(fixed ? bufferLength : transferLength);
    setTimeOut(timeOut);
    setDataDirection(direction);
}

void TapeBlockTransferCommand::setTransferLength(win::ULONG transferLength) {
    zek::putBe24(cdb_ + 2, transferLength);
}
void TapeBlockTransferCommand::setFixedFlag(bool fixed) {
    zek::setFlag(cdb_[1], 0x01, fixed);
}
