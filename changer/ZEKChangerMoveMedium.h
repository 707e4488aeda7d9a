// The driver twin of MOVE MEDIUM.
#pragma once

#include <cstdint>

#include "core/ScsiCommand.h"

class ZEKChangerMoveMedium : public ZEKScsiCommand {
  public:
    ZEKChangerMoveMedium();
    explicit ZEKChangerMoveMedium(GenericScsiCommand* generic);

    ReturnCode doOperation(void* handle) override;
};
