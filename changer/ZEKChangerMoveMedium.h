// The driver twin of MOVE MEDIUM.
#pragma once

#include <cstdint>

#include "core/ZEKTwinCommand.h"

class ZEKChangerMoveMedium : public ZEKTwinCommand {
  public:
    ZEKChangerMoveMedium();
    explicit ZEKChangerMoveMedium(GenericScsiCommand* generic);

    ReturnCode doOperation(void* handle) override;
};
