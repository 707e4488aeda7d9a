#include "update/ExportedFunctions.h"

#include <cstdio>

#include "update/ProcessObjects.h"

namespace {

constexpr const char* kVersion = "1.95";
constexpr const char* kBuildDate = "Sep 18 2019";

}  // namespace

char* getJorvVersion() {
    static char version[20];
    std::snprintf(version, sizeof version, "%s %s", kVersion, kBuildDate);
    return version;
}

void jorvInit() {}

// The supported list borrows from the device list, so it is emptied first.
void jorvFini() {
    listOfSupportedDevices.clear();
    deviceController.clearDeviceList();
}
