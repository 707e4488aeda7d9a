// READ CAPACITY(10): the last logical block address and the block length.
#pragma once

#include "core/ScsiCommand.h"

class ScsiCmdReadCapacity : public GenericScsiCommand {
  public:
    ScsiCmdReadCapacity();
};
