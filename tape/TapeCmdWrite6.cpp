#include "tape/TapeCmdWrite6.h"

TapeCmdWrite6::TapeCmdWrite6(std::uint32_t transferLength, std::uint32_t bufferLength, bool fixed)
    : TapeBlockTransferCommand(0x0A, transferLength, bufferLength, fixed, 1500,
                               DATA_DIRECTION_OUT) {}
