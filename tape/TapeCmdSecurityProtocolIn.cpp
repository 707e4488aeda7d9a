#include "tape/TapeCmdSecurityProtocolIn.h"

TapeCmdSecurityProtocolIn::TapeCmdSecurityProtocolIn(unsigned char protocol,
                                                     unsigned short protocolSpecific,
                                                     std::uint32_t length)
    : TapeSecurityProtocolCommand(0xA2, protocol, protocolSpecific, length, DATA_DIRECTION_IN) {}
