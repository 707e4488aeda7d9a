// What SECURITY PROTOCOL IN and OUT share: a 12-byte CDB with the protocol, its 16-bit
// protocol specific field and a 32-bit length at the same places.
#pragma once

#include <cstdint>

#include "core/ScsiCommand.h"

class TapeSecurityProtocolCommand : public GenericScsiCommand {
  public:
    void setSecurityProtocol(unsigned char protocol);
    void setSecurityProtocolSpecific(unsigned short protocolSpecific);
    // Writes the CDB field and resizes the data buffer to the length.
    ReturnCode setSecurityProtocolLength(win::ULONG length);

  protected:
    TapeSecurityProtocolCommand(unsigned char opcode, unsigned char protocol,
                                unsigned short protocolSpecific, std::uint32_t length,
                                ScsiDataDirection direction);
};
