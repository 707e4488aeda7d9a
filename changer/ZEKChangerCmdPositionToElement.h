// The driver twin of POSITION TO ELEMENT.
#pragma once

#include <cstdint>

#include "core/ZEKTwinCommand.h"

class ZEKChangerCmdPositionToElement : public ZEKTwinCommand {
  public:
    ZEKChangerCmdPositionToElement();
    explicit ZEKChangerCmdPositionToElement(GenericScsiCommand* generic);

    ReturnCode doOperation(void* handle) override;
};
