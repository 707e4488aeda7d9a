// SET CAPACITY: shortens the usable capacity of the medium to a proportion of its native one.
#pragma once

#include "core/ScsiCommand.h"

class TapeCmdSetCapacity : public GenericScsiCommand {
public:
    TapeCmdSetCapacity(unsigned short proportion, bool immed);

    void setImmedFlag(bool immed);
    void setProportionVal(unsigned short proportion);
};
