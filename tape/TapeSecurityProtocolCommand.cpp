#include "tape/TapeSecurityProtocolCommand.h"

#include "core/Bytes.h"

TapeSecurityProtocolCommand::TapeSecurityProtocolCommand(unsigned char opcode,
                                                         unsigned char protocol,
                                                         unsigned short protocolSpecific,
                                                         std::uint32_t length,
                                                         ScsiDataDirection direction)
    : GenericScsiCommand(CDB_LENGTH_12) {
    cdb_[0] = opcode;
    setSecurityProtocol(protocol);
    setSecurityProtocolSpecific(protocolSpecific);
    setSecurityProtocolLength(length);
    setDataDirection(direction);
}

void TapeSecurityProtocolCommand::setSecurityProtocol(unsigned char protocol) {
    cdb_[1] = protocol;
}

void TapeSecurityProtocolCommand::setSecurityProtocolSpecific(unsigned short protocolSpecific) {
    zek::putBe16(cdb_ + 2, protocolSpecific);
}

ReturnCode TapeSecurityProtocolCommand::setSecurityProtocolLength(win::ULONG length) {
    zek::putBe32(cdb_ + 6, length);
    return setIoDataLength(length);
}
