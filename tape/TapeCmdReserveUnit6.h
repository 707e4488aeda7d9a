// RESERVE(6): reserves the drive for this initiator.
#pragma once

#include "core/ScsiCommand.h"

class TapeCmdReserveUnit6 : public GenericScsiCommand {
public:
    ZEKScsiCommand* createZEKCommand() override;
    TapeCmdReserveUnit6();
};
