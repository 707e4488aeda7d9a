// The objects the exported functions share for as long as the library is loaded, exported under
// their plain names. They come up in this order when the library is loaded: the Logger and
// `logger`, then the device list and `listOfSupportedDevices`; at unload jorvFini runs first,
// then they go down in the reverse order.
#pragma once

#include <vector>

#include "core/Logger.h"
#include "core/TestHost.h"
#include "scan/DeviceController.h"

extern "C" {
// The supported devices of the last scan, in scan order: borrowed from the device list. An
// entry whose device object left the device list since (deleted, or handed back to a caller of
// removeDevice) is null.
extern std::vector<ScsiTarget*> listOfSupportedDevices;
// Switched by Devlist.txt, read by the product key; never reset while the library is loaded.
extern bool automationReadyMode;
extern bool libraryMode;
}
