#include "tape/TapeCmdSecurityProtocolOut.h"

#include "tape/TapeFields.h"

TapeCmdSecurityProtocolOut::TapeCmdSecurityProtocolOut(unsigned char protocol,
                                                       unsigned short protocolSpecific,
                                                       std::uint32_t length)
    : GenericScsiCommand(CDB_LENGTH_12) {
    cdb_[0] = 0xB5;
    setSecurityProtocol(protocol);
    setSecurityProtocolSpecific(protocolSpecific);
    setSecurityProtocolLength(length);
    setDataDirection(DATA_DIRECTION_OUT);
}

void TapeCmdSecurityProtocolOut::setSecurityProtocol(unsigned char protocol) {
    cdb_[1] = protocol;
}

void TapeCmdSecurityProtocolOut::setSecurityProtocolSpecific(unsigned short protocolSpecific) {
    zek::putBe16(cdb_ + 2, protocolSpecific);
}

ReturnCode TapeCmdSecurityProtocolOut::setSecurityProtocolLength(std::uint32_t length) {
    zek::putBe32(cdb_ + 6, length);
    return setIoDataLength(length);
}
