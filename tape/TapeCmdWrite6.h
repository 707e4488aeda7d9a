// WRITE(6): writes one variable-length block (the transfer length counts bytes) or a number of
// fixed-length blocks (it counts blocks; the caller supplies the buffer length).
#pragma once

#include <cstdint>

#include "core/ScsiCommand.h"

class TapeCmdWrite6 : public GenericScsiCommand {
public:
    ZEKScsiCommand* createZEKCommand() override;
    TapeCmdWrite6(std::uint32_t transferLength, std::uint32_t bufferLength, bool fixed);

    // Writes the CDB field only; the data buffer keeps its length.
    void setTransferLength(std::uint32_t transferLength);
    void setFixedFlag(bool fixed);
};
