// SECURITY PROTOCOL IN: receives security protocol data (for example encryption status pages) from
// the drive.
#pragma once

#include <cstdint>

#include "tape/TapeSecurityProtocolCommand.h"

class TapeCmdSecurityProtocolIn : public TapeSecurityProtocolCommand {
  public:
    ZEKScsiCommand* createZEKCommand() override;
    TapeCmdSecurityProtocolIn(unsigned char protocol, unsigned short protocolSpecific,
                              win::ULONG length);
};
