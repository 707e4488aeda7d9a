// INITIALIZE ELEMENT STATUS WITH RANGE with a fallback to the maker's opcode, for hosts. The
// object keeps the CDB, sense data and status of the command it sent last.
#pragma once

#include <cstdint>

#include "core/ScsiCommand.h"
#include "core/ScsiTarget.h"

class ChangerMetaCommands : public GenericScsiCommand {
public:
    explicit ChangerMetaCommands(ScsiTarget* target);

    ReturnCode changerCmdInitializeElementStatusWithRange(std::uint16_t start, std::uint16_t count);
    void takeoverCmdData(ScsiCommand& cmd);

private:
    ScsiTarget* target_;
};
