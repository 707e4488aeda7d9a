// REPORT DENSITY SUPPORT: the densities the drive supports, or those of the loaded medium.
#pragma once

#include <cstdint>

#include "core/ScsiCommand.h"

class TapeCmdReportDensitySupport : public GenericScsiCommand {
public:
    ZEKScsiCommand* createZEKCommand() override;
    TapeCmdReportDensitySupport(bool media, unsigned short length);

    void setMediaFlag(bool media);
    ReturnCode setAllocationLength(unsigned short length);
    // The available density support length of the answer's header; 0 when not returned.
    std::uint32_t getAvailableDensitySupportLength() const;
};
