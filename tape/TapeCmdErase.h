// ERASE: erases the medium from the current position (long erase) or writes end of data there.
#pragma once

#include "core/ScsiCommand.h"

class TapeCmdErase : public GenericScsiCommand {
public:
    ZEKScsiCommand* createZEKCommand() override;
    TapeCmdErase(bool longErase, bool immed);

    void setLongFlag(bool longErase);
    void setImmedFlag(bool immed);
};
