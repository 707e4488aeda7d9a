#include "tape/TapeCmdSecurityProtocolIn.h"

#include "tape/TapeFields.h"

TapeCmdSecurityProtocolIn::TapeCmdSecurityProtocolIn(unsigned char protocol,
                                                     unsigned short protocolSpecific,
                                                     std::uint32_t length)
    : GenericScsiCommand(CDB_LENGTH_12) {
    cdb_[0] = 0xA2;
    setSecurityProtocol(protocol);
    setSecurityProtocolSpecific(protocolSpecific);
    setSecurityProtocolLength(length);
    setDataDirection(DATA_DIRECTION_IN);
}

void TapeCmdSecurityProtocolIn::setSecurityProtocol(unsigned char protocol) {
    cdb_[1] = protocol;
}

void TapeCmdSecurityProtocolIn::setSecurityProtocolSpecific(unsigned short protocolSpecific) {
    zek::putBe16(cdb_ + 2, protocolSpecific);
}

ReturnCode TapeCmdSecurityProtocolIn::setSecurityProtocolLength(std::uint32_t length) {
    zek::putBe32(cdb_ + 6, length);
    return setIoDataLength(length);
}
