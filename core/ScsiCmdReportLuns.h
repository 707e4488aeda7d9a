// REPORT LUNS: the logical units of the target, eight bytes each after an 8-byte header.
#pragma once

#include <cstdint>

#include "core/ScsiCommand.h"

class ScsiCmdReportLuns : public GenericScsiCommand {
  public:
    ZEKScsiCommand* createZEKCommand() override;
    explicit ScsiCmdReportLuns(std::uint32_t allocationLength);

    void setAllocationLength(win::ULONG length);

    // Decoders of the returned list; an entry outside the data buffer reads as 0.
    std::uint32_t getNumberOfAttachedLuns() const;
    unsigned long long getAttachedLun(win::ULONG index) const;
    unsigned char getAddressMethod(win::ULONG index) const;
    unsigned long long getLunViaAddressMethod(win::ULONG index) const;

  private:
    const unsigned char* entry(std::uint32_t index) const;
};
