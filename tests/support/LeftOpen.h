// The check for what a test leaves open, made before a device list is emptied: emptying it closes
// its devices, which would hide a close the library dropped.
#pragma once

#include "scan/DeviceController.h"

namespace zektest {

// Fails the test for each device object `list` holds open and for any handle of the simulated
// machine still open. A scan and an update close every device before they return; a test that
// opens a listed device itself closes it again before it ends.
void expectNothingLeftOpen(DeviceController& list);

}  // namespace zektest
