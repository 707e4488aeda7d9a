/*
 * Passes the opcode and the data-out direction to the base class, which takes the protocol fields
 * and length.
 */
#include "tape/TapeCmdSecurityProtocolOut.h"

TapeCmdSecurityProtocolOut::TapeCmdSecurityProtocolOut(unsigned char protocol,
                                                       unsigned short protocolSpecific,
                                                       win::ULONG length)
    : TapeSecurityProtocolCommand(0xB5, protocol, protocolSpecific, length, DATA_DIRECTION_OUT) {}
