// READ(6): reads one variable-length block or a number of fixed-length blocks.
#pragma once

#include <cstdint>

#include "tape/TapeBlockTransferCommand.h"

class TapeCmdRead6 : public TapeBlockTransferCommand {
public:
    ZEKScsiCommand* createZEKCommand() override;
    TapeCmdRead6(std::uint32_t transferLength, std::uint32_t bufferLength, bool sili, bool fixed);

    void setSiliFlag(bool sili);
};
