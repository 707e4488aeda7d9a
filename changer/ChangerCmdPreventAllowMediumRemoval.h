// PREVENT ALLOW MEDIUM REMOVAL (1Eh) on a changer: locks or unlocks the import/export station.
#pragma once

#include "core/ScsiCommand.h"

class ChangerCmdPreventAllowMediumRemoval : public GenericScsiCommand {
public:
    explicit ChangerCmdPreventAllowMediumRemoval(bool prevent);
    ZEKScsiCommand* createZEKCommand() override;
    void setActionCode(bool prevent);
};
