// The driver twin of PREVENT ALLOW MEDIUM REMOVAL: locks or unlocks the import/export port
// and the door.
#pragma once

#include <cstdint>

#include "core/ZEKTwinCommand.h"

class ZEKChangerCmdPreventAllowMediumRemoval : public ZEKTwinCommand {
  public:
    ZEKChangerCmdPreventAllowMediumRemoval();
    explicit ZEKChangerCmdPreventAllowMediumRemoval(GenericScsiCommand* generic);

    ReturnCode doOperation(void* handle) override;
};
