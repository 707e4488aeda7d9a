// INITIALIZE ELEMENT STATUS (07h): inventory every element of the library.
#pragma once

#include "core/ScsiCommand.h"

class ChangerCmdInitializeElementStatus : public GenericScsiCommand {
public:
    ChangerCmdInitializeElementStatus();
    ZEKScsiCommand* createZEKCommand() override;
};
