#include "update/UpdateFirmware.h"

#include <cstdlib>
#include <cstring>

#include "core/Logger.h"
#include "core/ScsiTarget.h"
#include "platform/win.h"
#include "update/ApiCodes.h"
#include "update/ConfigFilename.h"
#include "update/ExportedFunctions.h"
#include "update/ProcessObjects.h"
#include "update/ProductKey.h"

namespace {

struct ResultLine {
    int result;
    const char* text;
};

constexpr ResultLine kResultLines[] = {
    {FW_NO_ERROR, "Firmware upgrade succesful"},
    {FW_DEVICE_DISCONNECTED, "Warning - DEVICE DISCONNECTED - RESCAN REQUIRED"},
    {FW_INVALID_FILENAME, "Error - Invalid file name"},
    {FW_CORRUPTED_FILE, "Error - Firmware file is corrupted"},
    {FW_UPDATE_FAILED, "Error - Update failed"},
    {FW_REBOOT_FAILED, "Error - Rebooting of device failed"},
    {FW_NO_DRIVE_CONNECTED, "Error - Invalid SCSI address selected"},
};

void logResultLine(int result) {
    for (const ResultLine& line : kResultLines)
        if (line.result == result) logger->logDebug("MAIN", 0, "%s", line.text);
}

int noDeviceToUpdate() {
    win::Sleep(1000);
    logResultLine(FW_NO_DRIVE_CONNECTED);
    return FW_NO_DRIVE_CONNECTED;
}

void raiseLogLevelForDebugMode(int mode) {
    if (mode == API_MODE_DEBUG) logger->setLogLevel(LOG_LEVEL_DEBUG);
}

// Config.txt read; false (and logged) when it cannot be read or holds no entry.
bool readConfiguration(ConfigFilename& config) {
    char configFile[] = "Config.txt";
    if (config.initialize(configFile)) return true;
    logger->logDebug("MAIN", 0, "Filename table initialization failed (FW_CONFIG_ERROR)");
    return false;
}

// File name and level of the device's product key in `config`: FW_NO_ERROR, or FW_CONFIG_ERROR
// when the key has no entry.
int lookUpConfiguration(ConfigFilename& config, ScsiTarget* target, std::string& filename,
                        std::string& ucodeLevel) {
    std::string key;
    getProductString(target, key);
    if (!config.isValid(key)) {
        logger->logDebug("MAIN", 0, "Not supported product (FW_CONFIG_ERROR)");
        return FW_CONFIG_ERROR;
    }
    logger->logDebug("MAIN", 0, "Product is ==>%s<==", key.c_str());
    filename = config.getFilename4ProductId(key);
    ucodeLevel = config.getUCodeLevel4ProductId(key);
    logger->logDebug("MAIN", 0,
                     "Microcode Filename is ==>%s<== new ucode is ==>%s<==", filename.c_str(),
                     ucodeLevel.c_str());
    return FW_NO_ERROR;
}

}  // namespace

UpdateFirmware::UpdateFirmware() : allocate_(std::malloc) {}
UpdateFirmware::UpdateFirmware(BufferAllocator allocate) : allocate_(allocate) {}
UpdateFirmware::~UpdateFirmware() = default;

int UpdateFirmware::updateFirmware(int device, int mode, bool force) {
    showResultHeader(mode);
    int result = doUpdateFirmware(device, mode, force);
    showUpdateResult(device, mode, result);
    showResultTrailer(mode);
    return result;
}

int UpdateFirmware::updateFirmwareAllDevices(int mode, bool force) {
    raiseLogLevelForDebugMode(mode);
    logger->logDebug("MAIN", 0, "updateFirmwareAllDevices (%d,%d) launched", mode, force ? 1 : 0);
    showResultHeader(mode);
    int overall = FW_NO_ERROR;
    for (int device = 0; device < static_cast<int>(listOfSupportedDevices.size()); ++device) {
        int result = doUpdateFirmware(device, mode, force);
        if (result == FW_CONFIG_ERROR) {
            logger->logDebug(
                "MAIN", 0,
                "updateFirmwareAllDevices device [%d] will be ignored, no Config.txt entry",
                device);
            continue;
        }
        showUpdateResult(device, mode, result);
        if (result != FW_NO_ERROR) overall = result;
    }
    showResultTrailer(mode);
    return overall;
}

int UpdateFirmware::doUpdateFirmware(int device, int mode, bool force) {
    resultMessage_.clear();
    raiseLogLevelForDebugMode(mode);
    logger->logDebug("MAIN", 0, "updateFirmware (%d,%d,%d) launched", device, mode, force ? 1 : 0);
    logger->logDebug("MAIN", 0,
                     "START  Firmware Update ==============================================");
    if (device < 0 || device >= static_cast<int>(listOfSupportedDevices.size())) {
        logger->logDebug("MAIN", 0, "Invalid Device Number provided (FW_NO_DRIVE_CONNECTED)");
        return noDeviceToUpdate();
    }
    ScsiTarget* target = listOfSupportedDevices[device];
    if (target == nullptr) {
        logger->logDebug("MAIN", 0,
                         "Device [%d] was removed from the device list since the scan "
                         "(FW_NO_DRIVE_CONNECTED)",
                         device);
        return noDeviceToUpdate();
    }
    unsigned char* microcode = nullptr;
    bool levelCurrent = false;
    int result = updateOpenedDevice(target, force, &microcode, levelCurrent);
    std::free(microcode);
    if (levelCurrent) {
        target->closeDevice();
        return FW_NO_ERROR;
    }
    win::Sleep(1000);
    target->closeDevice();
    logResultLine(result);
    return result;
}

int UpdateFirmware::updateOpenedDevice(ScsiTarget* target, bool force, unsigned char** microcode,
                                       bool& levelCurrent) {
    // Without a configuration nothing is to be done, whether or not the device still opens.
    ConfigFilename config;
    if (!readConfiguration(config)) return FW_CONFIG_ERROR;
    ReturnCode opened = target->openDevice();
    if (!target->isOpened()) {
        logger->logDebug("MAIN", 0, "Device cannot be opened (%d), (FW_DEVICE_DISCONNECTED)",
                         static_cast<int>(opened));
        return FW_DEVICE_DISCONNECTED;
    }
    std::string filename;
    std::string ucodeLevel;
    int result = lookUpConfiguration(config, target, filename, ucodeLevel);
    if (result != FW_NO_ERROR) return result;
    if (!force) {
        int order = std::strcmp(ucodeLevel.c_str(), target->getFirmwareVersion());
        if (order == 0) {
            levelCurrent = true;
            return FW_NO_ERROR;
        }
        if (order < 0) {
            logger->logDebug(
                "MAIN", 0, "Invalid microcode level (%s<==>%s) force is not set (FW_INVALID_UCODE)",
                target->getFirmwareVersion(), ucodeLevel.c_str());
            return FW_INVALID_UCODE;
        }
    }
    result = wait4DriveReady(target);
    if (result != FW_NO_ERROR) return result;
    win::ULONG size = 0;
    result = loadBinaryMicrocodeFile(filename.c_str(), microcode, &size);
    if (result != FW_NO_ERROR) return result;
    return downloadAndConfirm(target, *microcode, size, ucodeLevel);
}

int UpdateFirmware::getUCodeLevelAndFilename(ScsiTarget* target, std::string& filename,
                                             std::string& ucodeLevel) {
    ConfigFilename config;
    if (!readConfiguration(config)) return FW_CONFIG_ERROR;
    return lookUpConfiguration(config, target, filename, ucodeLevel);
}

int updateFirmware(int device, int mode, bool force) {
    UpdateFirmware update;
    return update.updateFirmware(device, mode, force);
}

int updateFirmwareAllDevices(int mode, bool force) {
    UpdateFirmware update;
    return update.updateFirmwareAllDevices(mode, force);
}
