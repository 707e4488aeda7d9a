/*
 * Passes the opcode and the data-in direction to the base class, which takes the protocol fields
 * and length.
 */
#include "tape/TapeCmdSecurityProtocolIn.h"

TapeCmdSecurityProtocolIn::TapeCmdSecurityProtocolIn(unsigned char protocol,
                                                     unsigned short protocolSpecific,
                                                     win::ULONG length)
    : TapeSecurityProtocolCommand(0xA2, protocol, protocolSpecific, length, DATA_DIRECTION_IN) {}
