#include "tape/TapeCmdSecurityProtocolOut.h"

TapeCmdSecurityProtocolOut::TapeCmdSecurityProtocolOut(unsigned char protocol,
                                                       unsigned short protocolSpecific,
                                                       std::uint32_t length)
    : TapeSecurityProtocolCommand(0xB5, protocol, protocolSpecific, length, DATA_DIRECTION_OUT) {}
