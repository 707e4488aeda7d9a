// PREVENT ALLOW MEDIUM REMOVAL: while prevented, the drive refuses to unload the cartridge.
#pragma once

#include "core/ScsiCommand.h"

class TapeCmdPreventAllowMediumRemoval : public GenericScsiCommand {
public:
    ZEKScsiCommand* createZEKCommand() override;
    explicit TapeCmdPreventAllowMediumRemoval(bool prevent);

    void setPreventFlag(bool prevent);
};
