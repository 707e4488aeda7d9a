#include "update/ScanBus.h"

#include <fstream>
#include <iostream>
#include <string>
#include <vector>

#include "core/Logger.h"
#include "core/ScsiTarget.h"
#include "platform/win.h"
#include "scan/DeviceController.h"
#include "update/ApiCodes.h"
#include "update/ComponentId.h"
#include "update/ConfigFilename.h"
#include "update/ExportedFunctions.h"
#include "update/ProcessObjects.h"
#include "update/InventoryReport.h"
#include "update/ProductKey.h"

namespace {

constexpr int kWorkingDirectoryLength = 256;

void logStart(int mode) {
    logger->logDebug("MAIN", 0, "ZEK LTO JORV Library Version: %s", getJorvVersion());
    char directory[kWorkingDirectoryLength] = {};
    if (win::_getcwd(directory, kWorkingDirectoryLength) == nullptr) directory[0] = '\0';
    logger->logDebug("MAIN", 0, "Current Working Directory is <%s>", directory);
    logger->logDebug("MAIN", 0, "scanScsiBus (%d) launched", mode);
}

// Config.txt decides when it has entries; otherwise Devlist.txt and its "ZEK" rule.
bool isSupported(ScsiTarget& device, ConfigFilename& configuration, ComponentId& componentIds) {
    std::string key;
    getProductString(&device, key);
    const bool byDevlist = configuration.getStatus() != 0;
    const bool supported = byDevlist ? componentIds.isValid(key) : configuration.isValid(key);
    logger->logDebug("CFGC", 0, "Product is %s through %s==>%s<==", supported ? "supported" : "NOT supported",
                     byDevlist ? "Devlist.txt" : "Config.txt", key.c_str());
    return supported;
}

zek::InventoryEntry inventoryEntry(ScsiTarget& device, ComponentId& componentIds) {
    zek::InventoryEntry entry;
    getProductString(&device, entry.productKey);
    if (componentIds.isValid(entry.productKey)) entry.componentId = componentIds.getId4InquiryData(entry.productKey);
    entry.hostAdapterId = device.getHostAdapterId();
    entry.busNumber = device.getBusNumber();
    entry.targetId = device.getTargetId();
    entry.lun = device.getLun();
    entry.firmwareVersion = device.getFirmwareVersion();
    return entry;
}

}  // namespace

ScanBus::ScanBus() = default;
ScanBus::~ScanBus() = default;

int ScanBus::scanScsiBus(int mode) {
    if (mode == API_MODE_DEBUG) logger->setLogLevel(LOG_LEVEL_DEBUG);
    logStart(mode);
    listOfSupportedDevices.clear();
    deviceController.clearDeviceList();

    ComponentId componentIds;
    if (!componentIds.initialize(const_cast<char*>("Devlist.txt")))
        logger->logDebug("MAIN", 0, "Componet IDs initialization failed (FW_CONFIG_ERROR)");
    ConfigFilename configuration;
    if (!configuration.initialize(const_cast<char*>("Config.txt")))
        logger->logDebug("MAIN", 0, "Filename table initialization failed (FW_CONFIG_ERROR)");

    deviceController.rediscoverSCSIBus(false, "", "", "");
    // A deletion observer called by the clears above may have scanned or changed the lists: the
    // supported list is built afresh from the device list as it stands now.
    listOfSupportedDevices.clear();
    for (int i = 0; i < deviceController.getDeviceCount(); ++i) {
        ScsiTarget* device = deviceController.getDevice(i);
        if (isSupported(*device, configuration, componentIds)) listOfSupportedDevices.push_back(device);
    }
    showScanResult(mode, componentIds);
    for (int i = 0; i < deviceController.getDeviceCount(); ++i) deviceController.getDevice(i)->closeDevice();

    if (listOfSupportedDevices.empty()) {
        logger->logDebug("MAIN", 0, "scanScsiBus failed return value is (FW_NO_DRIVE_CONNECTED)");
        return FW_NO_DRIVE_CONNECTED;
    }
    logger->logDebug("MAIN", 0, "scanScsiBus detected %d devices,return value is (FW_NO_ERROR)",
                     static_cast<int>(listOfSupportedDevices.size()));
    return FW_NO_ERROR;
}

void ScanBus::showScanResult(int mode, ComponentId& componentIds) {
    if (mode == API_MODE_NO_INVENTORY) return;
    std::vector<zek::InventoryEntry> entries;
    for (ScsiTarget* device : listOfSupportedDevices) entries.push_back(inventoryEntry(*device, componentIds));
    const std::string text = zek::inventoryText(entries);
    if (mode == API_MODE_STDOUT) {
        std::cout << text << '\n';
        std::cout.flush();
        return;
    }
    zek::writeInventoryFile(text);
}

int scanScsiBus(int mode) {
    ScanBus scan;
    return scan.scanScsiBus(mode);
}
