// REPORT DYNAMIC RUNTIME INFORMATION: attributes the drive keeps about its current state, from a
// first to a last attribute identifier.
#pragma once

#include <cstdint>

#include "core/ScsiCommand.h"

class TapeCmdReportDynamicRuntimeInformation : public GenericScsiCommand {
  public:
    ZEKScsiCommand* createZEKCommand() override;
    TapeCmdReportDynamicRuntimeInformation(unsigned char serviceAction,
                                           unsigned short firstAttribute,
                                           unsigned short lastAttribute, win::ULONG length);

    void setServiceAction(unsigned char serviceAction);
    void setFirstAttribute(unsigned short id);
    void setLastAttribute(unsigned short id);
    ReturnCode setAllocationLength(win::ULONG length);
    unsigned char getServiceAction() const;
    // The available-data count of the answer; 0 when not returned.
    std::uint32_t getAvailableData() const;
};
