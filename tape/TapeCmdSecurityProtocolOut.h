// SECURITY PROTOCOL OUT: sends security protocol data (for example encryption parameters) to the
// drive.
#pragma once

#include <cstdint>

#include "tape/TapeSecurityProtocolCommand.h"

class TapeCmdSecurityProtocolOut : public TapeSecurityProtocolCommand {
  public:
    ZEKScsiCommand* createZEKCommand() override;
    TapeCmdSecurityProtocolOut(unsigned char protocol, unsigned short protocolSpecific,
                               win::ULONG length);
};
