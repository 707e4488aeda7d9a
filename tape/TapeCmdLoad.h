// LOAD UNLOAD with the load bit: threads the cartridge and positions it at the beginning of
// partition 0.
#pragma once

#include "core/ScsiCommand.h"

class TapeCmdLoad : public GenericScsiCommand {
public:
    ZEKScsiCommand* createZEKCommand() override;
    explicit TapeCmdLoad(bool immed);

    void setImmedFlag(bool immed);
    void setRetentionFlag(bool retention);
    bool getImmedFlag() const;
    bool getRetentionFlag() const;
};
