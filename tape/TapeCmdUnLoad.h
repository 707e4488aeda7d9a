// LOAD UNLOAD without the load bit: rewinds and unloads the cartridge.
#pragma once

#include "core/ScsiCommand.h"

class TapeCmdUnLoad : public GenericScsiCommand {
public:
    ZEKScsiCommand* createZEKCommand() override;
    TapeCmdUnLoad(bool retention, bool immed);

    void setImmedFlag(bool immed);
    void setRetentionFlag(bool retention);
};
