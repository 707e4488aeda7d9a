// The host adapter a device hangs on: found among the storage-port interfaces that device setup
// lists by the inquiry data its port returns, and described under the "HBA ..." properties.
#include <cstdio>
#include <cstring>
#include <memory>
#include <new>
#include <string>

#include "core/AdapterBusInfo.h"
#include "core/HostAdapterRegistry.h"
#include "core/Logger.h"
#include "core/ScsiTarget.h"
#include "core/TestHost.h"
#include "core/WinText.h"
#include "platform/scsi.h"

namespace {

constexpr unsigned short kAdapterLogId = 5;
constexpr std::uint32_t kInquiryBufferSize = 2048;

// A device information set destroyed on every way out.
class DeviceInfoList {
  public:
    explicit DeviceInfoList(win::HDEVINFO set) : set_(set) {}
    ~DeviceInfoList() {
        if (valid()) win::SetupDiDestroyDeviceInfoList(set_);
    }
    DeviceInfoList(const DeviceInfoList&) = delete;
    DeviceInfoList& operator=(const DeviceInfoList&) = delete;
    bool valid() const { return set_ != INVALID_HANDLE_VALUE && set_ != nullptr; }
    win::HDEVINFO get() const { return set_; }

  private:
    win::HDEVINFO set_;
};

struct InquiryAnswer {
    std::unique_ptr<std::uint8_t[]> bytes{new (std::nothrow) std::uint8_t[kInquiryBufferSize]()};
    win::DWORD length = 0;
};

// Reads a port's inquiry data into a zeroed answer and closes the handle; false on failure.
bool readInquiryData(win::HANDLE port, InquiryAnswer& answer) {
    std::memset(answer.bytes.get(), 0, kInquiryBufferSize);
    answer.length = 0;
    bool ok =
        win::DeviceIoControl(port, win::IOCTL_SCSI_GET_INQUIRY_DATA, nullptr, 0, answer.bytes.get(),
                             kInquiryBufferSize, &answer.length, nullptr) != 0;
    win::DWORD error = win::GetLastError();
    win::CloseHandle(port);
    win::SetLastError(error);
    if (answer.length > kInquiryBufferSize) answer.length = kInquiryBufferSize;
    return ok;
}

void logFailure(const char* format) {
    win::DWORD error = win::GetLastError();
    logger->logDebug("SCSI", kAdapterLogId, format, static_cast<int>(error),
                     zek::systemMessageText(error).c_str());
}

enum class Lookup { Next, Match, NoMemory };

// The device path of an element's storage-port interface; Next when it has none.
Lookup interfacePath(win::HDEVINFO set, win::SP_DEVINFO_DATA& element, std::string& path) {
    win::SP_DEVICE_INTERFACE_DATA interfaceData{};
    interfaceData.cbSize = sizeof interfaceData;
    win::DWORD required = 0;
    bool listed =
        win::SetupDiEnumDeviceInterfaces(set, &element, &testHost, 0, &interfaceData) != 0;
    if (listed)
        win::SetupDiGetDeviceInterfaceDetailA(set, &interfaceData, nullptr, 0, &required, nullptr);
    bool read = false;
    if (listed && required > offsetof(win::SP_DEVICE_INTERFACE_DETAIL_DATA_A, DevicePath)) {
        std::unique_ptr<std::uint8_t[]> buffer(new (std::nothrow) std::uint8_t[required]());
        if (!buffer) return Lookup::NoMemory;
        auto* detail = reinterpret_cast<win::SP_DEVICE_INTERFACE_DETAIL_DATA_A*>(buffer.get());
        detail->cbSize = sizeof(win::SP_DEVICE_INTERFACE_DETAIL_DATA_A);
        read = win::SetupDiGetDeviceInterfaceDetailA(set, &interfaceData, detail, required, nullptr,
                                                     nullptr) != 0;
        std::size_t room = required - offsetof(win::SP_DEVICE_INTERFACE_DETAIL_DATA_A, DevicePath);
        if (read) path.assign(detail->DevicePath, strnlen(detail->DevicePath, room));
    }
    if (!read) {
        logger->logDebug(
            "SCSI", kAdapterLogId,
            "ScsiTarget::getQueryHostAdapterInformation could not determinate Interface Detail");
        return Lookup::Next;
    }
    return Lookup::Match;
}

// Whether two ports list the same logical units with the same inquiry data on a bus: the two
// chains are walked side by side, each inside its own answer.
bool sameLogicalUnits(const zek::AdapterBusInfo& own, const zek::AdapterBusInfo& other,
                      unsigned bus, unsigned count) {
    std::vector<zek::InquiryRecord> ownUnits = own.records(bus);
    std::vector<zek::InquiryRecord> otherUnits = other.records(bus);
    bool same = ownUnits.size() >= count && otherUnits.size() >= count;
    for (unsigned i = 0; i < count && i < ownUnits.size() && i < otherUnits.size(); ++i) {
        const zek::InquiryRecord& a = ownUnits[i];
        const zek::InquiryRecord& b = otherUnits[i];
        if (a.inquiryDataLength != b.inquiryDataLength) {
            logger->logDebug("SCSI", kAdapterLogId, " numberoflogicalUnits does not match");
            same = false;
            continue;
        }
        same = same && a.inquiryBytes == b.inquiryBytes &&
               std::memcmp(a.inquiryData, b.inquiryData, a.inquiryBytes) == 0 &&
               a.targetId == b.targetId && a.lun == b.lun;
    }
    return same;
}

// Whether a candidate port's inquiry data are those of the device's own port.
bool samePort(const InquiryAnswer& own, const InquiryAnswer& candidate, unsigned bus) {
    if (std::memcmp(own.bytes.get(), candidate.bytes.get(), own.length) == 0) return true;
    if (own.length <= sizeof(win::SCSI_ADAPTER_BUS_INFO)) return false;
    zek::AdapterBusInfo a(own.bytes.get(), own.length);
    zek::AdapterBusInfo b(candidate.bytes.get(), candidate.length);
    logger->logDebug("SCSI", kAdapterLogId, " numberofbuses:%d %d", a.numberOfBuses(),
                     b.numberOfBuses());
    if (a.numberOfBuses() != b.numberOfBuses() || bus >= a.numberOfBuses()) {
        logger->logDebug("SCSI", kAdapterLogId, " numberofbuses does not match");
        return false;
    }
    unsigned units = a.numberOfLogicalUnits(bus);
    logger->logDebug("SCSI", kAdapterLogId, " NumberOfLogicalUnits:%d %d", units,
                     b.numberOfLogicalUnits(bus));
    if (units != b.numberOfLogicalUnits(bus)) {
        logger->logDebug("SCSI", kAdapterLogId, " numberoflogicalUnits does not match");
        return false;
    }
    return units == 0 || sameLogicalUnits(a, b, bus, units);
}

// Compares one listed element's port with the device's own; Match keeps its device path.
Lookup compareElement(win::HDEVINFO set, win::SP_DEVINFO_DATA& element, const InquiryAnswer& own,
                      InquiryAnswer& candidate, unsigned bus, std::string& path) {
    Lookup found = interfacePath(set, element, path);
    if (found != Lookup::Match) return found;
    win::HANDLE port = zek::openDeviceReadWrite(path.c_str());
    if (port == INVALID_HANDLE_VALUE) return Lookup::Next;
    bool read = readInquiryData(port, candidate);
    logger->logDebug("SCSI", kAdapterLogId,
                     "to compare getQueryHostAdapterInformation compare "
                     "IOCTL_SCSI_GET_INQUIRY_DATA length:%d status:%d %s",
                     static_cast<int>(candidate.length), read ? 1 : 0, path.c_str());
    if (!read) return Lookup::Next;
    return samePort(own, candidate, bus) ? Lookup::Match : Lookup::Next;
}

}  // namespace

std::uint32_t ScsiTarget::queryHostAdapterInformation() {
    logger->logDebug("SCSI", kAdapterLogId, "ScsiTarget::getQueryHostAdapterInformation()");
    DeviceInfoList list(win::SetupDiGetClassDevsA(&testHost, nullptr, nullptr,
                                                  DIGCF_PRESENT | DIGCF_DEVICEINTERFACE));
    if (!list.valid()) {
        win::DWORD error = win::GetLastError();
        logger->logError("SCSI", kAdapterLogId,
                         "ScsiTarget::could not derterminate Host Adapter Information %s %s",
                         std::to_string(error).c_str(), zek::systemMessageText(error).c_str());
        return RC_CMD_ERROR;
    }
    InquiryAnswer own;
    InquiryAnswer candidate;
    if (!own.bytes || !candidate.bytes) return RC_CMD_NO_MEMORY;

    char portName[32];
    std::snprintf(portName, sizeof portName, "\\\\.\\scsi%d:", hostAdapterId_);
    win::HANDLE port = zek::openDeviceReadWrite(portName);
    if (port == INVALID_HANDLE_VALUE) {
        logFailure("ScsiTarget::openDevice CreateFile failed, errno=%d (%s)");
        return RC_CMD_ERROR;
    }
    if (!readInquiryData(port, own)) {
        logFailure(
            "ScsiTarget::getQueryHostAdapterInformation IOCTL_SCSI_GET_INQUIRY_DATA failed, "
            "errno=%d (%s)");
        return RC_CMD_ERROR;
    }
    logger->logDebug("SCSI", kAdapterLogId,
                     "ScsiTarget::getQueryHostAdapterInformation compare "
                     "IOCTL_SCSI_GET_INQUIRY_DATA length:%d sizeof(SCSI_ADAPTER_BUS_INFO) %d",
                     static_cast<int>(own.length),
                     static_cast<int>(sizeof(win::SCSI_ADAPTER_BUS_INFO)));

    win::SP_DEVINFO_DATA element{};
    element.cbSize = sizeof element;
    std::string path;
    Lookup found = Lookup::Next;
    for (win::DWORD index = 0;
         found == Lookup::Next && win::SetupDiEnumDeviceInfo(list.get(), index, &element); ++index)
        found = compareElement(list.get(), element, own, candidate, busNumber_, path);
    if (found == Lookup::NoMemory) return RC_CMD_NO_MEMORY;
    if (found != Lookup::Match) return RC_CMD_OK;

    logger->logDebug("SCSI", kAdapterLogId,
                     "Host Apdater Proprties available for ====>>%s<<==== detected [%s][%s][%s] \n",
                     path.c_str(), modelName_.c_str(), serialNumber_.c_str(), driverName_.c_str());
    storeHostAdapterProperties(list.get(), element);
    return RC_CMD_OK;
}

void ScsiTarget::storeHostAdapterProperties(void* deviceInfoSet, win::SP_DEVINFO_DATA& element) {
    static const struct {
        const char* key;
        win::DWORD property;
        const char* suffix;
    } registryProperties[] = {
        {"HBA Vendor", SPDRP_MFG, ""},
        {"HBA Driver", SPDRP_SERVICE, ".sys"},
        {"HBA Information", SPDRP_LOCATION_INFORMATION, ""},
    };
    static const struct {
        const char* key;
        const char* valueName;
    } driverValues[] = {
        {"HBA Driver Provider", "ProviderName"},
        {"HBA Driver Version", "DriverVersion"},
        {"HBA Driver Date", "DriverDate"},
        {"HBA Driver Description", "DriverDesc"},
    };
    std::string text;
    for (const auto& entry : registryProperties) {
        if (getDeviceRegistryProperty(deviceInfoSet, &element, entry.property, text) != RC_CMD_OK)
            continue;
        text += entry.suffix;
        setProperty(entry.key, text.data());
    }
    for (const auto& entry : driverValues)
        if (getDeviceDriverRegistryProperty(deviceInfoSet, &element, entry.valueName, text) ==
            RC_CMD_OK)
            setProperty(entry.key, text.data());
}
