// The driver twin of INITIALIZE ELEMENT STATUS: an inventory of all elements through the
// driver, or the command by pass-through when the driver refuses it.
#pragma once

#include <cstdint>

#include "core/ZEKTwinCommand.h"

class ZEKChangerCmdInitializeElementStatus : public ZEKTwinCommand {
  public:
    ZEKChangerCmdInitializeElementStatus();
    explicit ZEKChangerCmdInitializeElementStatus(GenericScsiCommand* generic);

    ReturnCode doOperation(void* handle) override;
};
