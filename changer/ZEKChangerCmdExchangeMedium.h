// The driver twin of EXCHANGE MEDIUM; fails on a changer without the exchange feature.
#pragma once

#include <cstdint>

#include "core/ZEKTwinCommand.h"

class ZEKChangerCmdExchangeMedium : public ZEKTwinCommand {
  public:
    ZEKChangerCmdExchangeMedium();
    explicit ZEKChangerCmdExchangeMedium(GenericScsiCommand* generic);

    ReturnCode doOperation(void* handle) override;
};
