// The driver twin of the element address assignment page: the changer parameters' first
// numbers and counts in the layout of mode page 1Dh, and the way back from such an address to
// the driver's element.
#pragma once

#include <cstdint>

#include "core/ZEKTwinCommand.h"
#include "platform/changer.h"

class ZEKChangerCmdElementInformation : public ZEKTwinCommand {
  public:
    ZEKChangerCmdElementInformation();
    explicit ZEKChangerCmdElementInformation(GenericScsiCommand* generic);

    ReturnCode doOperation(void* handle) override;

    // The driver element of an address: its type's range among the changer parameters and
    // the index inside it; false when no range holds the address or the query fails.
    static bool translateAddress(void* handle, std::uint16_t address,
                                 win::CHANGER_ELEMENT& element);
};
