// EXCHANGE MEDIUM (A6h): source to first destination, and what was there to the second.
#pragma once

#include <cstdint>

#include "core/ScsiCommand.h"

class ChangerCmdExchangeMedium : public GenericScsiCommand {
public:
    ChangerCmdExchangeMedium(std::uint16_t transport, std::uint16_t source,
                             std::uint16_t firstDestination, std::uint16_t secondDestination);
    ZEKScsiCommand* createZEKCommand() override;
    void setTransportElementAddress(std::uint16_t address);
    void setSourceAddress(std::uint16_t address);
    void setFirstDestinationAddress(std::uint16_t address);
    void setSecondDestinationAddress(std::uint16_t address);
};
