// The driver twin of PREVENT ALLOW MEDIUM REMOVAL: locks or unlocks the import/export port
// and the door.
#pragma once

#include <cstdint>

#include "core/ScsiCommand.h"

class ZEKChangerCmdPreventAllowMediumRemoval : public ZEKScsiCommand {
  public:
    ZEKChangerCmdPreventAllowMediumRemoval();
    explicit ZEKChangerCmdPreventAllowMediumRemoval(GenericScsiCommand* generic);

    ReturnCode doOperation(void* handle) override;
};
