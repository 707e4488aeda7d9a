// The driver twin of INITIALIZE ELEMENT STATUS WITH RANGE: the inventory of a run of
// elements of one type through the driver.
#pragma once

#include <cstdint>

#include "core/ZEKTwinCommand.h"

class ZEKChangerCmdInitializeElementStatusWithRange : public ZEKTwinCommand {
  public:
    ZEKChangerCmdInitializeElementStatusWithRange();
    explicit ZEKChangerCmdInitializeElementStatusWithRange(GenericScsiCommand* generic);

    ReturnCode doOperation(void* handle) override;

    std::uint16_t getParamStartingElementAddress() const;
    std::uint16_t getParamNbrOfElements() const;
};
