// The driver twin of EXCHANGE MEDIUM; fails on a changer without the exchange feature.
#pragma once

#include <cstdint>

#include "core/ScsiCommand.h"

class ZEKChangerCmdExchangeMedium : public ZEKScsiCommand {
  public:
    ZEKChangerCmdExchangeMedium();
    explicit ZEKChangerCmdExchangeMedium(GenericScsiCommand* generic);

    ReturnCode doOperation(void* handle) override;
};
