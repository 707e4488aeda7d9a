// READ BLOCK LIMITS: the largest and smallest block length the drive accepts.
#pragma once

#include <cstdint>

#include "core/ScsiCommand.h"

class TapeCmdReadBlockLimits : public GenericScsiCommand {
public:
    ZEKScsiCommand* createZEKCommand() override;
    TapeCmdReadBlockLimits();

    // Both 0 when the data buffer is shorter than the 6-byte answer.
    std::uint32_t getMaxBlockLength() const;
    std::uint32_t getMinBlockLength() const;
};
