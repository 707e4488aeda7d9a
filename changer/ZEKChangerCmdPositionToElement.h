// The driver twin of POSITION TO ELEMENT.
#pragma once

#include <cstdint>

#include "core/ScsiCommand.h"

class ZEKChangerCmdPositionToElement : public ZEKScsiCommand {
  public:
    ZEKChangerCmdPositionToElement();
    explicit ZEKChangerCmdPositionToElement(GenericScsiCommand* generic);

    ReturnCode doOperation(void* handle) override;
};
