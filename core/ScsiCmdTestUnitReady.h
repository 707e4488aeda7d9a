// TEST UNIT READY: no data, the answer is the status and sense data.
#pragma once

#include "core/ScsiCommand.h"

class ScsiCmdTestUnitReady : public GenericScsiCommand {
public:
    ScsiCmdTestUnitReady();

    // The driver twin, ZEKScsiCmdTestUnitReady.
    ZEKScsiCommand* createZEKCommand() override;
};
