// The entry points a firmware-update host resolves by their plain names, and the two
// housekeeping functions (exported under their decorated names).
#pragma once

extern "C" {
// "1.95 Sep 18 2019", in one static buffer that every call rewrites.
char* getJorvVersion();
int scanScsiBus(int mode);
int updateFirmware(int device, int mode, bool force);
int updateFirmwareAllDevices(int mode, bool force);
}

// Does nothing; it is not called at load.
void jorvInit();
// Empties listOfSupportedDevices, then closes and deletes every device object of the device
// list. Runs again when the library is unloaded, after the host's deletion observer has been
// dropped (DeviceController::setDeletionObserver); a second run finds nothing to do.
void jorvFini();
