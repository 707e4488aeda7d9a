#include "tape/TapeCmdWrite6.h"

TapeCmdWrite6::TapeCmdWrite6(win::ULONG transferLength, win::ULONG bufferLength, bool fixed)
    : TapeBlockTransferCommand(0x0A, transferLength, bufferLength, fixed, 1500,
                               DATA_DIRECTION_OUT) {}
