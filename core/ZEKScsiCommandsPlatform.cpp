// The Windows back end of the driver commands: the maker's driver control codes, and the
// Windows tape interface with ReadFile and WriteFile on the driver's handle.
#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>

#include "core/Bytes.h"
#include "core/Logger.h"
#include "core/ZEKChangerCmdRequestSense.h"
#include "core/ZEKScsiCmdRequestSense.h"
#include "core/ZEKScsiTwins.h"
#include "core/ZEKTapeDriverCommands.h"
#include "core/ZEKTapeTwins.h"
#include "platform/tape.h"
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

// A buffered request whose one record serves as input and output.
template <typename Record>
bool requestInOut(void* handle, win::DWORD code, Record& record) {
    win::DWORD returned = 0;
    return win::DeviceIoControl(handle, code, &record, sizeof record, &record, sizeof record,
                                &returned, nullptr) != 0;
}

template <typename Record>
bool requestIn(void* handle, win::DWORD code, Record& record) {
    win::DWORD returned = 0;
    return win::DeviceIoControl(handle, code, &record, sizeof record, nullptr, 0, &returned,
                                nullptr) != 0;
}

template <typename Record>
bool requestOut(void* handle, win::DWORD code, Record& record) {
    win::DWORD returned = 0;
    return win::DeviceIoControl(handle, code, nullptr, 0, &record, sizeof record, &returned,
                                nullptr) != 0;
}

ReturnCode doneOrFailed(bool done) {
    return done ? RC_CMD_OK : RC_CMD_ERROR;
}

ReturnCode tapeResult(win::DWORD answer) {
    return answer == win::NO_ERROR_ ? RC_CMD_OK : RC_CMD_ERROR;
}

win::BOOL immediateBit(const unsigned char* cdb) {
    return (cdb[1] & 0x01) != 0;
}

// The smaller of `available` and `limit`, 0 when either is negative.
std::uint32_t boundedCount(long long available, long long limit) {
    long long count = std::min(available, limit);
    return count > 0 ? static_cast<std::uint32_t>(count) : 0;
}

void logDataBuffer(const char* title, const ScsiCommand& command) {
    logger->logBinary("SCSI", 19, title, reinterpret_cast<const char*>(command.getIoData()),
                      command.getIoDataLength());
}

// Zeroes the data buffer and writes `count` bytes at `offset`, as far as the buffer holds them.
void fillDataBuffer(ScsiCommand& command, std::uint32_t offset, const unsigned char* source,
                    std::uint32_t count) {
    std::uint32_t length = command.getIoDataLength();
    if (length == 0) return;
    std::memset(command.getIoData(), 0, length);
    if (offset >= length) return;
    std::memcpy(command.getIoData() + offset, source, std::min(count, length - offset));
}

void putDataByte(ScsiCommand& command, std::uint32_t index, unsigned char value) {
    if (index < command.getIoDataLength()) command.getIoData()[index] = value;
}

// The VERIFY request's flags for the CDB byte 1 bits.
struct VerifyFlag {
    unsigned char cdbBit;
    unsigned char requestFlag;
};
constexpr VerifyFlag kVerifyFlags[] = {
    {0x20, win::ZEK_VERIFY_VTE},   {0x10, win::ZEK_VERIFY_VLBPM},  {0x08, win::ZEK_VERIFY_VBF},
    {0x04, win::ZEK_VERIFY_IMMED}, {0x02, win::ZEK_VERIFY_BYTCMP}, {0x01, win::ZEK_VERIFY_FIXED},
};
constexpr unsigned char kVerifyDriverBits = 0x38;  // VTE, VLBPM, VBF

bool setActivePartition(void* handle, unsigned char partition, std::uint64_t blockId) {
    win::ZEK_SET_ACTIVE_PARTITION record{};
    record.PartitionNumber = partition;
    record.LogicalBlockId = blockId;
    return requestInOut(handle, win::IOCTL_SET_ACTIVE_PARTITION, record);
}

// A text field of a path descriptor, ending at its first NUL or at the end of the field.
std::string fieldText(const char* field, std::size_t size) {
    return std::string(field, std::find(field, field + size, '\0'));
}

DevicePathData* pathFromDescriptor(const win::FAILOVER_DEVICE_DESCRIPTOR& descriptor) {
    auto* path = new DevicePathData;
    path->firstText = fieldText(descriptor.FirstText, sizeof descriptor.FirstText);
    path->hostAdapterIdSet = true;
    path->hostAdapterId = descriptor.PortNumber;
    path->addressSet = true;
    path->targetId = descriptor.TargetId;
    path->lun = descriptor.Lun;
    path->busNumber = descriptor.PathId;
    path->firstFlagSet = true;
    path->firstFlag = descriptor.FirstFlag != 0;
    path->secondText = fieldText(descriptor.SecondText, sizeof descriptor.SecondText);
    path->secondFlagSet = true;
    path->secondFlag = descriptor.SecondFlag != 0;
    return path;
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

// The twins and driver-only commands over the driver's control codes.

ReturnCode ZEKScsiCmdModeSense6::doOperation(void* handle) {
    if (!getDisableBlockDescriptor()) return RC_CMD_NOT_SUPPORTED;
    win::ZEK_MODE_SENSE_DATA record{};
    record.PageCode = getCdb()[2] & 0x3F;
    record.SubPageCode = getCdb()[3];
    if (!requestInOut(handle, win::IOCTL_MODE_SENSE, record)) {
        logger->logDebug("SCSI", 19, "ZEKScsiCmdModeSense6, failed ");
        return RC_CMD_NOT_SUPPORTED;
    }
    if (record.Layout == win::ZEK_MODE_LAYOUT_6) return fromSixByteLayout(record.ModeData);
    if (record.Layout == win::ZEK_MODE_LAYOUT_10) return fromTenByteLayout(record.ModeData);
    return RC_CMD_NOT_SUPPORTED;
}

// The mode pages after the header; the block descriptors are left out, and the header says so
// (its lengths without them), as the 10-byte layout's conversion does.
ReturnCode ZEKScsiCmdModeSense6::fromSixByteLayout(const unsigned char* modeData) {
    constexpr std::uint32_t kHeaderLength = 4;
    std::uint32_t blockDescriptorLength = modeData[3];
    std::uint32_t dataLength = getIoDataLength();
    std::uint32_t count = boundedCount(static_cast<long long>(dataLength) - kHeaderLength,
                                       251 - static_cast<long long>(blockDescriptorLength));
    logger->logDebug(
        "SCSI", 19,
        "ZEKScsiCmdModeSense6, header length %d, blkdesclen %d, iolength %d, copyLength %d",
        static_cast<int>(kHeaderLength), static_cast<int>(blockDescriptorLength),
        static_cast<int>(dataLength), static_cast<int>(count));
    unsigned char modeDataLength =
        modeData[0] >= blockDescriptorLength
            ? static_cast<unsigned char>(modeData[0] - blockDescriptorLength)
            : 0;
    const unsigned char header[kHeaderLength] = {modeDataLength, modeData[1], modeData[2], 0};
    fillDataBuffer(*this, 0, header, kHeaderLength);
    if (count != 0)
        std::memcpy(getIoData() + kHeaderLength, modeData + kHeaderLength + blockDescriptorLength,
                    count);
    logDataBuffer("ZEKScsiCmdModeSense6(0x1A), io data", *this);
    return RC_CMD_OK;
}

// The 8-byte header becomes a 4-byte one without block descriptors, the mode pages follow it.
ReturnCode ZEKScsiCmdModeSense6::fromTenByteLayout(const unsigned char* modeData) {
    constexpr std::uint32_t kHeaderLength = 8;
    logger->logBinary("SCSI", 19, "ZEKScsiCmdModeSense10 data",
                      reinterpret_cast<const char*>(modeData), win::ZEK_MODE_DATA_SIZE);
    std::uint32_t modeDataLength = zek::getBe16(modeData);
    std::uint32_t blockDescriptorLength = zek::getBe16(modeData + 6);
    auto logHeader = [&] {
        logger->logDebug("SCSI", 19,
                         "ZEKScsiCmdModeSense6, header length %d, blkdesclen %d, mode6blkLength "
                         "%d, dataLen %d, DBD %02X",
                         static_cast<int>(kHeaderLength), static_cast<int>(blockDescriptorLength),
                         static_cast<int>(blockDescriptorLength & 0xFF),
                         static_cast<int>(modeDataLength), static_cast<unsigned>(getCdb()[1]));
    };
    logHeader();
    std::uint32_t dataLength = getIoDataLength();
    std::uint16_t sixByteLength =
        static_cast<std::uint16_t>(modeDataLength - 3 - blockDescriptorLength);
    if (blockDescriptorLength == 0) getCdb()[1] |= 0x04;
    logHeader();
    const unsigned char header[4] = {
        static_cast<unsigned char>(sixByteLength > 255 ? 0xFF : sixByteLength), modeData[2],
        modeData[3], 0};
    fillDataBuffer(*this, 0, header, sizeof header);
    std::uint32_t count = boundedCount(static_cast<long long>(dataLength) - 4,
                                       247 - static_cast<long long>(blockDescriptorLength));
    if (count != 0)
        std::memcpy(getIoData() + 4, modeData + kHeaderLength + blockDescriptorLength, count);
    logDataBuffer("ZEKScsiCmdModeSense6(0x5A), io data", *this);
    return RC_CMD_OK;
}

ReturnCode ZEKScsiCmdLogSense::doOperation(void* handle) {
    constexpr unsigned char kPassThroughPage = 0x37;
    unsigned char pageCode = getCdb()[2] & 0x3F;
    if (pageCode == kPassThroughPage) return RC_CMD_NOT_SUPPORTED;
    win::ZEK_LOG_SENSE_DATA record{};
    record.PageCode = pageCode;
    record.SubPageCode = getCDBSubpageCode();
    record.PageControl = getCDBPageControl();
    if (!requestInOut(handle, win::IOCTL_LOG_SENSE, record)) return RC_CMD_NOT_SUPPORTED;
    copyIoData(record.LogData, std::min<std::uint32_t>(record.Length, win::ZEK_LOG_DATA_SIZE));
    return RC_CMD_OK;
}

ReturnCode ZEKTapeCmdVerify::doOperation(void* handle) {
    const unsigned char* cdb = getCdb();
    if ((cdb[1] & kVerifyDriverBits) == 0) return RC_CMD_NOT_SUPPORTED;
    win::ZEK_VERIFY_DATA record{};
    for (const VerifyFlag& flag : kVerifyFlags)
        if ((cdb[1] & flag.cdbBit) != 0) record.Flags |= flag.requestFlag;
    std::copy_n(cdb + 2, 3, record.Length);
    return doneOrFailed(requestIn(handle, win::IOCTL_VERIFY_TAPE_DATA, record));
}

ReturnCode ZEKTapeCmdLocate16::doOperation(void* handle) {
    return doneOrFailed(setActivePartition(handle, getCdb()[3], zek::getBe64(getCdb() + 4)));
}

ReturnCode ZEKTapeCmdChangePartition::doOperation(void* handle) {
    if (!setActivePartition(handle, partitionNumber_, blockId_)) {
        logger->logDebug("SCSI", 0, "ZEKTapeCmdChangePartition - RC_CMD_ERROR");
        return RC_CMD_ERROR;
    }
    logger->logDebug("SCSI", 0, "ZEKTapeCmdChangePartition - RC_CMD_OK");
    return RC_CMD_OK;
}

ReturnCode ZEKTapeCmdFormat::doOperation(void* handle) {
    if (getCdb()[2] != 0) return RC_CMD_NOT_SUPPORTED;
    win::ZEK_PARTITION_DATA record{};
    record.Byte1 = 1;  // one partition
    return doneOrFailed(requestInOut(handle, win::IOCTL_CREATE_PARTITION, record));
}

// A driver that refuses the partition method is asked once more with the type in its place.
ReturnCode ZEKTapeCmdCreatePartition::doOperation(void* handle) {
    win::ZEK_PARTITION_DATA record{};
    record.Byte0 = partitionType_;
    record.Byte1 = numberPartitions_;
    record.Byte2 = sizeUnit_;
    std::copy_n(sizes_, numberPartitions_, record.Size);
    record.PartitionMethod = partitionMethod_;
    logger->logDebug("SCSI", 0, "ZEKTapeCmdCreatePartition - number of partitions: %d method:%d",
                     static_cast<int>(numberPartitions_), static_cast<int>(partitionMethod_));
    if (requestInOut(handle, win::IOCTL_CREATE_PARTITION, record)) {
        logger->logDebug("SCSI", 0, "ZEKTapeCmdCreatePartition - RC_CMD_OK");
        return RC_CMD_OK;
    }
    logger->logDebug("SCSI", 0, "ZEKTapeCmdCreatePartition - failed in first run");
    record.PartitionMethod = partitionType_;
    bool done = requestInOut(handle, win::IOCTL_CREATE_PARTITION, record);
    logger->logWarning(
        "SCSI", 0,
        "ZEKTapeCmdCreatePartition - partition_method set to partitionType - number of "
        "partitions: %d method:%d rc:%d",
        static_cast<int>(numberPartitions_), static_cast<int>(partitionMethod_), done ? 1 : 0);
    return doneOrFailed(done);
}

ReturnCode ZEKTapeCmdQueryPartition::doOperation(void* handle) {
    logger->logDebug("SCSI", 19, "ZEKTapeCmdQueryPartition:IOCTL_QUERY_PARTITION ");
    win::ZEK_PARTITION_DATA record{};
    if (!requestInOut(handle, win::IOCTL_QUERY_PARTITION, record)) {
        int error = errno;
        logger->logDebug("SCSI", 19, "ZEKTapeCmdQueryPartition failed, errno %d - %s", error,
                         std::strerror(error));
        return RC_CMD_ERROR;
    }
    maxPartitions_ = record.Byte0;
    activePartition_ = record.Byte1;
    numberPartitions_ = record.Byte2;
    sizeUnit_ = record.Byte3;
    partitionMethod_ = record.PartitionMethod;
    std::copy_n(record.Size, record.Byte2, sizes_);
    logger->logDebug("SCSI", 0, "ZEKTapeCmdQueryPartition - RC_CMD_OK");
    return RC_CMD_OK;
}

ReturnCode ZEKTapeCmdSetLogicalBlockProtection::doOperation(void* handle) {
    win::ZEK_LOGICAL_BLOCK_PROTECTION record{};
    record.LbpMethod = lbpMethod_;
    record.LbpInfoLength = lbpInfoLength_;
    record.LbpWrite = lbpWrite_;
    record.LbpRead = lbpRead_;
    record.Rbdp = rbdp_;
    return doneOrFailed(requestIn(handle, win::IOCTL_SET_LOGICAL_BLOCK_PROTECTION, record));
}

// Answers in the bytes where MODE SENSE of the control data protection page, without block
// descriptors, puts them.
ReturnCode ZEKTapeCmdQueryLogicalBlockProtection::doOperation(void* handle) {
    win::ZEK_LOGICAL_BLOCK_PROTECTION record{};
    if (!requestOut(handle, win::IOCTL_QUERY_LOGICAL_BLOCK_PROTECTION, record)) return RC_CMD_ERROR;
    putDataByte(*this, 7, record.Byte0);
    putDataByte(*this, 8, record.LbpMethod);
    putDataByte(*this, 9, record.LbpInfoLength);
    putDataByte(*this, 10,
                static_cast<unsigned char>(record.LbpWrite * 0x80 + record.LbpRead * 0x40 +
                                           record.Rbdp * 0x20));
    return RC_CMD_OK;
}

ReturnCode ZEKTapeCmdGetEncryptionStatus::doOperation(void* handle) {
    capable_ = false;
    method_ = 5;
    status_ = 3;
    win::ZEK_ENCRYPTION_STATE record{};
    if (!requestInOut(handle, win::IOCTL_GET_ENCRYPTION_STATE, record)) return RC_CMD_ERROR;
    capable_ = record.Capable != 0;
    method_ = record.Method;
    status_ = record.Status;
    return RC_CMD_OK;
}

ReturnCode ZEKTapeCmdDataEncryptionDiag::doOperation(void* handle) {
    win::ZEK_ENCRYPTION_DIAGNOSTIC record{};
    record.Type = type_;
    if (!requestInOut(handle, win::IOCTL_DATA_ENCRYPTION_DIAGNOSTIC, record)) return RC_CMD_ERROR;
    errno_ = record.Errno;
    completionCode_ = record.CompletionCode;
    return RC_CMD_OK;
}

// A size probe for the devices code (the changers code when the driver refuses it), then the
// list of that size; every whole descriptor in it is appended as one path.
ReturnCode ZEKTapeCmdQueryDevicePaths::doOperation(void* handle) {
    win::DWORD code = win::DPF_IOCTL_BUS_QUERY_DEVICES;
    std::uint32_t size = 0;
    bool probed = requestInOut(handle, code, size);
    if (!probed) {
        logger->logDebug("SCSI", 19, "DeviceIoControl DPF_IOCTL_BUS_QUERY_DEVICES rc%ld,size:%ld",
                         0L, static_cast<long>(size));
        logger->logDebug(
            "SCSI", 19,
            "DeviceIoControl DPF_IOCTL_BUS_QUERY_DEVICES using DPF_IOCTL_BUS_QUERY_CHANGERS");
        code = win::DPF_IOCTL_BUS_QUERY_CHANGERS;
        size = 0;
        probed = requestInOut(handle, code, size);
    }
    logger->logDebug("SCSI", 19, "DeviceIoControl rc%ld,size:%ld", probed ? 1L : 0L,
                     static_cast<long>(size));
    constexpr std::uint32_t kLargestList =
        win::ZEK_PATH_LIST_HEADER_SIZE +
        kZEKMaxDevicePaths * sizeof(win::FAILOVER_DEVICE_DESCRIPTOR);
    if (probed && size > kLargestList) {
        logger->logDebug("SCSI", 19, "DeviceIoControl path list size %lu exceeds %lu, not read",
                         static_cast<unsigned long>(size),
                         static_cast<unsigned long>(kLargestList));
        probed = false;
    }
    if (probed && size > 3) {
        auto* list = static_cast<unsigned char*>(std::calloc(size, 1));
        win::DWORD returned = 0;
        if (list != nullptr &&
            win::DeviceIoControl(handle, code, list, size, list, size, &returned, nullptr) != 0)
            appendPaths(list, size);
        std::free(list);
    }
    return paths_.empty() ? RC_CMD_ERROR : RC_CMD_OK;
}

void ZEKTapeCmdQueryDevicePaths::appendPaths(const unsigned char* list, std::uint32_t size) {
    std::uint32_t first = 0;
    std::memcpy(&first, list, sizeof first);
    if (first < win::ZEK_PATH_LIST_HEADER_SIZE) return;
    std::uint32_t count =
        (size - win::ZEK_PATH_LIST_HEADER_SIZE) / sizeof(win::FAILOVER_DEVICE_DESCRIPTOR);
    for (std::uint32_t i = 0; i < count; ++i) {
        win::FAILOVER_DEVICE_DESCRIPTOR descriptor;
        std::memcpy(&descriptor, list + win::ZEK_PATH_LIST_HEADER_SIZE + i * sizeof descriptor,
                    sizeof descriptor);
        paths_.push_back(pathFromDescriptor(descriptor));
    }
}

// The twins over the Windows tape interface, ReadFile and WriteFile.

ReturnCode ZEKTapeCmdWriteFileMarks::doOperation(void* handle) {
    const unsigned char* cdb = getCdb();
    return tapeResult(
        win::WriteTapemark(handle, TAPE_FILEMARKS, zek::getBe24(cdb + 2), immediateBit(cdb)));
}

ReturnCode ZEKTapeCmdSpace::doOperation(void* handle) {
    struct SpaceMethod {
        unsigned char code;
        win::DWORD method;
        bool counted;
    };
    static const SpaceMethod kMethods[] = {
        {0, TAPE_SPACE_RELATIVE_BLOCKS, true},
        {1, TAPE_SPACE_FILEMARKS, true},
        {3, TAPE_SPACE_END_OF_DATA, false},
    };
    const unsigned char* cdb = getCdb();
    std::uint32_t count = zek::getBe24(cdb + 2) | ((cdb[2] & 0x80) != 0 ? 0xFF000000u : 0u);
    for (const SpaceMethod& entry : kMethods)
        if (entry.code == cdb[1])
            return tapeResult(
                win::SetTapePosition(handle, entry.method, 0, entry.counted ? count : 0, 0, 0));
    return RC_CMD_NOT_SUPPORTED;
}

ReturnCode ZEKTapeCmdRewind::doOperation(void* handle) {
    return tapeResult(win::SetTapePosition(handle, TAPE_REWIND, 0, 0, 0, immediateBit(getCdb())));
}

ReturnCode ZEKTapeCmdErase::doOperation(void* handle) {
    const unsigned char* cdb = getCdb();
    win::DWORD type = (cdb[1] & 0x01) != 0 ? TAPE_ERASE_LONG : TAPE_ERASE_SHORT;
    return tapeResult(win::EraseTape(handle, type, (cdb[1] & 0x02) != 0));
}

ReturnCode ZEKTapeCmdLocate::doOperation(void* handle) {
    const unsigned char* cdb = getCdb();
    std::uint32_t block = zek::getBe32(cdb + 3);
    logger->logDebug("SCSI", 19, "ZEKTapeCmdLocate::doOperation %d", static_cast<int>(block));
    return tapeResult(
        win::SetTapePosition(handle, TAPE_ABSOLUTE_BLOCK, 0, block, 0, immediateBit(cdb)));
}

ReturnCode ZEKTapeCmdLoad::doOperation(void* handle) {
    if ((getCdb()[4] & 0x02) != 0) {
        logger->logDebug("SCSI", 19, "ZEKTapeCmdLoad with AMU");
        return RC_CMD_NOT_SUPPORTED;
    }
    return tapeResult(win::PrepareTape(handle, TAPE_LOAD, 0));
}

ReturnCode ZEKTapeCmdRead6::doOperation(void* handle) {
    if (isSILIModeEnabled()) return RC_CMD_NOT_SUPPORTED;
    win::DWORD read = 0;
    if (win::ReadFile(handle, getIoData(), getIoDataLength(), &read, nullptr) == 0)
        return RC_CMD_ERROR;
    if (read != getIoDataLength()) {
        logger->logDebug(
            "SCSI", 19, "ZEKTapeCmdRead6, PASSED SILI not set #bytes read: %d, #bytes expected: %d",
            static_cast<int>(read), static_cast<int>(getIoDataLength()));
        return RC_CMD_ERROR;
    }
    return RC_CMD_OK;
}

ReturnCode ZEKTapeCmdWrite6::doOperation(void* handle) {
    win::DWORD written = 0;
    win::BOOL done = win::WriteFile(handle, getIoData(), getIoDataLength(), &written, nullptr);
    if (done != 0 && written == getIoDataLength()) return RC_CMD_OK;
    logger->logDebug("SCSI", 19, "ZEKTapeCmdWrite6, #bytes should: %d and has written: %d, rc: %d",
                     static_cast<int>(getIoDataLength()), static_cast<int>(written),
                     done != 0 ? 1 : 0);
    return RC_CMD_ERROR;
}

ReturnCode ZEKTapeCmdDisplayMessage::doOperation(void*) {
    setDataDirection(DATA_DIRECTION_OUT);
    return RC_CMD_NOT_SUPPORTED;
}

ReturnCode ZEKTapeCmdLogSelect::doOperation(void*) {
    bool hasData = getIoData() != nullptr && getIoDataLength() != 0;
    setDataDirection(hasData ? DATA_DIRECTION_OUT : DATA_DIRECTION_NONE);
    return RC_CMD_NOT_SUPPORTED;
}

ReturnCode ZEKTapeCmdGetDeviceInformation::doOperation(void* handle) {
    constexpr std::uint8_t kDriverSubType = 0x20;
    information_.subType = kDriverSubType;
    information_.tapeSubType = kDriverSubType;
    logger->logDebug("SCSI", 19, "ZEKTapeCmdGetDeviceInformation:GET_TAPE_MEDIA_INFORMATION ");
    win::TAPE_GET_MEDIA_PARAMETERS media{};
    win::DWORD size = sizeof media;
    if (win::GetTapeParameters(handle, GET_TAPE_MEDIA_INFORMATION, &size, &media) != win::NO_ERROR_)
        return RC_CMD_ERROR;
    information_.blockSize = media.BlockSize;
    logger->logDebug("SCSI", 19, "ZEKScsiCmdGetParameter succeeded, type %d, value %d",
                     static_cast<int>(static_cast<std::int8_t>(information_.type)),
                     static_cast<int>(information_.blockSize));
    return RC_CMD_OK;
}
