// Opening a device by SCSI address: through the port when no class driver owns the unit,
// else through the class device or DOS device that answers with the unit's address.
#include <cstdio>
#include <memory>
#include <new>
#include <string>

#include "core/AdapterBusInfo.h"
#include "core/Logger.h"
#include "core/ScsiTarget.h"
#include "core/WinText.h"
#include "platform/scsi.h"

namespace {

constexpr unsigned short kOpenLogId = 5;
constexpr unsigned char kGenericTapeHost = 0xFE;
constexpr std::uint32_t kInquiryBufferStep = 2048;
constexpr std::uint32_t kInquiryBufferLargest = 18432;
constexpr int kClassDeviceCandidates = 256;

std::string portName(unsigned host) {
    char name[32];
    std::snprintf(name, sizeof name, "\\\\.\\scsi%u:", host);
    return name;
}

struct ScsiAddress {
    unsigned char host;
    unsigned char bus;
    unsigned char target;
    unsigned char lun;

    bool operator==(const win::SCSI_ADDRESS& other) const {
        return other.PortNumber == host && other.PathId == bus && other.TargetId == target &&
               other.Lun == lun;
    }
};

bool queryScsiAddress(win::HANDLE handle, win::SCSI_ADDRESS& address) {
    address = win::SCSI_ADDRESS{};
    win::DWORD returned = 0;
    return win::DeviceIoControl(handle, win::IOCTL_SCSI_GET_ADDRESS, nullptr, 0, &address,
                                sizeof address, &returned, nullptr) != 0;
}

// A zeroed byte array that reports a failed allocation instead of throwing.
struct ZeroedBuffer {
    explicit ZeroedBuffer(std::uint32_t bytes)
        : data(new (std::nothrow) std::uint8_t[bytes]()), size(bytes) {}
    std::unique_ptr<std::uint8_t[]> data;
    std::uint32_t size;
};

// The class device path that would own a unit of this peripheral type, or empty for a type
// without class driver.
std::string classDevicePath(unsigned char type, int n) {
    static const struct {
        unsigned char type;
        const char* format;
    } classFormats[] = {
        {0x00, "\\\\.\\PhysicalDrive%d"}, {0x01, "\\\\.\\tape%d"},    {0x04, "\\\\.\\cdrom%d"},
        {0x05, "\\\\.\\cdrom%d"},         {0x08, "\\\\.\\changer%d"},
    };
    for (const auto& entry : classFormats) {
        if (entry.type != type) continue;
        char path[40];
        std::snprintf(path, sizeof path, entry.format, n);
        return path;
    }
    return "";
}

bool isClassDosName(const char* name) {
    static const char* const prefixes[] = {"PhysicalDrive", "Changer", "CdRom", "Tape"};
    for (const char* prefix : prefixes)
        if (win::_strnicmp(name, prefix, std::char_traits<char>::length(prefix)) == 0) return true;
    return false;
}

// One open by address with its running record of the steps taken.
class AddressOpen {
  public:
    AddressOpen(ScsiTarget& target, ScsiAddress address, const char* name)
        : target_(target), address_(address), name_(name) {}

    ReturnCode run(bool genericTapeBranch);

  private:
    void detail(const std::string& line) { detail_ += line + "\n"; }
    ReturnCode associationFailed(bool genericTapeBranch);
    ReturnCode keepHandle(win::HANDLE handle);
    ReturnCode openThroughPort();
    ReturnCode readInquiryData(win::HANDLE port, ZeroedBuffer& answer, win::DWORD& returned);
    ReturnCode openClaimed(unsigned char peripheralType);
    bool tryCandidate(const std::string& path, bool fromDosList);
    ReturnCode openThroughDosDevices();
    ReturnCode openGenericTapeDevice();
    bool servedByPort(const win::SCSI_ADDRESS& address, std::string& port);

    ScsiTarget& target_;
    ScsiAddress address_;
    const char* name_;
    std::string detail_;
    win::HANDLE match_ = INVALID_HANDLE_VALUE;
};

ReturnCode AddressOpen::run(bool genericTapeBranch) {
    logger->logDebug("SCSI", kOpenLogId,
                     "ScsiTarget::openDevice Host (%d) Bus (%d) Target (%d) Lun (%d)",
                     address_.host, address_.bus, address_.target, address_.lun);
    detail("ScsiTarget::openDevice Host:" + std::to_string(address_.host) +
           " Bus :" + std::to_string(address_.bus) + " Target:" + std::to_string(address_.target) +
           " Lun:" + std::to_string(address_.lun));
    const char* branch =
        genericTapeBranch ? "Generic TapeDriver will be used" : "Generic Port Driver will be used";
    logger->logDebug("SCSI", 0, "%s", branch);
    detail(branch);
    if (name_ != nullptr) {
        logger->logDebug("SCSI", 0, "Driver Name: %s", name_);
        detail(std::string("Driver Name:") + name_);
    }
    return genericTapeBranch ? openGenericTapeDevice() : openThroughPort();
}

ReturnCode AddressOpen::associationFailed(bool genericTapeBranch) {
    if (name_ != nullptr)
        logger->logError("SCSI", kOpenLogId,
                         "ScsiTarget::Drive association failed Host (%d) Bus (%d) Target (%d) Lun "
                         "(%d) [%s] generic:%d",
                         address_.host, address_.bus, address_.target, address_.lun, name_,
                         genericTapeBranch ? 1 : 0);
    else
        logger->logError("SCSI", kOpenLogId,
                         "ScsiTarget::Drive association failed Host (%d) Bus (%d) Target (%d) Lun "
                         "(%d) generic:%d",
                         address_.host, address_.bus, address_.target, address_.lun,
                         genericTapeBranch ? 1 : 0);
    logger->logError(
        "SCSI", kOpenLogId,
        "ScsiTarget::Drive association failed detailed information: \n========>%s<========",
        detail_.c_str());
    return RC_CMD_ERROR;
}

// The unit is driven through this handle; an adapter without a usable transfer length fails
// the open but the handle stays with the record.
ReturnCode AddressOpen::keepHandle(win::HANDLE handle) {
    target_.setDeviceHandle(handle);
    return target_.GetMaximumTransferLength() == 0 ? RC_CMD_ERROR : RC_CMD_OK;
}

ReturnCode AddressOpen::readInquiryData(win::HANDLE port, ZeroedBuffer& answer,
                                        win::DWORD& returned) {
    for (std::uint32_t size = kInquiryBufferStep; size <= kInquiryBufferLargest;
         size += kInquiryBufferStep) {
        answer = ZeroedBuffer(size);
        if (!answer.data) return RC_CMD_NO_MEMORY;
        returned = 0;
        if (win::DeviceIoControl(port, win::IOCTL_SCSI_GET_INQUIRY_DATA, nullptr, 0,
                                 answer.data.get(), size, &returned, nullptr)) {
            if (returned > size) returned = size;
            logger->logDebug(
                "SCSI", kOpenLogId,
                "ScsiTarget::openDevice IOCTL_SCSI_GET_INQUIRY_DATA passed. bufferSize %d",
                static_cast<int>(size));
            detail("ScsiTarget::openDevice IOCTL_SCSI_GET_INQUIRY_DATA passed. bufferSize: " +
                   std::to_string(size));
            return RC_CMD_OK;
        }
    }
    win::DWORD error = win::GetLastError();
    logger->logDebug(
        "SCSI", kOpenLogId,
        "ScsiTarget::openDevice IOCTL_SCSI_GET_INQUIRY_DATA failed, errno=%d (%s) buffersize:%d",
        static_cast<int>(error), zek::systemMessageText(error).c_str(),
        static_cast<int>(kInquiryBufferLargest + kInquiryBufferStep));
    return RC_CMD_ERROR;
}

ReturnCode AddressOpen::openThroughPort() {
    logger->logDebug("SCSI", kOpenLogId,
                     "ScsiTarget::openDevice standard windows driver: Name - %s WinDrvVer - %s",
                     target_.getDriverName(), target_.getTapeDrvVersion());
    detail(std::string("ScsiTarget::openDevice standard windows driver: ") +
           target_.getDriverName() + " WinDrvVer:" + target_.getTapeDrvVersion());
    std::string port = portName(address_.host);
    win::HANDLE handle = zek::openDeviceReadWrite(port.c_str());
    target_.setDriverName(port.c_str());
    if (handle == INVALID_HANDLE_VALUE) return RC_CMD_ERROR;
    detail("Open passes :" + port);

    ZeroedBuffer answer(0);
    win::DWORD returned = 0;
    ReturnCode rc = readInquiryData(handle, answer, returned);
    if (rc != RC_CMD_OK) {
        win::CloseHandle(handle);
        return rc;
    }
    zek::AdapterBusInfo info(answer.data.get(), returned);
    if (address_.bus >= info.numberOfBuses()) {
        logger->logDebug("SCSI", kOpenLogId,
                         "ScsiTarget::openDevice number of buses invalid %d<-> %d",
                         static_cast<int>(info.numberOfBuses()), address_.bus);
        win::CloseHandle(handle);
        return RC_CMD_ERROR;
    }
    const zek::InquiryRecord* unit = nullptr;
    std::vector<zek::InquiryRecord> chain = info.records(address_.bus);
    for (const zek::InquiryRecord& record : chain) {
        logger->logDebug("SCSI", kOpenLogId, "Compare %d-%d-%d", record.pathId, record.targetId,
                         record.lun);
        if (record.pathId == address_.bus && record.targetId == address_.target &&
            record.lun == address_.lun) {
            unit = &record;
            break;
        }
    }
    if (unit == nullptr || unit->peripheralByte() == 0xFF) {
        logger->logError(
            "SCSI", kOpenLogId,
            "ScsiTarget::openDevice IOCTL_SCSI_GET_INQUIRY_DATA Device not part of list");
        win::CloseHandle(handle);
        return RC_CMD_ERROR;
    }
    if (!unit->claimed) return keepHandle(handle);
    detail("ScsiTarget::openDevice Device is claimed!");
    win::CloseHandle(handle);
    return openClaimed(unit->peripheralByte());
}

// Opens a candidate and keeps it when it answers with the unit's address.
bool AddressOpen::tryCandidate(const std::string& path, bool fromDosList) {
    win::HANDLE handle = zek::openDeviceReadWrite(path.c_str());
    if (handle == INVALID_HANDLE_VALUE) return false;
    logger->logDebug("SCSI", kOpenLogId,
                     fromDosList ? "Class Driver opened %s" : " Class Driver opened %s",
                     path.c_str());
    win::SCSI_ADDRESS answer;
    if (!queryScsiAddress(handle, answer)) {
        if (fromDosList) {
            logger->logDebug("SCSI", kOpenLogId,
                             "ScsiTarget::openDevice IOCTL_SCSI_GET_ADDRESS for %s failed",
                             path.c_str());
            detail("ScsiTarget::openDevice IOCTL_SCSI_GET_ADDRESS for " + path + " failed!");
        } else {
            win::DWORD error = win::GetLastError();
            logger->logDebug("SCSI", kOpenLogId,
                             "ScsiTarget::IOCTL_SCSI_GET_ADDRESS for %s failed, errno=%d (%s)",
                             path.c_str(), static_cast<int>(error),
                             zek::systemMessageText(error).c_str());
        }
        win::CloseHandle(handle);
        return false;
    }
    if (address_ == answer) {
        logger->logDebug("SCSI", kOpenLogId, " drivername for claimed device is %s", path.c_str());
        detail("ScsiTarget::drivername for claimed device is " + path);
        match_ = handle;
        return true;
    }
    logger->logDebug(
        "SCSI", kOpenLogId,
        "ScsiTarget::openDevice Compare Scsi Address failed: Host:%d Bus:%d Target:%d Lun:%d %s",
        answer.PortNumber, answer.PathId, answer.TargetId, answer.Lun, path.c_str());
    win::CloseHandle(handle);
    return false;
}

ReturnCode AddressOpen::openClaimed(unsigned char peripheralType) {
    for (int n = 0; n < kClassDeviceCandidates; ++n) {
        std::string path = classDevicePath(peripheralType, n);
        if (path.empty()) {
            logger->logDebug("SCSI", kOpenLogId,
                             "ScsiTarget::open try to open unsupporteddevice typ:%d",
                             peripheralType);
            path = portName(address_.host);
        }
        if (tryCandidate(path, false)) return keepHandle(match_);
    }
    return openThroughDosDevices();
}

ReturnCode AddressOpen::openThroughDosDevices() {
    detail("ScsiTarget::openDevice Check DosDevices ");
    logger->logDebug("SCSI", kOpenLogId, "ScsiTarget::openDevice Check DosDevices");
    char* list = nullptr;
    int count = getDosDevices(&list);
    std::unique_ptr<char[]> owned(list);
    if (list == nullptr) {
        logger->logDebug("SCSI", kOpenLogId, "ScsiTarget::openDevice Memory allocation failed #");
        return RC_CMD_ERROR;
    }
    if (count == 0) {
        logger->logDebug("SCSI", kOpenLogId, "ScsiTarget::openDevice QueryDosDevice failed #");
        return RC_CMD_ERROR;
    }
    for (const std::string& name : zek::dosDeviceNames(list, count)) {
        if (!isClassDosName(name.c_str())) continue;
        std::string path = "\\\\.\\" + name;
        logger->logDebug("SCSI", kOpenLogId, "ScsiTarget::openDevice QueryDosDevice Checking %s",
                         path.c_str());
        if (tryCandidate(path, true)) return keepHandle(match_);
    }
    return associationFailed(false);
}

// A unit that the port's own inquiry data list is opened by its address; this branch is for
// drives that only their class device shows (a USB drive).
bool AddressOpen::servedByPort(const win::SCSI_ADDRESS& address, std::string& port) {
    port = portName(address.PortNumber);
    win::HANDLE handle = zek::openDeviceReadWrite(port.c_str());
    if (handle == INVALID_HANDLE_VALUE) return false;
    ZeroedBuffer answer(kInquiryBufferLargest);
    win::DWORD returned = 0;
    bool listed = false;
    if (answer.data && win::DeviceIoControl(handle, win::IOCTL_SCSI_GET_INQUIRY_DATA, nullptr, 0,
                                            answer.data.get(), answer.size, &returned, nullptr)) {
        zek::AdapterBusInfo info(answer.data.get(),
                                 returned < answer.size ? returned : answer.size);
        for (const zek::InquiryRecord& record : info.records(address.PathId))
            listed =
                listed || (record.pathId == address.PathId && record.targetId == address.TargetId &&
                           record.lun == address.Lun && record.peripheralByte() != 0xFF);
    }
    win::CloseHandle(handle);
    return listed;
}

ReturnCode AddressOpen::openGenericTapeDevice() {
    if (name_ == nullptr) return associationFailed(true);
    win::HANDLE handle = zek::openDeviceReadWrite(name_);
    if (handle == INVALID_HANDLE_VALUE) {
        win::DWORD error = win::GetLastError();
        detail(std::string("ScsiTarget::openDevice open of ") + name_ +
               " failed, errno=" + std::to_string(error));
        return associationFailed(true);
    }
    detail(std::string("Open passes :") + name_);
    win::SCSI_ADDRESS address;
    bool addressed = queryScsiAddress(handle, address);
    std::string port;
    if (addressed && servedByPort(address, port)) {
        logger->logDebug("SCSI", kOpenLogId, "ScsiTarget::openDevice %s is opened through %s",
                         name_, port.c_str());
        win::CloseHandle(handle);
        return RC_CMD_ERROR;
    }
    // Host adapter FEh with a set target id brings a later openDevice() back to this branch.
    target_.setHostAdapterId(kGenericTapeHost);
    target_.setBusNumber(addressed ? address.PathId : 0);
    target_.setTargetId(addressed ? address.TargetId : 0);
    target_.setLun(addressed ? address.Lun : 0);
    target_.setDriverName(name_);
    target_.setDeviceHandle(handle);
    target_.GetMaximumTransferLength();
    return RC_CMD_OK;
}

bool allUnset(unsigned char host, unsigned long long target, unsigned char bus,
              unsigned long long lun) {
    return host == ScsiTarget::kUnsetHostAdapter && target == ScsiTarget::kUnsetTargetOrLun &&
           bus == ScsiTarget::kUnsetBus && lun == ScsiTarget::kUnsetTargetOrLun;
}

std::string addressText(unsigned char host, unsigned long long target, unsigned char bus,
                        unsigned long long lun, const char* name) {
    std::string text = "H" + std::to_string(host) + "-B" + std::to_string(bus) + "-T" +
                       std::to_string(static_cast<std::uint32_t>(target)) + "-L" +
                       std::to_string(lun);
    if (name != nullptr) text += std::string(" ") + name;
    return text;
}

}  // namespace

ReturnCode ScsiTarget::openDevice(unsigned char host, unsigned long long target, unsigned char bus,
                                  unsigned long long lun, const char* name, unsigned int mode) {
    std::string address = addressText(host, target, bus, lun, name);
    logger->logInfo("SCSI", 0, "Before ScsiTarget::openDevice %s", address.c_str());
    ReturnCode rc = openDeviceNoInq(host, target, bus, lun, name, mode);
    if (rc == RC_CMD_OK) {
        rc = retrieveInitialInquiryData();
        setDeviceSpecialFile(address.c_str());
        logger->logInfo("SCSI", 0, "Set timeout for model: %s", getModelName());
        setTimeoutValuesForModel();
    }
    logger->logInfo("SCSI", 0, "After ScsiTarget::openDevice %s rc:%d", address.c_str(),
                    static_cast<int>(rc));
    return rc;
}

ReturnCode ScsiTarget::openDeviceNoInq(unsigned char host, unsigned long long target,
                                       unsigned char bus, unsigned long long lun, const char* name,
                                       unsigned int) {
    ScsiAddress address{host, bus, static_cast<unsigned char>(target),
                        static_cast<unsigned char>(lun)};
    bool genericTapeBranch = (allUnset(host, target, bus, lun) && name != nullptr) ||
                             (target != kUnsetTargetOrLun && host == kGenericTapeHost);
    hostAdapterId_ = host;
    targetId_ = address.target;
    lun_ = address.lun;
    busNumber_ = bus;
    tapeDrvVersion_ = "WinDefault";
    deviceHandle_ = INVALID_HANDLE_VALUE;
    return AddressOpen(*this, address, name).run(genericTapeBranch);
}

ReturnCode ScsiTarget::openDevice() {
    if (hostAdapterId_ == kUnsetHostAdapter || targetId_ == kUnsetTargetOrLun ||
        lun_ == kUnsetTargetOrLun || busNumber_ == kUnsetBus)
        return RC_CMD_NO_DEVICE_ADDRESS;
    if (isOpened()) return RC_CMD_OK;
    std::string name = driverName_;
    return openDevice(hostAdapterId_, targetId_, busNumber_, lun_, name.c_str(), 1);
}

int getDosDevices(char** buffer) {
    constexpr std::int64_t kInitialSize = 65535;
    constexpr std::int64_t kSizeStep = 4096;
    constexpr int kAttempts = 20;
    logger->logDebug("SCSI", kOpenLogId, "getDosDevices");
    std::int64_t size = kInitialSize;
    win::DWORD count = 0;
    for (int attempt = 0; attempt < kAttempts && count == 0; ++attempt) {
        delete[] * buffer;
        *buffer = new (std::nothrow) char[size]();
        if (*buffer == nullptr) {
            logger->logDebug("SCSI", kOpenLogId, "getDosDevices Memory allocation failed %d",
                             static_cast<int>(size));
            return 0;
        }
        count = win::QueryDosDeviceA(nullptr, *buffer, static_cast<win::DWORD>(size));
        if (count != 0) break;
        win::DWORD error = win::GetLastError();
        logger->logDebug("SCSI", kOpenLogId, "QueryDosDevice failed size:%d, errno=%d (%s)",
                         static_cast<int>(size), static_cast<int>(error),
                         zek::systemMessageText(error).c_str());
        size += error == ERROR_INSUFFICIENT_BUFFER ? kSizeStep : -kSizeStep;
        if (size <= 0) break;
    }
    logger->logInfo("SCSI", kOpenLogId, "getDosDevices size:%ld", static_cast<long>(count));
    return static_cast<int>(count);
}
