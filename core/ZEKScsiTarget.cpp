#include "core/ZEKScsiTarget.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <typeinfo>

#include "core/Logger.h"
#include "core/ScsiCmdRequestSense.h"
#include "core/TypeName.h"
#include "core/WinText.h"
#include "core/ZEKChangerCmdRequestSense.h"
#include "core/ZEKScsiCmdRequestSense.h"
#include "platform/scsi.h"
#include "platform/zekdriver.h"

namespace {

struct OpenAccess {
    unsigned int mode;
    win::DWORD access;
    win::DWORD sharing;
    const char* logText;
};

constexpr OpenAccess kOpenAccess[] = {
    {2, GENERIC_READ, FILE_SHARE_READ,
     "ZEKScsiTarget::openDevice - device will be opened in READONLY mode"},
    {3, GENERIC_WRITE, FILE_SHARE_WRITE,
     "ZEKScsiTarget::openDevice - device will be opened in WRITEONLY mode"},
    {1, GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
     "ZEKScsiTarget::openDevice - device will be opened in READ_WRITE mode"},
};
constexpr OpenAccess kInvalidModeAccess = {0, GENERIC_READ, FILE_SHARE_READ,
                                           "ZEKScsiTarget::openDevice - no valid mode was "
                                           "selected-device will be opened in READONLY mode"};

const OpenAccess& accessFor(unsigned int mode) {
    for (const OpenAccess& entry : kOpenAccess)
        if (entry.mode == mode) return entry;
    return kInvalidModeAccess;
}

bool namesTapeDevice(std::string path) {
    std::transform(path.begin(), path.end(), path.begin(), [](unsigned char c) {
        return c >= 'a' && c <= 'z' ? char(c - 'a' + 'A') : char(c);
    });
    return path.find("TAPE") != std::string::npos;
}

// Copies up to `length` sense bytes from a command's data buffer into another's sense buffer.
void copySense(ScsiCommand& target, const ScsiCommand& source, std::uint32_t length) {
    std::uint32_t count = std::min({length, source.getIoDataLength(), target.getSenseDataLength()});
    if (count != 0) std::memcpy(target.getSenseData(), source.getIoData(), count);
}

double secondsBetween(win::time64 started, win::time64 finished) {
    return static_cast<double>(finished - started);
}

// The command's class name for a line of `level`, empty when the logger stops that line:
// undoing the mangling costs more than the rest of the road a driver command takes.
std::string nameForLine(const ZEKScsiCommand& cmd, logLevels level) {
    return logger->writes(level) ? zek::readableTypeName(typeid(cmd)) : std::string();
}

}  // namespace

ZEKScsiTarget::ZEKScsiTarget() {
    openMode_ = 1;
}

ZEKScsiTarget::ZEKScsiTarget(const ZEKScsiTarget& other)
    : ScsiTarget(other), instanceNumber_(other.instanceNumber_) {}

ZEKScsiTarget::~ZEKScsiTarget() = default;

ReturnCode ZEKScsiTarget::openDevice() {
    if (driverName_.empty()) return RC_CMD_NO_DEVICE_ADDRESS;
    if (isOpened()) return RC_CMD_OK;
    std::string path = driverName_;
    logger->logInfo("SCSI", 0, "Before ZEKScsiTarget::openDevice %s", path.c_str());
    ReturnCode result = openDevice(path.data(), openMode_);
    logger->logInfo("SCSI", 0, "After ZEKScsiTarget::openDevice %s", path.c_str());
    return result;
}

ReturnCode ZEKScsiTarget::openDevice(char* path, unsigned int mode) {
    if (path == nullptr) return RC_CMD_NO_DEVICE_ADDRESS;
    ReturnCode result = openDeviceNoInq(path, mode);
    if (result != RC_CMD_OK) return result;
    setDeviceSpecialFile(path);
    logger->logDebug("SCSI", 0, "Set ZEK Driver name special: %s", path);
    result = retrieveInitialInquiryData();
    logger->logInfo("SCSI", 0, "Set timeout for model: %s", getModelName());
    setTimeoutValuesForModel();
    return result;
}

ReturnCode ZEKScsiTarget::openDeviceNoInq(unsigned char, unsigned long long, unsigned char,
                                          unsigned long long, char* path, unsigned int mode) {
    if (path == nullptr) return RC_CMD_NO_DEVICE_ADDRESS;
    return openDeviceNoInq(path, mode);
}

bool ZEKScsiTarget::queryDriverVersion(void* handle) {
    char version[win::ZEK_DRIVER_VERSION_SIZE + 1] = {};
    win::DWORD returned = 0;
    const char* format = "ZEK Tape driver version %s";
    if (!win::DeviceIoControl(handle, win::IOCTL_QUERY_DRIVER_VERSION, nullptr, 0, version,
                              win::ZEK_DRIVER_VERSION_SIZE, &returned, nullptr)) {
        format = "ZEK Changer driver version %s";
        if (!win::DeviceIoControl(handle, win::IOCTL_QUERY_DRIVER_VERSION_CHANGER, nullptr, 0,
                                  version, win::ZEK_DRIVER_VERSION_SIZE, &returned, nullptr))
            return false;
    }
    logger->logDebug("SCSI", 5, format, version);
    tapeDrvVersion_ = version;
    return true;
}

ReturnCode ZEKScsiTarget::openDeviceNoInq(char* path, unsigned int mode) {
    if (path == nullptr) return RC_CMD_NO_DEVICE_ADDRESS;
    setDriverName(path);
    deviceHandle_ = INVALID_HANDLE_VALUE;
    openMode_ = mode;

    const OpenAccess& access = accessFor(mode);
    logger->logDebug("SCSI", 5, "%s", access.logText);
    win::HANDLE handle = win::CreateFileA(path, access.access, access.sharing, nullptr,
                                          OPEN_EXISTING, FILE_FLAG_WRITE_THROUGH, nullptr);
    if (handle == INVALID_HANDLE_VALUE) return RC_CMD_ERROR;
    logger->logDebug("SCSI", 5, "ZEKScsiTarget::openDevice Class Driver opened %s", path);

    if (!queryDriverVersion(handle)) {
        win::DWORD error = win::GetLastError();
        logger->logDebug("SCSI", 5, "Obtain version failed, errno %d (%s)", static_cast<int>(error),
                         zek::systemMessageText(error).c_str());
        logger->logDebug("SCSI", 5, "Driver for Tape/Changer is not an ZEK one");
        tapeDrvVersion_ = "NA";
        win::CloseHandle(handle);
        queryHostAdapterInformation();
        return RC_CMD_ERROR;
    }
    deviceHandle_ = handle;
    if (getDevicePath() != RC_CMD_OK) {
        queryHostAdapterInformation();
        return RC_CMD_ERROR;
    }
    if (GetMaximumTransferLength() == 0) return RC_CMD_ERROR;
    queryHostAdapterInformation();
    return RC_CMD_OK;
}

ReturnCode ZEKScsiTarget::getDevicePath() {
    win::SCSI_ADDRESS address{};
    address.Length = sizeof address;
    win::DWORD returned = 0;
    if (!win::DeviceIoControl(deviceHandle_, win::IOCTL_SCSI_GET_ADDRESS, &address, sizeof address,
                              &address, sizeof address, &returned, nullptr)) {
        win::DWORD error = win::GetLastError();
        logger->logDebug("SCSI", 5, "ZEKScsiTarget::getDevicePath failed, errno %d (%s)",
                         static_cast<int>(error), zek::systemMessageText(error).c_str());
        return RC_CMD_ERROR;
    }
    hostAdapterId_ = address.PortNumber;
    busNumber_ = address.PathId;
    targetId_ = address.TargetId;
    lun_ = address.Lun;
    logger->logDebug("SCSI", 5, "ZEKScsiTarget::getDevicePath OK!! ");
    return RC_CMD_OK;
}

ReturnCode ZEKScsiTarget::scsiExecCDB(GenericScsiCommand& cmd) {
    cmd.clearSenseData();
    cmd.clearStatusData();
    unsigned opcode = cmd.getCmdCode() & 0xFF;
    if (!isOpened()) {
        logger->logError("SCSI", 19,
                         "ZEKScsiTarget::scsiExecCDB, invalid device handle on cmd %2.2Xh", opcode);
        cmd.setExecutionStatus(RC_CMD_INVALID_HANDLE);
        return RC_CMD_INVALID_HANDLE;
    }
    std::uint32_t opcodeTimeout = getTimeoutForOpcode(static_cast<unsigned char>(opcode));
    if (opcodeTimeout != 0) cmd.setTimeOut(opcodeTimeout);

    ReturnCode result = RC_CMD_NOT_SUPPORTED;
    std::unique_ptr<ZEKScsiCommand> twin(cmd.createZEKCommand());
    if (!twin) {
        logger->logError("SCSI", 19,
                         "ZEKScsiTarget::scsiExecCDB, Could not create ZEKCommand for cmd %2.2Xh",
                         opcode);
    } else {
        win::time64 started = win::_time64(nullptr);
        result = twin->doOperation(deviceHandle_);
        win::DWORD error = win::GetLastError();
        win::time64 finished = win::_time64(nullptr);
        // Destroying the twin hands its status fields back to the command.
        twin.reset();
        if (result != RC_CMD_OK && result != RC_CMD_NOT_SUPPORTED)
            cmd.setAdditionalFailureCode(error);

        double elapsed = secondsBetween(started, finished);
        if (elapsed > static_cast<double>(cmd.getTimeOut()) ||
            cmd.getAdditionalFailureCode() == ERROR_SEM_TIMEOUT) {
            logger->logError("SCSI", 19,
                             "ZEKScsiTarget::scsiExecCDB, TIMEOUT on cmd %2.2Xh, difftime %d "
                             "(sec), cmd timeout %d",
                             opcode, static_cast<int>(static_cast<long long>(elapsed) % 65536),
                             static_cast<int>(cmd.getTimeOut() % 65536));
            cmd.setTimeoutOccured(true);
            cmd.setHostStatus(5);
            result = RC_CMD_ERROR;
            fetchDriverSense(cmd, opcode);
        } else if (result == RC_CMD_NOT_SUPPORTED) {
            result = ScsiTarget::scsiExecCDB(cmd);
            logger->logDebug("SCSI", 19,
                             "ZEKScsiTarget::scsiExecCDB, Used generic pass-through, cmd %.2Xh",
                             opcode);
        } else if (result != RC_CMD_OK) {
            fetchDriverSense(cmd, opcode);
        } else if (cmd.getDataDirection() == DATA_DIRECTION_IN) {
            // A twin answers into the whole (zeroed) data buffer: callers that bound their
            // parsing by the transferred length read the twin's answer as they read a device's.
            transferredDataLength_ = cmd.getIoDataLength();
        }
    }
    if (result != RC_CMD_OK && cmd.getAdditionalFailureCode() == 0) {
        cmd.setAdditionalFailureCode(ERROR_IO_DEVICE);
        logger->logDebug("SCSI", 19, "patched errno to EIO");
    }
    cmd.setExecutionStatus(result);
    return result;
}

// Sense data of a failed driver command: from the driver (tape or changer flavour by the
// path), or from a generic REQUEST SENSE when the driver has none. The result stays as it is.
void ZEKScsiTarget::fetchDriverSense(GenericScsiCommand& cmd, unsigned opcode) {
    win::DWORD error = win::GetLastError();
    logger->logDebug("SCSI", 19, "ZEKScsiTarget::scsiExecCDB failed for cmd %2.2Xh, errno: %d (%s)",
                     opcode, static_cast<int>(error), zek::systemMessageText(error).c_str());
    std::uint32_t senseLength = cmd.getSenseDataLength();
    std::unique_ptr<ZEKScsiCommand> driverSense;
    if (namesTapeDevice(driverName_))
        driverSense = std::make_unique<ZEKScsiCmdRequestSense>(senseLength);
    else
        driverSense = std::make_unique<ZEKChangerCmdRequestSense>(senseLength);
    ReturnCode result = driverSense->doOperation(deviceHandle_);
    if (result == RC_CMD_OK) {
        copySense(cmd, *driverSense, senseLength);
    } else if (result == RC_CMD_NOT_SUPPORTED) {
        ScsiCmdRequestSense generic(static_cast<unsigned char>(senseLength));
        if (ScsiTarget::scsiExecCDB(generic) == RC_CMD_OK) {
            copySense(cmd, generic, senseLength);
            logger->logDebug("SCSI", 19,
                             "ZEKScsiTarget::scsiExecCDB used generic RequestSense for cmd %2.2Xh",
                             opcode);
        } else {
            error = win::GetLastError();
            logger->logError("SCSI", 19,
                             "ZEKScsiTarget::scsiExecCDB generic RequestSense failed for cmd "
                             "%2.2Xh, errno: %d (%s)",
                             opcode, static_cast<int>(error),
                             zek::systemMessageText(error).c_str());
        }
    } else {
        error = win::GetLastError();
        logger->logDebug(
            "SCSI", 19,
            "ZEKScsiTarget::scsiExecCDB RequestSense failed for cmd %2.2Xh, errno: %d (%s)", opcode,
            static_cast<int>(error), zek::systemMessageText(error).c_str());
    }
}

ReturnCode ZEKScsiTarget::scsiExecCmd(ZEKScsiCommand& cmd) {
    cmd.clearSenseData();
    cmd.clearStatusData();
    if (!isOpened()) {
        logger->logError("SCSI", 19,
                         "ZEKScsiTarget::scsiExecCmd, invalid device handle on cmd %2.2Xh",
                         cmd.getCmdCode() & 0xFF);
        cmd.setExecutionStatus(RC_CMD_INVALID_HANDLE);
        return RC_CMD_INVALID_HANDLE;
    }
    win::time64 started = win::_time64(nullptr);
    ReturnCode result = cmd.doOperation(deviceHandle_);
    win::time64 finished = win::_time64(nullptr);
    if (result != RC_CMD_OK && result != RC_CMD_NOT_SUPPORTED)
        cmd.setAdditionalFailureCode(win::GetLastError());

    double elapsed = secondsBetween(started, finished);
    if (elapsed > static_cast<double>(cmd.getTimeOut())) {
        logger->logError("SCSI", 19,
                         "ZEKScsiTarget::scsiExecCmd, TIMEOUT on cmd %s, difftime %.2lf (sec)",
                         nameForLine(cmd, LOG_LEVEL_ERROR).c_str(), elapsed);
        cmd.setTimeoutOccured(true);
        cmd.setHostStatus(5);
        cmd.setExecutionStatus(RC_CMD_ERROR);
    } else {
        cmd.setExecutionStatus(result);
        if (result == RC_CMD_NOT_SUPPORTED) {
            logger->logDebug("SCSI", 19, "ZEKScsiTarget::scsiExecCmd, cmd %s is not supported",
                             nameForLine(cmd, LOG_LEVEL_DEBUG).c_str());
            return RC_CMD_NOT_SUPPORTED;
        }
        if (result == RC_CMD_OK) return RC_CMD_OK;
    }

    win::DWORD error = win::GetLastError();
    logger->logDebug("SCSI", 19, "ZEKScsiTarget::scsiExecCmd failed for ZEK cmd %s, errno %d - %s",
                     nameForLine(cmd, LOG_LEVEL_DEBUG).c_str(), static_cast<int>(error),
                     zek::systemMessageText(error).c_str());
    std::uint32_t senseLength = cmd.getSenseDataLength();
    ZEKScsiCmdRequestSense driverSense(senseLength);
    if (driverSense.doOperation(deviceHandle_) == RC_CMD_OK) {
        copySense(cmd, driverSense, senseLength);
        if (cmd.isSenseDataValid())
            logger->logDebug(
                "SCSI", 19,
                "ZEKScsiTarget::scsiExecCmd failed for ZEK cmd, SK/ASC/ASCQ %2.2Xh-%2.2Xh-%2.2Xh",
                cmd.getSenseKey(), cmd.getASC(), cmd.getASCQ());
    } else {
        error = win::GetLastError();
        logger->logDebug(
            "SCSI", 19,
            "ZEKScsiTarget::scsiExecCmd, request sense failed for ZEK cmd %s, errno %d - %s",
            nameForLine(cmd, LOG_LEVEL_DEBUG).c_str(), static_cast<int>(error),
            zek::systemMessageText(error).c_str());
    }
    return cmd.getExecutionStatus();
}
