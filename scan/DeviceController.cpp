// The device list itself: ownership, adding, finding, removing, dropping plain doubles of
// driver devices, and the list print.
#include "scan/DeviceController.h"

#include <algorithm>
#include <cstring>
#include <typeinfo>

#include "core/Logger.h"
#include "core/TypeName.h"
#include "core/ZEKScsiTarget.h"
#include "scan/DeviceListBorrower.h"

namespace {

DeviceController::DeletionObserver deletionObserver = nullptr;

const char* textOrEmpty(const char* text) {
    return text == nullptr ? "" : text;
}

bool isPlainScsiTarget(const ScsiTarget& device) {
    return typeid(device) == typeid(ScsiTarget);
}

// The driver name of an entry occurs in the given name (an empty driver name in every one).
bool driverNameOccursIn(const ScsiTarget& device, const char* name) {
    return std::strstr(textOrEmpty(name), device.getDriverName()) != nullptr;
}

// The host adapter keys of the list print, in print order.
constexpr const char* kHostAdapterKeys[] = {
    "HBA Vendor",
    "HBA Description",
    "HBA Information",
    "HBA Driver",
    "HBA Driver Version",
    "HBA Driver Provider",
    "HBA Driver Information",
    "HBA Driver Date",
    "HBA Driver Description",
    "HBA Firmware",
};

std::string hostAdapterBlock(ScsiTarget& device) {
    std::string block;
    for (const char* key : kHostAdapterKeys) {
        const char* value = device.getProperty(key);
        if (value == nullptr) continue;
        std::string label = key;
        label.resize(30, '.');
        block += std::string(10, ' ') + label + " [" + value + "]";
        if (std::strcmp(key, "HBA Firmware") != 0) block += '\n';
    }
    return block;
}

}  // namespace

DeviceController::DeviceController() {
    // The logger must outlive the list, whose destructor logs: construct it first.
    Logger::getLogger();
}

DeviceController::~DeviceController() {
    clearDeviceList();
}

int DeviceController::getDeviceCount() {
    return static_cast<int>(deviceList.size());
}

ScsiTarget* DeviceController::getDevice(int index) {
    if (index < 0 || index >= getDeviceCount()) return nullptr;
    return deviceList[static_cast<std::size_t>(index)];
}

std::vector<ScsiTarget*>& DeviceController::getDeviceList() {
    return deviceList;
}

unsigned int DeviceController::getHostAdapterCount() {
    return hostAdapterCount;
}

void DeviceController::convertToList(std::list<ScsiTarget*>& list) {
    list.insert(list.end(), deviceList.begin(), deviceList.end());
}

DeviceController::DeletionObserver DeviceController::setDeletionObserver(
    DeletionObserver observer) {
    DeletionObserver previous = deletionObserver;
    deletionObserver = observer;
    return previous;
}

// Every deleting operation first takes all the objects it deletes out of the list (the
// borrowers forget each at once), then tells the observer of each and deletes it, walking only
// its own vector of them: whatever an observer does to the list, nothing here reads an index, an
// iterator or an object of the list across its call.
ScsiTarget* DeviceController::takeOut(std::vector<ScsiTarget*>::iterator entry) {
    ScsiTarget* device = *entry;
    deviceList.erase(entry);
    zek::forgetBorrowedDevice(device);
    return device;
}

ScsiTarget* DeviceController::takeOutClosed(std::vector<ScsiTarget*>::iterator entry) {
    ScsiTarget* device = takeOut(entry);
    device->closeDevice();
    return device;
}

std::vector<ScsiTarget*> DeviceController::takeOutAll() {
    logger->logDebug("SCSI", 14, "clearDeviceList() %d", getDeviceCount());
    std::vector<ScsiTarget*> devices;
    devices.swap(deviceList);
    hostAdapterCount = 0;
    // A host may have put null entries in through getDeviceList: there is nothing to delete.
    devices.erase(std::remove(devices.begin(), devices.end(), nullptr), devices.end());
    for (ScsiTarget* device : devices) zek::forgetBorrowedDevice(device);
    for (ScsiTarget* device : devices) device->closeDevice();
    return devices;
}

void DeviceController::deleteTakenOut(const std::vector<ScsiTarget*>& devices) {
    for (ScsiTarget* device : devices) {
        if (deletionObserver != nullptr) deletionObserver(device);
        delete device;
    }
}

// An object that never entered the list: nobody borrowed it and no observer is told of it.
void DeviceController::discard(ScsiTarget* device) {
    device->closeDevice();
    delete device;
}

int DeviceController::clearDeviceList() {
    deleteTakenOut(takeOutAll());
    return 0;
}

void DeviceController::closeHandleOfAllDevices() {
    for (ScsiTarget* device : deviceList)
        if (device != nullptr) device->closeDevice();
}

int DeviceController::addDevice(ScsiTarget* device) {
    logger->logDebug("SCSI", 14, "addDevice() %d ", getDeviceCount());
    if (device == nullptr) {
        logger->logError("SCSI", 14, "addDevice() without a device object, nothing added");
        return 2;
    }
    // The list owns its entries: the same object twice would be deleted twice.
    if (std::find(deviceList.begin(), deviceList.end(), device) != deviceList.end()) {
        logger->logError("SCSI", 14,
                         "addDevice() device object already in the list, nothing added");
        return 2;
    }
    deviceList.push_back(device);
    return 0;
}

bool DeviceController::hasAddress(const ScsiTarget& device, unsigned char host, unsigned char bus,
                                  unsigned long long target, unsigned long long lun) const {
    return device.getHostAdapterId() == host && device.getBusNumber() == bus &&
           device.getTargetId() == target && device.getLun() == lun;
}

int DeviceController::addDevice(unsigned char host, unsigned long long target, unsigned char bus,
                                unsigned long long lun, const char* name) {
    for (ScsiTarget* device : deviceList)
        if (hasAddress(*device, host, bus, target, lun) || driverNameOccursIn(*device, name))
            return 0;
    return addByPathOrAddress(host, target, bus, lun, name, 1, nullptr);
}

int DeviceController::addDevice(unsigned char host, unsigned long long target, unsigned char bus,
                                unsigned long long lun, const char* name, unsigned int openMode,
                                std::vector<int> deviceTypes) {
    bool hasName = name != nullptr && name[0] != '\0';
    for (ScsiTarget* device : deviceList)
        if (hasAddress(*device, host, bus, target, lun) ||
            (hasName && driverNameOccursIn(*device, name)))
            return 0;
    return addByPathOrAddress(host, target, bus, lun, name, openMode, &deviceTypes);
}

// Tries the maker's driver by the name first, then the open by address; `deviceTypes`, when
// given, is the filter for a device opened by address.
int DeviceController::addByPathOrAddress(unsigned char host, unsigned long long target,
                                         unsigned char bus, unsigned long long lun,
                                         const char* name, unsigned int openMode,
                                         const std::vector<int>* deviceTypes) {
    if (name != nullptr && name[0] != '\0') {
        std::string path = name;
        auto* driverDevice = new ZEKScsiTarget();
        if (driverDevice->openDevice(path.data(), openMode) == RC_CMD_OK) {
            deviceList.push_back(driverDevice);
            return 0;
        }
        discard(driverDevice);
    }
    auto* device = new ScsiTarget();
    if (device->openDevice(host, target, bus, lun, name, 1) != RC_CMD_OK) {
        discard(device);
        return 2;
    }
    if (deviceTypes != nullptr) {
        bool wanted = false;
        for (int type : *deviceTypes) wanted = wanted || type == device->getDeviceTyp();
        if (!wanted) {
            discard(device);
            return 2;
        }
    }
    deviceList.push_back(device);
    return 0;
}

int DeviceController::removeDevice(unsigned char host, unsigned long long target, unsigned char bus,
                                   unsigned long long lun, const char* name) {
    for (auto entry = deviceList.begin(); entry != deviceList.end(); ++entry) {
        if (!hasAddress(**entry, host, bus, target, lun) && !driverNameOccursIn(**entry, name))
            continue;
        deleteTakenOut({takeOutClosed(entry)});
        return 0;
    }
    return 2;
}

int DeviceController::removeDevice(ScsiTarget* device) {
    for (auto entry = deviceList.begin(); entry != deviceList.end(); ++entry) {
        if (*entry != device) continue;
        logger->logDebug("SCSI", 14, "removeDevice(ScsiTarget* device2Remove) %d ",
                         getDeviceCount());
        takeOut(entry);
        logger->logDebug("SCSI", 14, "removeDevice() %d", getDeviceCount());
        return 0;
    }
    return 2;
}

ScsiTarget* DeviceController::isDeviceInList(std::string name) {
    for (ScsiTarget* device : deviceList) {
        if (std::string(device->getDriverName()).find(name) != std::string::npos ||
            std::string(device->getDeviceSpecialFile()).find(name) != std::string::npos)
            return device;
    }
    return nullptr;
}

bool DeviceController::isGenericDevicePartOfDeviceList(unsigned char host, unsigned char bus,
                                                       unsigned long long target,
                                                       unsigned long long lun) {
    for (ScsiTarget* device : deviceList)
        if (hasAddress(*device, host, bus, target, lun) && isPlainScsiTarget(*device)) return true;
    return false;
}

bool DeviceController::isMatchingGenericDevice(ScsiTarget* device, ScsiTarget* candidate) {
    if (device == nullptr || candidate == nullptr) return false;
    return isPlainScsiTarget(*candidate) &&
           std::string(candidate->getSerialNumber()) == std::string(device->getSerialNumber()) &&
           candidate->getTargetId() == device->getTargetId() &&
           candidate->getLun() == device->getLun();
}

// The doubles are found on the whole list first, in the order of the walk (each driver object in
// list order, its doubles from the end), then taken out and deleted.
void DeviceController::removeMatchingGenericDevices() {
    std::vector<ScsiTarget*> doubles;
    for (std::size_t i = 0; i < deviceList.size(); ++i) {
        if (isPlainScsiTarget(*deviceList[i])) continue;
        for (std::size_t j = deviceList.size() - 1; j > i; --j) {
            ScsiTarget* candidate = deviceList[j];
            if (isMatchingGenericDevice(deviceList[i], candidate) &&
                std::find(doubles.begin(), doubles.end(), candidate) == doubles.end())
                doubles.push_back(candidate);
        }
    }
    for (ScsiTarget* device : doubles)
        takeOutClosed(std::find(deviceList.begin(), deviceList.end(), device));
    deleteTakenOut(doubles);
}

void DeviceController::printDeviceListIntoLog() {
    logger->logDebug("SCSI", 14, "printDeviceListIntoLog() %d", getDeviceCount());
    for (std::size_t i = 0; i < deviceList.size(); ++i) {
        ScsiTarget& device = *deviceList[i];
        logger->logInfo(
            "SCSI", 14,
            "Device #%2d [%s]-[%s]-[%s] Type:%d SN: %s, Interface %s, Driver %s "
            "Version %s, %d-%d-%s-%s, "
            "rtti %s\n%s",
            static_cast<int>(i), device.getVendorName(), device.getModelName(),
            device.getFirmwareVersion(), device.getDeviceTyp(), device.getSerialNumber(),
            device.getInterfaceType(), device.getDriverName(), device.getTapeDrvVersion(),
            device.getHostAdapterId(), device.getBusNumber(),
            std::to_string(device.getTargetId()).c_str(), std::to_string(device.getLun()).c_str(),
            zek::readableTypeName(typeid(device)).c_str(), hostAdapterBlock(device).c_str());
    }
}

bool operator==(const DeviceController& a, const DeviceController& b) {
    return a.deviceList == b.deviceList && a.hostAdapterCount == b.hostAdapterCount;
}
