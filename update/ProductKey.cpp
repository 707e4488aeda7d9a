#include "update/ProductKey.h"

#include <algorithm>
#include <vector>

#include "changer/ChangerDriveMapping.h"
#include "core/Bytes.h"
#include "core/Logger.h"
#include "core/ReturnedData.h"
#include "core/ScsiCmdInquiry.h"
#include "core/ScsiCmdReadBuffer.h"
#include "core/ScsiTarget.h"
#include "scan/DeviceController.h"
#include "update/ConfigStrings.h"
#include "update/ProcessObjects.h"
#include "update/ProductKeyChecks.h"
#include "update/VpdRecords.h"

namespace {

constexpr unsigned char kReadBufferData = 2;
constexpr unsigned char kReadBufferDescriptor = 3;
constexpr std::uint32_t kLibFeatureNotReady = 0x10000000;
// The dump of the raw flag shows 64 bytes around it, from 33 bytes before.
constexpr std::uint32_t kFlagDumpBefore = 33;
constexpr std::uint32_t kFlagDumpLength = 64;
constexpr unsigned char kFirmwareDesignationPage = 0x03;
constexpr unsigned short kFirmwareDesignationLength = 43;

std::string trimmed(const char* text) {
    std::string value(text);
    trimString(value, const_cast<char*>(" \n\r\t"));
    return value;
}

void checkLibFeature(unsigned char* data, std::uint32_t length, std::string& key) {
    win::ULONG value = 0;
    if (!getVPDEntryAsULong(data, length, "lib_feature", value)) {
        logger->logDebug("MAIN", 0, "::getVPDEntryAsUlong failed");
        return;
    }
    logger->logDebug("MAIN", 0, "::getVPDEntryAsUlong returned: %ld",
                     static_cast<long>(static_cast<std::int32_t>(value)));
    std::uint32_t masked = value & kLibFeatureNotReady;
    if (masked != 0) return;
    key += ":AutomationReady";
    logger->logDebug("MAIN", 0, "::getVPDEntryAsUlong masked: %ld", static_cast<long>(masked));
}

void checkFlagByte(const unsigned char* data, std::uint32_t length, std::uint32_t offset,
                   std::string& key) {
    if (zek::isAutomationFlagClear(data, length, offset)) key += ":AutomationReady";
    std::uint32_t first = offset > kFlagDumpBefore ? offset - kFlagDumpBefore : 0;
    std::uint32_t last =
        std::min<std::uint64_t>(std::uint64_t(offset) + kFlagDumpLength - kFlagDumpBefore, length);
    if (first < last)
        logger->logBinary("MAIN", 0, "AutomationReady Check",
                          reinterpret_cast<const char*>(data + first), last - first);
}

void checkAutomationReady(ScsiTarget& device, const std::string& model, std::string& key) {
    const zek::AutomationReadyModel* entry = zek::findAutomationReadyModel(model);
    if (entry == nullptr) return;
    ScsiCmdReadBuffer descriptor(kReadBufferDescriptor, entry->bufferId, 0, 4);
    if (device.scsiExecCDB(descriptor) != RC_CMD_OK) return;
    std::uint32_t capacity =
        zek::returnedLength(device, descriptor) >= 4 ? zek::getBe24(descriptor.getIoData() + 1) : 0;
    logger->logDebug("MAIN", 0, "BufferLength %d", static_cast<int>(capacity));
    if (capacity == 0) {
        logger->logDebug("MAIN", 0, "Buff descriptor Check fails");
        return;
    }
    ScsiCmdReadBuffer image(kReadBufferData, entry->bufferId, 0, capacity);
    if (device.scsiExecCDB(image) != RC_CMD_OK) {
        logger->logDebug("MAIN", 0, "AutomationReady Check fails");
        return;
    }
    std::uint32_t length = zek::returnedLength(device, image);
    if (entry->flagOffset == zek::kLookUpLibFeature)
        checkLibFeature(image.getIoData(), length, key);
    else
        checkFlagByte(image.getIoData(), length, entry->flagOffset, key);
}

void checkLibrary(ScsiTarget& device, std::string& key) {
    ChangerDriveMapping mapping;
    std::vector<DriveMapping> mappings;
    mapping.getMapping(deviceController, mappings);
    logger->logDebug("MAIN", 0, "Drive/Libray Map contains %d ", static_cast<int>(mappings.size()));
    const std::string serial = device.getSerialNumber();
    for (const auto& entry : mappings) {
        if (entry.DriveSerialNumber != serial) continue;
        logger->logDebug("MAIN", 0, "Library Check %s is used inside a library", serial.c_str());
        key += ":Library";
        return;
    }
}

void checkLoad(ScsiTarget& device, const std::string& model, std::string& key) {
    ScsiCmdInquiry page(kFirmwareDesignationPage, true, kFirmwareDesignationLength);
    if (device.scsiExecCDB(page) != RC_CMD_OK) return;
    zek::logReturnedData("MAIN", 0, "Inquiry Page 0x3", device, page);
    if (zek::returnedLength(device, page) < 12) return;
    std::uint32_t loadId = zek::getBe32(page.getIoData() + 8);
    logger->logDebug("MAIN", 0, "Inquiry Page 0x3 Load ID %08X", static_cast<unsigned>(loadId));
    if (zek::isSecondLoad(model, loadId)) key += ":v2";
}

}  // namespace

const char* getProductString(ScsiTarget* device, std::string& key) {
    const std::string model = trimmed(device->getModelName());
    key = trimmed(device->getVendorName()) + "-" + model;
    const bool wasOpen = device->isOpened();
    if (!wasOpen) device->openDevice();
    if (device->getDeviceTyp() == 0x01) {
        key += ":";
        key += device->getInterfaceType();
        if (automationReadyMode) checkAutomationReady(*device, model, key);
        if (libraryMode) checkLibrary(*device, key);
        checkLoad(*device, model, key);
    }
    logger->logDebug("MAIN", 0, "Productstring is <%s>", key.c_str());
    if (!wasOpen) device->closeDevice();
    return key.c_str();
}
