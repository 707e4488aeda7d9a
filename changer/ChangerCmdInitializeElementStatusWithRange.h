// INITIALIZE ELEMENT STATUS WITH RANGE (37h, or the maker's E7h): inventory a run of elements.
#pragma once

#include <cstdint>

#include "core/ScsiCommand.h"

class ChangerCmdInitializeElementStatusWithRange : public GenericScsiCommand {
public:
    ChangerCmdInitializeElementStatusWithRange(std::uint16_t start, std::uint16_t count,
                                               std::uint16_t opcode);
    ZEKScsiCommand* createZEKCommand() override;
    void setStartingElementAddress(std::uint16_t address);
    void setNbrOfElements(std::uint16_t count);
};
