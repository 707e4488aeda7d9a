// REPORT LUNS: the logical units of the target, eight bytes each after an 8-byte header.
#pragma once

#include <cstdint>

#include "core/ScsiCommand.h"

class ScsiCmdReportLuns : public GenericScsiCommand {
  public:
    ZEKScsiCommand* createZEKCommand() override;
    explicit ScsiCmdReportLuns(std::uint32_t allocationLength);

    void setAllocationLength(std::uint32_t length);

    // Decoders of the returned list; an entry outside the data buffer reads as 0.
    std::uint32_t getNumberOfAttachedLuns() const;
    unsigned long long getAttachedLun(std::uint32_t index) const;
    unsigned char getAddressMethod(std::uint32_t index) const;
    unsigned long long getLunViaAddressMethod(std::uint32_t index) const;

  private:
    const unsigned char* entry(std::uint32_t index) const;
};
