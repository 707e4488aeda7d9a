// Device setup and registry of the simulated build: the storage-port interfaces of the SCSI
// ports whose host adapter data say they are listed, their registry properties and driver keys.
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "platform/setupapi.h"
#include "sim/Machine.h"

namespace {

constexpr win::GUID kStoragePortClass = {
    0x2ACCFE60, 0xC130, 0x11D2, {0xB0, 0x82, 0x00, 0xA0, 0xC9, 0x1E, 0xFB, 0x8B}};

// A device information set: the ports that were listed when it was made.
class DeviceInfoSet : public sim::SimHandle {
  public:
    explicit DeviceInfoSet(std::vector<int> ports) : ports(std::move(ports)) {}
    std::vector<int> ports;
};

// An open driver key of one port's adapter.
class DriverKey : public sim::SimHandle {
  public:
    explicit DriverKey(int port) : port(port) {}
    int port;
};

template <typename T>
T* objectOf(void* handle) {
    return dynamic_cast<T*>(sim::Machine::instance().lookup(handle));
}

// The port of a set's element, identified by its DevInst.
sim::ScsiPort* elementPort(win::HDEVINFO set, const win::SP_DEVINFO_DATA* element) {
    DeviceInfoSet* info = objectOf<DeviceInfoSet>(set);
    if (info == nullptr || element == nullptr) return nullptr;
    for (int port : info->ports)
        if (static_cast<win::DWORD>(port) == element->DevInst)
            return sim::Machine::instance().port(port);
    return nullptr;
}

const std::optional<std::string>* registryProperty(sim::HostAdapterData& data,
                                                   win::DWORD property) {
    switch (property) {
        case SPDRP_MFG:
            return &data.manufacturer;
        case SPDRP_SERVICE:
            return &data.service;
        case SPDRP_LOCATION_INFORMATION:
            return &data.location;
        default:
            return nullptr;
    }
}

win::BOOL fail(win::DWORD error) {
    win::SetLastError(error);
    return 0;
}

}  // namespace

namespace win {

HDEVINFO SetupDiGetClassDevsA(const GUID* classGuid, const char*, void*, DWORD flags) {
    sim::Machine& machine = sim::Machine::instance();
    if (DWORD fault = machine.takePlatformCallFault("SetupDiGetClassDevsA")) {
        SetLastError(fault);
        return INVALID_HANDLE_VALUE;
    }
    if (classGuid == nullptr || (flags & DIGCF_DEVICEINTERFACE) == 0) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return INVALID_HANDLE_VALUE;
    }
    std::vector<int> ports;
    if (*classGuid == kStoragePortClass)
        for (const auto& entry : machine.ports())
            if (machine.port(entry.first)->hostAdapter().listed) ports.push_back(entry.first);
    return machine.openHandle(std::make_unique<DeviceInfoSet>(std::move(ports)),
                              "device information set");
}

BOOL SetupDiEnumDeviceInfo(HDEVINFO set, DWORD index, SP_DEVINFO_DATA* element) {
    DeviceInfoSet* info = objectOf<DeviceInfoSet>(set);
    if (info == nullptr) return fail(ERROR_INVALID_HANDLE);
    if (element == nullptr || element->cbSize != sizeof(SP_DEVINFO_DATA))
        return fail(ERROR_INVALID_USER_BUFFER);
    if (index >= info->ports.size()) return fail(ERROR_NO_MORE_ITEMS);
    element->ClassGuid = GUID{};
    element->DevInst = static_cast<DWORD>(info->ports[index]);
    return 1;
}

BOOL SetupDiEnumDeviceInterfaces(HDEVINFO set, SP_DEVINFO_DATA* element, const GUID* interfaceClass,
                                 DWORD memberIndex, SP_DEVICE_INTERFACE_DATA* interfaceData) {
    sim::ScsiPort* port = elementPort(set, element);
    if (port == nullptr || interfaceClass == nullptr || interfaceData == nullptr)
        return fail(ERROR_INVALID_PARAMETER);
    if (interfaceData->cbSize != sizeof(SP_DEVICE_INTERFACE_DATA))
        return fail(ERROR_INVALID_USER_BUFFER);
    if (memberIndex != 0 || !port->hostAdapter().hasInterface ||
        !(*interfaceClass == kStoragePortClass))
        return fail(ERROR_NO_MORE_ITEMS);
    interfaceData->InterfaceClassGuid = *interfaceClass;
    interfaceData->Flags = 1;
    interfaceData->Reserved = static_cast<ULONG_PTR>(port->number());
    return 1;
}

BOOL SetupDiGetDeviceInterfaceDetailA(HDEVINFO set, SP_DEVICE_INTERFACE_DATA* interfaceData,
                                      SP_DEVICE_INTERFACE_DETAIL_DATA_A* detail, DWORD detailSize,
                                      DWORD* requiredSize, SP_DEVINFO_DATA*) {
    DeviceInfoSet* info = objectOf<DeviceInfoSet>(set);
    if (info == nullptr || interfaceData == nullptr) return fail(ERROR_INVALID_PARAMETER);
    sim::ScsiPort* port = sim::Machine::instance().port(static_cast<int>(interfaceData->Reserved));
    if (port == nullptr) return fail(ERROR_INVALID_PARAMETER);
    std::string path = port->interfacePath();
    DWORD needed = static_cast<DWORD>(offsetof(SP_DEVICE_INTERFACE_DETAIL_DATA_A, DevicePath) +
                                      path.size() + 1);
    if (requiredSize != nullptr) *requiredSize = needed;
    if (detail == nullptr || detailSize < needed) return fail(ERROR_INSUFFICIENT_BUFFER);
    if (detail->cbSize != sizeof(SP_DEVICE_INTERFACE_DETAIL_DATA_A))
        return fail(ERROR_INVALID_USER_BUFFER);
    std::memcpy(detail->DevicePath, path.c_str(), path.size() + 1);
    return 1;
}

BOOL SetupDiGetDeviceRegistryPropertyA(HDEVINFO set, SP_DEVINFO_DATA* element, DWORD property,
                                       DWORD* type, BYTE* buffer, DWORD size, DWORD* requiredSize) {
    sim::ScsiPort* port = elementPort(set, element);
    if (port == nullptr) return fail(ERROR_INVALID_PARAMETER);
    sim::HostAdapterData& data = port->hostAdapter();
    const std::optional<std::string>* value = registryProperty(data, property);
    if (value == nullptr || !value->has_value()) return fail(ERROR_INVALID_DATA);
    DWORD needed = static_cast<DWORD>((*value)->size() + 1);
    if (requiredSize != nullptr) *requiredSize = needed;
    if (data.shortPropertyAnswers != 0) {
        if (data.shortPropertyAnswers > 0) --data.shortPropertyAnswers;
        return fail(ERROR_INSUFFICIENT_BUFFER);
    }
    if (buffer == nullptr || size < needed) return fail(ERROR_INSUFFICIENT_BUFFER);
    if (type != nullptr) *type = REG_SZ;
    std::memcpy(buffer, (*value)->c_str(), needed);
    return 1;
}

HKEY SetupDiOpenDevRegKey(HDEVINFO set, SP_DEVINFO_DATA* element, DWORD scope, DWORD, DWORD keyType,
                          DWORD) {
    sim::ScsiPort* port = elementPort(set, element);
    if (port == nullptr || scope != DICS_FLAG_GLOBAL || keyType != DIREG_DRV) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return INVALID_HANDLE_VALUE;
    }
    if (!port->hostAdapter().hasDriverKey) {
        SetLastError(ERROR_FILE_NOT_FOUND);
        return INVALID_HANDLE_VALUE;
    }
    return sim::Machine::instance().openHandle(std::make_unique<DriverKey>(port->number()),
                                               "driver key");
}

BOOL SetupDiDestroyDeviceInfoList(HDEVINFO set) {
    if (objectOf<DeviceInfoSet>(set) == nullptr) return fail(ERROR_INVALID_HANDLE);
    sim::Machine::instance().closeHandle(set);
    return 1;
}

LONG RegQueryValueExA(HKEY key, const char* valueName, DWORD*, DWORD* type, BYTE* data,
                      DWORD* dataSize) {
    DriverKey* driverKey = objectOf<DriverKey>(key);
    if (driverKey == nullptr) return static_cast<LONG>(ERROR_INVALID_HANDLE);
    sim::ScsiPort* port = sim::Machine::instance().port(driverKey->port);
    if (port == nullptr || valueName == nullptr) return static_cast<LONG>(ERROR_FILE_NOT_FOUND);
    auto& values = port->hostAdapter().driverValues;
    auto found = values.find(valueName);
    if (found == values.end()) return static_cast<LONG>(ERROR_FILE_NOT_FOUND);
    const sim::RegistryValue& value = found->second;
    if (type != nullptr) *type = value.type;
    DWORD needed = static_cast<DWORD>(value.bytes.size());
    DWORD room = dataSize == nullptr ? 0 : *dataSize;
    if (dataSize != nullptr) *dataSize = needed;
    if (data == nullptr) return static_cast<LONG>(ERROR_SUCCESS);
    if (room < needed) return static_cast<LONG>(ERROR_MORE_DATA);
    // An empty value has no bytes to copy from (its vector may hold no storage at all).
    if (needed != 0) std::memcpy(data, value.bytes.data(), needed);
    return static_cast<LONG>(ERROR_SUCCESS);
}

LONG RegCloseKey(HKEY key) {
    if (objectOf<DriverKey>(key) == nullptr) return static_cast<LONG>(ERROR_INVALID_HANDLE);
    sim::Machine::instance().closeHandle(key);
    return static_cast<LONG>(ERROR_SUCCESS);
}

}  // namespace win
