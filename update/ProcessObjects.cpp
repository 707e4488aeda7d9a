// The one place that defines the process-wide objects: within one file they are constructed in
// the order of their definitions and destroyed in the reverse order.
#include "update/ProcessObjects.h"

#include "update/ExportedFunctions.h"

Logger* logger = &Logger::getLogger();
DeviceController deviceController;
std::vector<ScsiTarget*> listOfSupportedDevices;
bool automationReadyMode = true;
bool libraryMode = false;

namespace {

// Constructed after the objects above, so destroyed before them: when the library is unloaded
// (or the process ends) jorvFini runs while the device list and the logger still exist.
struct UnloadWork {
    ~UnloadWork() { jorvFini(); }
} const unloadWork;

}  // namespace
