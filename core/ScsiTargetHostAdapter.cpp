// Host adapter description of a device object.
#include "core/ScsiTarget.h"

std::uint32_t ScsiTarget::queryHostAdapterInformation() { return RC_CMD_OK; }
