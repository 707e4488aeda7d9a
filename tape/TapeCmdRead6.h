// READ(6): reads one variable-length block (the transfer length counts bytes) or a number of
// fixed-length blocks (it counts blocks; the caller supplies the buffer length).
#pragma once

#include <cstdint>

#include "core/ScsiCommand.h"

class TapeCmdRead6 : public GenericScsiCommand {
public:
    ZEKScsiCommand* createZEKCommand() override;
    TapeCmdRead6(std::uint32_t transferLength, std::uint32_t bufferLength, bool sili, bool fixed);

    // Writes the CDB field only; the data buffer keeps its length.
    void setTransferLength(std::uint32_t transferLength);
    void setSiliFlag(bool sili);
    void setFixedFlag(bool fixed);
};
