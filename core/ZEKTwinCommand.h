// Common ground of the driver twins: the standalone form a host builds by hand (CDB length,
// operation code, time-out) and the form that wraps a generic command and works on its buffers.
// A twin that the driver cannot carry out answers "not supported", which sends the generic
// command by pass-through.
#pragma once

#include <cstdint>

#include "core/ScsiCommand.h"

class ZEKTwinCommand : public ZEKScsiCommand {
  public:
    ReturnCode doOperation(void* handle) override;

  protected:
    // A time-out of 0 keeps the default of 30 seconds.
    ZEKTwinCommand(CDBLength length, unsigned char opcode, std::uint32_t timeout = 0);
    explicit ZEKTwinCommand(GenericScsiCommand* generic) : ZEKScsiCommand(generic) {}
    // Wraps a generic command and writes this operation code into its CDB.
    ZEKTwinCommand(GenericScsiCommand* generic, unsigned char opcode);
};
