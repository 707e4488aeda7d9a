// OPEN/CLOSE IMPORT/EXPORT ELEMENT (1Bh): unlock or lock the station for the operator.
#pragma once

#include <cstdint>

#include "core/ScsiCommand.h"

class ChangerOpenCloseImportExportElement : public GenericScsiCommand {
public:
    ChangerOpenCloseImportExportElement(std::uint16_t address, std::uint8_t actionCode);
    void setIOElementAddress(std::uint16_t address);
    void setActionCode(std::uint8_t actionCode);
};
