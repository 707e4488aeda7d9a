// MODE SENSE(6) of the element address assignment page (1Dh): first address and number of the
// elements of each type.
#pragma once

#include <cstdint>

#include "core/ScsiCommand.h"

class ChangerCmdElementInformation : public GenericScsiCommand {
public:
    ChangerCmdElementInformation();
    ZEKScsiCommand* createZEKCommand() override;

    std::uint16_t getFirstMediumTransportElementAddress() const { return field(6); }
    std::uint16_t getNumberOfMediumTransportElements() const { return field(8); }
    std::uint16_t getFirstStorageElementAddress() const { return field(10); }
    std::uint16_t getNumberOfStorageElements() const { return field(12); }
    std::uint16_t getFirstIOElementAddress() const { return field(14); }
    std::uint16_t getNumberOfIOElements() const { return field(16); }
    std::uint16_t getFirstDataTransferElementAddress() const { return field(18); }
    std::uint16_t getNumberOfTransferElements() const { return field(20); }

private:
    // A 16-bit value of the returned data; 0 when the buffer does not hold it.
    std::uint16_t field(std::uint32_t offset) const;
};
