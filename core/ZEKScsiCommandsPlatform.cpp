// The Windows back end of the driver commands: the maker's driver control codes.
#include <algorithm>

#include "core/Logger.h"
#include "core/ZEKChangerCmdRequestSense.h"
#include "core/ZEKScsiCmdRequestSense.h"
#include "platform/zekdriver.h"

namespace {

// Sends a REQUEST SENSE control code into a zeroed record; false when the driver refused.
bool requestDriverSense(void* handle, win::DWORD code, win::ZEK_REQUEST_SENSE_DATA& record,
                        win::DWORD& returned) {
    record = win::ZEK_REQUEST_SENSE_DATA{};
    returned = 0;
    return win::DeviceIoControl(handle, code, nullptr, 0, &record, sizeof record, &returned,
                                nullptr) != 0;
}

bool hasValidSense(const win::ZEK_REQUEST_SENSE_DATA& record) {
    return record.ValidLength != 0 && (record.SenseData[0] & 0x7F) != 0;
}

std::uint32_t validSenseLength(const win::ZEK_REQUEST_SENSE_DATA& record) {
    return std::min<std::uint32_t>(record.ValidLength, win::ZEK_SENSE_DATA_SIZE);
}

}  // namespace

ReturnCode ZEKScsiCmdRequestSense::doOperation(void* handle) {
    win::ZEK_REQUEST_SENSE_DATA record;
    win::DWORD returned = 0;
    if (!requestDriverSense(handle, win::IOCTL_REQUEST_SENSE, record, returned))
        return RC_CMD_NOT_SUPPORTED;
    if (record.ValidLength == 0) {
        logger->logDebug("SCSI", 19, "ZEKScsiCmdRequestSense, sense data length 0");
        return RC_CMD_NOT_SUPPORTED;
    }
    if (!hasValidSense(record)) {
        logger->logDebug("SCSI", 19, "ZEKScsiCmdRequestSense, sense data invalid");
        return RC_CMD_NOT_SUPPORTED;
    }
    copyIoData(record.SenseData, validSenseLength(record));
    return RC_CMD_OK;
}

ReturnCode ZEKChangerCmdRequestSense::doOperation(void* handle) {
    win::ZEK_REQUEST_SENSE_DATA record;
    win::DWORD returned = 0;
    if (!requestDriverSense(handle, win::IOCTL_REQUEST_SENSE_CHANGER, record, returned))
        return RC_CMD_NOT_SUPPORTED;
    logger->logDebug("SCSI", 19, "ZEKScsiCmdRequestSense  changer path passed bytes returned %ld",
                     static_cast<long>(returned));
    logger->logBinary("SCSI", 19, "Sense Data", reinterpret_cast<const char*>(record.SenseData),
                      win::ZEK_SENSE_DATA_SIZE);
    if (!hasValidSense(record)) return RC_CMD_NOT_SUPPORTED;
    copyIoData(record.SenseData, validSenseLength(record));
    return RC_CMD_OK;
}
