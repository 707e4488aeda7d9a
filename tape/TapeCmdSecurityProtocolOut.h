// SECURITY PROTOCOL OUT: sends security protocol data (for example encryption parameters) to the
// drive.
#pragma once

#include <cstdint>

#include "core/ScsiCommand.h"

class TapeCmdSecurityProtocolOut : public GenericScsiCommand {
public:
    ZEKScsiCommand* createZEKCommand() override;
    TapeCmdSecurityProtocolOut(unsigned char protocol, unsigned short protocolSpecific,
                               std::uint32_t length);

    void setSecurityProtocol(unsigned char protocol);
    void setSecurityProtocolSpecific(unsigned short protocolSpecific);
    ReturnCode setSecurityProtocolLength(std::uint32_t length);
};
