// SECURITY PROTOCOL IN: receives security protocol data (for example encryption status pages) from
// the drive.
#pragma once

#include <cstdint>

#include "core/ScsiCommand.h"

class TapeCmdSecurityProtocolIn : public GenericScsiCommand {
public:
    ZEKScsiCommand* createZEKCommand() override;
    TapeCmdSecurityProtocolIn(unsigned char protocol, unsigned short protocolSpecific,
                              std::uint32_t length);

    void setSecurityProtocol(unsigned char protocol);
    void setSecurityProtocolSpecific(unsigned short protocolSpecific);
    ReturnCode setSecurityProtocolLength(std::uint32_t length);
};
