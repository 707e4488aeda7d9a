// The driver twin of INITIALIZE ELEMENT STATUS: an inventory of all elements through the
// driver, or the command by pass-through when the driver refuses it.
#pragma once

#include <cstdint>

#include "core/ScsiCommand.h"

class ZEKChangerCmdInitializeElementStatus : public ZEKScsiCommand {
  public:
    ZEKChangerCmdInitializeElementStatus();
    explicit ZEKChangerCmdInitializeElementStatus(GenericScsiCommand* generic);

    ReturnCode doOperation(void* handle) override;
};
