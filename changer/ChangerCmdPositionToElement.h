// POSITION TO ELEMENT (2Bh): moves the transport in front of an element.
#pragma once

#include <cstdint>

#include "core/ScsiCommand.h"

class ChangerCmdPositionToElement : public GenericScsiCommand {
public:
    ChangerCmdPositionToElement(std::uint16_t transport, std::uint16_t destination);
    ZEKScsiCommand* createZEKCommand() override;
    void setTransportElementAddress(std::uint16_t address);
    void setDestinationAddress(std::uint16_t address);
};
