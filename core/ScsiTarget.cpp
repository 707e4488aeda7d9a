#include "core/ScsiTarget.h"

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <tuple>

#include "core/Logger.h"
#include "platform/scsi.h"

namespace {

win::UCHAR passThroughDirection(ScsiDataDirection direction) {
    switch (direction) {
        case DATA_DIRECTION_IN:
            return win::SCSI_IOCTL_DATA_IN;
        case DATA_DIRECTION_OUT:
            return win::SCSI_IOCTL_DATA_OUT;
        default:
            return win::SCSI_IOCTL_DATA_UNSPECIFIED;
    }
}

bool isKnownDirection(ScsiDataDirection direction) {
    return direction == DATA_DIRECTION_NONE || direction == DATA_DIRECTION_IN ||
           direction == DATA_DIRECTION_OUT;
}

constexpr std::uint32_t kPageSize = 4096;
constexpr std::uint32_t kPassThroughExtraSeconds = 3;

// The value of the leading decimal digits of a text (0 when it starts with none), held at the
// largest 32-bit value, so that a long text reads the same on every platform.
std::uint32_t leadingDecimal(const char* text) {
    std::uint64_t value = 0;
    for (; *text >= '0' && *text <= '9'; ++text) {
        value = value * 10 + std::uint64_t(*text - '0');
        if (value > UINT32_MAX) return UINT32_MAX;
    }
    return static_cast<std::uint32_t>(value);
}

constexpr char kTimeoutKeyPrefix[] = "TIMEOUT_0x";
constexpr std::size_t kTimeoutKeyPrefixLength = sizeof kTimeoutKeyPrefix - 1;

// The value of an upper-case hexadecimal digit, or -1.
int upperHexDigit(char digit) {
    if (digit >= '0' && digit <= '9') return digit - '0';
    if (digit >= 'A' && digit <= 'F') return digit - 'A' + 10;
    return -1;
}

// The opcode of a time-out key ("TIMEOUT_0x" and two upper-case hexadecimal digits, the key
// getTimeoutForOpcode looks for), or -1 for any other key.
int timeoutKeyOpcode(const char* key) {
    if (std::strncmp(key, kTimeoutKeyPrefix, kTimeoutKeyPrefixLength) != 0) return -1;
    const char* digits = key + kTimeoutKeyPrefixLength;
    if (digits[0] == '\0' || digits[1] == '\0' || digits[2] != '\0') return -1;
    int high = upperHexDigit(digits[0]), low = upperHexDigit(digits[1]);
    return high < 0 || low < 0 ? -1 : high * 16 + low;
}

// Zeroes the request in 64-byte pieces: compilers write those with vector stores, while the
// whole block becomes a string instruction whose start-up costs a noticeable part of a
// command's own time.
void zeroRequest(win::SCSI_PASS_THROUGH_DIRECT_WITH_SENSE& request) {
    static_assert(sizeof request % 64 == 0);
    auto* bytes = reinterpret_cast<unsigned char*>(&request);
    for (std::size_t offset = 0; offset < sizeof request; offset += 64)
        std::memset(bytes + offset, 0, 64);
}

// The CDB into the pass-through block: the standard lengths with a fixed length each, which
// compilers copy inline instead of calling memcpy for a handful of bytes.
void copyCdb(unsigned char* block, const unsigned char* cdb, unsigned char length) {
    switch (length) {
        case CDB_LENGTH_6:
            std::memcpy(block, cdb, CDB_LENGTH_6);
            break;
        case CDB_LENGTH_10:
            std::memcpy(block, cdb, CDB_LENGTH_10);
            break;
        case CDB_LENGTH_12:
            std::memcpy(block, cdb, CDB_LENGTH_12);
            break;
        case CDB_LENGTH_16:
            std::memcpy(block, cdb, CDB_LENGTH_16);
            break;
        default:
            std::memcpy(block, cdb, length);
    }
}

// The sense bytes of the pass-through block into the command's sense buffer, and zeros past
// them. The usual 32-byte buffer is copied with a fixed length, which compilers do inline.
void copySenseData(GenericScsiCommand& cmd, const unsigned char* senseArea, std::uint32_t length) {
    constexpr std::uint32_t kUsualSenseLength = 32;
    unsigned char* sense = cmd.getSenseData();
    if (length == kUsualSenseLength)
        std::memcpy(sense, senseArea, kUsualSenseLength);
    else if (length != 0)
        std::memcpy(sense, senseArea, length);
    if (cmd.getSenseDataLength() > length)
        std::memset(sense + length, 0, cmd.getSenseDataLength() - length);
}

// A command refused before it reaches the device: no sense data, and the refusal as its status.
ReturnCode refuse(GenericScsiCommand& cmd, ReturnCode status) {
    cmd.clearSenseData();
    cmd.setExecutionStatus(status);
    return status;
}

// The time-out Windows gets: the command's plus a margin, held at the largest value instead
// of wrapping round to a few seconds.
std::uint32_t passThroughTimeout(std::uint32_t seconds) {
    return seconds > UINT32_MAX - kPassThroughExtraSeconds ? UINT32_MAX
                                                           : seconds + kPassThroughExtraSeconds;
}

}  // namespace

ScsiTarget::ScsiTarget() : deviceHandle_(INVALID_HANDLE_VALUE) {}

ScsiTarget::ScsiTarget(const ScsiTarget& other) : deviceHandle_(other.deviceHandle_) {
    copyRecordFrom(other);
    openMode_ = other.openMode_;
}

ScsiTarget& ScsiTarget::operator=(const ScsiTarget& other) {
    if (this != &other) copyRecordFrom(other);
    return *this;
}

ScsiTarget::~ScsiTarget() = default;

void ScsiTarget::copyRecordFrom(const ScsiTarget& other) {
    deviceHandle_ = other.deviceHandle_;
    modelName_ = other.modelName_;
    vendorName_ = other.vendorName_;
    firmwareVersion_ = other.firmwareVersion_;
    serialNumber_ = other.serialNumber_;
    deviceSpecialFile_ = other.deviceSpecialFile_;
    driverName_ = other.driverName_;
    tapeDrvVersion_ = other.tapeDrvVersion_;
    interfaceType_ = other.interfaceType_;
    deviceType_ = other.deviceType_;
    hostAdapterId_ = other.hostAdapterId_;
    targetId_ = other.targetId_;
    lun_ = other.lun_;
    busNumber_ = other.busNumber_;
    busyBit_ = other.busyBit_;
    lengthTargetId_ = other.lengthTargetId_;
    lengthLun_ = other.lengthLun_;
    inquiryByte6_ = other.inquiryByte6_;
    inquiryByte7_ = other.inquiryByte7_;
    inquiryDataValid_ = other.inquiryDataValid_;
    properties_ = other.properties_;
    opcodeTimeouts_ = other.opcodeTimeouts_;
}

bool ScsiTarget::operator==(const ScsiTarget& other) const {
    return deviceType_ == other.deviceType_ && modelName_ == other.modelName_ &&
           vendorName_ == other.vendorName_ && firmwareVersion_ == other.firmwareVersion_ &&
           driverName_ == other.driverName_ && tapeDrvVersion_ == other.tapeDrvVersion_ &&
           serialNumber_ == other.serialNumber_ && deviceSpecialFile_ == other.deviceSpecialFile_ &&
           hostAdapterId_ == other.hostAdapterId_ && targetId_ == other.targetId_ &&
           lun_ == other.lun_ && busNumber_ == other.busNumber_ &&
           inquiryDataValid_ == other.inquiryDataValid_ &&
           lengthTargetId_ == other.lengthTargetId_ && lengthLun_ == other.lengthLun_ &&
           inquiryByte6_ == other.inquiryByte6_ && inquiryByte7_ == other.inquiryByte7_ &&
           interfaceType_ == other.interfaceType_;
}

bool ScsiTarget::operator<(const ScsiTarget& other) const {
    return std::tie(hostAdapterId_, targetId_, lun_, busNumber_) <
           std::tie(other.hostAdapterId_, other.targetId_, other.lun_, other.busNumber_);
}

bool ScsiTarget::isOpened() const {
    return deviceHandle_ != INVALID_HANDLE_VALUE;
}

int ScsiTarget::setDeviceHandle(void* handle) {
    deviceHandle_ = handle;
    return 0;
}

#define ZEK_STRING_SETTER(setter, field)        \
    int ScsiTarget::setter(const char* value) { \
        field = value == nullptr ? "" : value;  \
        return 0;                               \
    }
ZEK_STRING_SETTER(setModelName, modelName_)
ZEK_STRING_SETTER(setVendorName, vendorName_)
ZEK_STRING_SETTER(setFirmwareVersion, firmwareVersion_)
ZEK_STRING_SETTER(setSerialNumber, serialNumber_)
ZEK_STRING_SETTER(setDeviceSpecialFile, deviceSpecialFile_)
ZEK_STRING_SETTER(setDriverName, driverName_)
ZEK_STRING_SETTER(setTapeDrvVersion, tapeDrvVersion_)
ZEK_STRING_SETTER(setInterfaceType, interfaceType_)
#undef ZEK_STRING_SETTER

#define ZEK_VALUE_SETTER(setter, type, field) \
    int ScsiTarget::setter(type value) {      \
        field = value;                        \
        return 0;                             \
    }
ZEK_VALUE_SETTER(setDeviceTyp, unsigned char, deviceType_)
ZEK_VALUE_SETTER(setHostAdapterId, unsigned char, hostAdapterId_)
ZEK_VALUE_SETTER(setTargetId, unsigned long long, targetId_)
ZEK_VALUE_SETTER(setLun, unsigned long long, lun_)
ZEK_VALUE_SETTER(setBusNumber, unsigned char, busNumber_)
ZEK_VALUE_SETTER(setBusyBit, unsigned char, busyBit_)
ZEK_VALUE_SETTER(setLengthTargetId, unsigned char, lengthTargetId_)
ZEK_VALUE_SETTER(setLengthLun, unsigned char, lengthLun_)
ZEK_VALUE_SETTER(setDeviceOpenMode, unsigned int, openMode_)
#undef ZEK_VALUE_SETTER

const char* ScsiTarget::getProperty(const char* key) {
    auto entry = properties_.find(key);
    return entry == properties_.end() ? nullptr : entry->second.c_str();
}

void ScsiTarget::setProperty(const char* key, char* value) {
    std::string& stored = properties_[key];
    stored = value == nullptr ? "" : value;
    int opcode = timeoutKeyOpcode(key);
    if (opcode >= 0) opcodeTimeouts_[std::size_t(opcode)] = leadingDecimal(stored.c_str());
}

std::uint32_t ScsiTarget::getTimeoutForOpcode(unsigned char opcode) {
    return opcodeTimeouts_[opcode];
}

ReturnCode ScsiTarget::scsiExecCDB(GenericScsiCommand& cmd) {
    win::SCSI_PASS_THROUGH_DIRECT_WITH_SENSE request;
    zeroRequest(request);
    // The sense data are cleared where the command is refused; a command that runs gets them
    // from the pass-through block instead.
    cmd.clearStatusData();
    unsigned opcode = cmd.getCmdCode() & 0xFF;
    if (!isOpened()) {
        logger->logError("SCSI", 19, "ScsiTarget::scsiExecCDB, invalid device handle on cmd %2.2Xh",
                         static_cast<unsigned>(cmd.getCmdCode()));
        return refuse(cmd, RC_CMD_INVALID_HANDLE);
    }
    std::uint32_t opcodeTimeout = getTimeoutForOpcode(static_cast<unsigned char>(opcode));
    if (opcodeTimeout != 0) cmd.setTimeOut(opcodeTimeout);

    if (cmd.getCdbLength() == 0 || cmd.getCdbLength() > sizeof request.Request.Cdb) {
        logger->logError("SCSI", 19, "ScsiTarget::scsiExecCDB illegal CDB length %d on cmd %2.2Xh",
                         cmd.getCdbLength(), opcode);
        return refuse(cmd, RC_CMD_ERROR);
    }
    if (!isKnownDirection(cmd.getDataDirection())) {
        logger->logError("SCSI", 19, "ScsiTarget::scsiExecCDB illegal Data Direction on cmd %2.2Xh",
                         opcode);
        return refuse(cmd, RC_CMD_ERROR);
    }
    std::uint32_t senseLength = cmd.getSenseDataLength();
    if (senseLength > win::PASS_THROUGH_SENSE_AREA_SIZE)
        senseLength = win::PASS_THROUGH_SENSE_AREA_SIZE;

    win::SCSI_PASS_THROUGH_DIRECT& sptd = request.Request;
    sptd.Length = sizeof(win::SCSI_PASS_THROUGH_DIRECT);
    sptd.PathId = busNumber_;
    sptd.TargetId = static_cast<win::UCHAR>(targetId_);
    sptd.Lun = static_cast<win::UCHAR>(lun_);
    sptd.CdbLength = cmd.getCdbLength();
    sptd.SenseInfoLength = static_cast<win::UCHAR>(senseLength);
    sptd.DataIn = passThroughDirection(cmd.getDataDirection());
    sptd.DataTransferLength = cmd.getIoDataLength();
    sptd.TimeOutValue = passThroughTimeout(cmd.getTimeOut());
    sptd.DataBuffer = cmd.getIoData();
    sptd.SenseInfoOffset = offsetof(win::SCSI_PASS_THROUGH_DIRECT_WITH_SENSE, SenseArea);
    copyCdb(sptd.Cdb, cmd.getCdb(), cmd.getCdbLength());
    // Bytes a device does not return read as 0, not as what an earlier run left in the buffer.
    if (cmd.getDataDirection() == DATA_DIRECTION_IN && cmd.getIoDataLength() != 0)
        std::memset(cmd.getIoData(), 0, cmd.getIoDataLength());

    win::time64 started = win::_time64(nullptr);
    win::DWORD returned = 0;
    win::BOOL succeeded =
        win::DeviceIoControl(deviceHandle_, win::IOCTL_SCSI_PASS_THROUGH_DIRECT, &request,
                             sizeof request, &request, sizeof request, &returned, nullptr);
    // A successful call leaves the thread's last error as an earlier call set it: only a failed
    // call's error belongs to this command.
    win::DWORD windowsError = succeeded ? ERROR_SUCCESS : win::GetLastError();
    win::time64 finished = win::_time64(nullptr);

    transferredDataLength_ = sptd.DataTransferLength;
    copySenseData(cmd, request.SenseArea, senseLength);

    ReturnCode result = RC_CMD_ERROR;
    if (succeeded) {
        if (sptd.ScsiStatus == 0x00)
            result = RC_CMD_OK;
        else if (sptd.ScsiStatus == 0x08)
            result = RC_CMD_DEVICE_BUSY;
    }

    double elapsed = static_cast<double>(finished - started);
    if (elapsed > static_cast<double>(cmd.getTimeOut()) || windowsError == ERROR_SEM_TIMEOUT) {
        cmd.setTimeoutOccured(true);
        cmd.setHostStatus(5);
        logger->logError(
            "SCSI", 19,
            "ScsiTarget::scsiExecCDB, TIMEOUT on cmd %2.2Xh, difftime %.2lf (sec), cmd timeout %ld",
            opcode, elapsed, static_cast<long>(cmd.getTimeOut()));
        cmd.setTargetStatus(sptd.ScsiStatus);
        cmd.setExecutionStatus(RC_CMD_ERROR);
        return RC_CMD_ERROR;
    }
    cmd.setTargetStatus(sptd.ScsiStatus);
    cmd.setExecutionStatus(result);
    if (result == RC_CMD_OK) return RC_CMD_OK;

    cmd.setAdditionalFailureCode(windowsError != 0 ? windowsError : ERROR_IO_DEVICE);
    logger->logDebug("SCSI", 19,
                     "ScsiTarget::scsiExecCDB failed, last error code: %d, cmd %2.2Xh, "
                     "TargetStatus: %2.2Xh, execStatus %d ScsiStatus %2.2Xh",
                     static_cast<int>(cmd.getAdditionalFailureCode()), opcode,
                     cmd.getTargetStatus(), static_cast<int>(cmd.getExecutionStatus()),
                     sptd.ScsiStatus);
    return result;
}

win::ULONG ScsiTarget::GetTransferredDataLength() {
    return transferredDataLength_;
}

win::ULONG ScsiTarget::GetMaximumTransferLength() {
    if (!isOpened()) return 0;
    win::STORAGE_PROPERTY_QUERY query{};
    query.PropertyId = win::StorageAdapterProperty;
    query.QueryType = win::PropertyStandardQuery;
    win::STORAGE_ADAPTER_DESCRIPTOR descriptor{};
    win::DWORD returned = 0;
    std::uint32_t physicalPages = 0;
    if (win::DeviceIoControl(deviceHandle_, IOCTL_STORAGE_QUERY_PROPERTY, &query, sizeof query,
                             &descriptor, sizeof descriptor, &returned, nullptr)) {
        maximumTransferLength_ = descriptor.MaximumTransferLength;
        physicalPages = descriptor.MaximumPhysicalPages;
        logger->logDebug("SCSI", 0,
                         "%s: Adapter Descriptor: MaximumTransferLength (%lu) MaximumPhysicalPages "
                         "(%lu) AlignmentMask (%lu)",
                         driverName_.c_str(),
                         static_cast<unsigned long>(descriptor.MaximumTransferLength),
                         static_cast<unsigned long>(descriptor.MaximumPhysicalPages),
                         static_cast<unsigned long>(descriptor.AlignmentMask));
    } else {
        win::IO_SCSI_CAPABILITIES capabilities{};
        capabilities.Length = sizeof capabilities;
        if (!win::DeviceIoControl(deviceHandle_, win::IOCTL_SCSI_GET_CAPABILITIES, &capabilities,
                                  sizeof capabilities, &capabilities, sizeof capabilities,
                                  &returned, nullptr)) {
            logger->logError("SCSI", 0, "%s: Failed ot get scsi adapter capabilities (%lu)",
                             driverName_.c_str(), static_cast<unsigned long>(win::GetLastError()));
            return 0;
        }
        maximumTransferLength_ = capabilities.MaximumTransferLength;
        physicalPages = capabilities.MaximumPhysicalPages;
        logger->logDebug("SCSI", 0,
                         "%s: Adapter Capabilities: MaximumTransferLength (%lu) "
                         "MaximumPhysicalPages (%lu) AlignmentMask (%lu)",
                         driverName_.c_str(),
                         static_cast<unsigned long>(capabilities.MaximumTransferLength),
                         static_cast<unsigned long>(capabilities.MaximumPhysicalPages),
                         static_cast<unsigned long>(capabilities.AlignmentMask));
    }
    // In 64 bits: a large page count must not wrap round to a small limit.
    std::uint64_t limit = physicalPages != 0 ? std::uint64_t(physicalPages - 1) * kPageSize : 0;
    if (maximumTransferLength_ > limit) maximumTransferLength_ = static_cast<win::ULONG>(limit);
    logger->logDebug("SCSI", 0, "%s: Adapter Capabilities: MaximumTransferLength (%lu)",
                     driverName_.c_str(), static_cast<unsigned long>(maximumTransferLength_));
    return maximumTransferLength_;
}

ReturnCode ScsiTarget::closeDevice() {
    if (isOpened()) {
        win::CloseHandle(deviceHandle_);
        deviceHandle_ = INVALID_HANDLE_VALUE;
    }
    return RC_CMD_OK;
}

ReturnCode ScsiTarget::resetDevice() {
    return RC_CMD_NOT_SUPPORTED;
}
