// The one place that defines the process-wide objects: within one file they are constructed in
// the order of their definitions and destroyed in the reverse order. The flags and testHost are
// initialised data and need no code.
#include "update/ProcessObjects.h"

#include <algorithm>

#include "scan/DeviceListBorrower.h"
#include "update/ExportedFunctions.h"

Logger* logger = &Logger::getLogger();
DeviceController deviceController;
std::vector<ScsiTarget*> listOfSupportedDevices;
bool automationReadyMode = true;
bool libraryMode = false;
win::GUID testHost = {0x2ACCFE60, 0xC130, 0x11D2, {0xB0, 0x82, 0x00, 0xA0, 0xC9, 0x1E, 0xFB, 0x8B}};

namespace {

// The supported list borrows from the device list: an object that leaves it leaves an empty entry
// behind, so that the other entries keep the indices of the last scan's inventory.
void forgetSupportedDevice(ScsiTarget* device) {
    std::replace(listOfSupportedDevices.begin(), listOfSupportedDevices.end(), device,
                 static_cast<ScsiTarget*>(nullptr));
}

// Registered with the device lists while listOfSupportedDevices lives (it comes up before this
// object and goes down after it), so that a device list deleting objects at process end leaves
// the gone list alone.
struct SupportedListLifetime {
    SupportedListLifetime() { zek::setDeviceListBorrower(forgetSupportedDevice); }
    ~SupportedListLifetime() { zek::setDeviceListBorrower(nullptr); }
} const supportedListLifetime;

// Constructed after the objects above, so destroyed before them: when the library is unloaded
// (or the process ends) jorvFini runs while the device list and the logger still exist. The
// host's deletion observer is dropped first: the host's own objects may be gone by then.
struct UnloadWork {
    ~UnloadWork() {
        DeviceController::setDeletionObserver(nullptr);
        jorvFini();
    }
} const unloadWork;

}  // namespace
