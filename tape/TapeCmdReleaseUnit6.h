// RELEASE(6): gives up this initiator's reservation of the drive.
#pragma once

#include "core/ScsiCommand.h"

class TapeCmdReleaseUnit6 : public GenericScsiCommand {
public:
    ZEKScsiCommand* createZEKCommand() override;
    TapeCmdReleaseUnit6();
};
