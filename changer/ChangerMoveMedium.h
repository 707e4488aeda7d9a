// MOVE MEDIUM (A5h): the transport carries a cartridge from one element to another.
#pragma once

#include <cstdint>

#include "core/ScsiCommand.h"

class ChangerMoveMedium : public GenericScsiCommand {
public:
    ChangerMoveMedium(std::uint16_t transport, std::uint16_t source, std::uint16_t destination);
    ZEKScsiCommand* createZEKCommand() override;
    void setSourceAddress(std::uint16_t address);
    void setDestinationAddress(std::uint16_t address);
};
