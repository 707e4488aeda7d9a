// REWIND: positions the medium at the beginning of the current partition.
#pragma once

#include "core/ScsiCommand.h"

class TapeCmdRewind : public GenericScsiCommand {
public:
    ZEKScsiCommand* createZEKCommand() override;
    explicit TapeCmdRewind(bool immed);

    void setImmedFlag(bool immed);
};
