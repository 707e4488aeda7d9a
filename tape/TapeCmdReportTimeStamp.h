// REPORT TIMESTAMP: the drive's clock, in milliseconds, as a 48-bit number.
#pragma once

#include <cstdint>

#include "core/ScsiCommand.h"

class TapeCmdReportTimeStamp : public GenericScsiCommand {
  public:
    ZEKScsiCommand* createZEKCommand() override;
    explicit TapeCmdReportTimeStamp(win::ULONG length);

    // Data bytes 4-9; 0 when the data buffer does not hold them.
    std::uint64_t getTimeStamp() const;
};
