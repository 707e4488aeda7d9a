// Tape commands that exist only on the maker's driver: a caller builds one, sets its fields and
// runs it through ZEKScsiTarget::scsiExecCmd. Those the driver does not carry out answer "not
// supported".
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "core/DevicePathData.h"
#include "core/ScsiCommand.h"
#include "tape/DeviceInformationData.h"

// Base of the driver-only commands: a standalone 6-byte command with the given operation code
// and time-out (0 keeps 30 seconds), or a wrapping one for a generic command.
class ZEKDriverOnlyCommand : public ZEKScsiCommand {
  public:
    ReturnCode doOperation(void* handle) override;

  protected:
    explicit ZEKDriverOnlyCommand(std::uint32_t timeout = 0, unsigned char opcode = 0x00);
    explicit ZEKDriverOnlyCommand(GenericScsiCommand* generic) : ZEKScsiCommand(generic) {}
};

class ZEKTapeCmdDataEncryptionDiag : public ZEKDriverOnlyCommand {
  public:
    ZEKTapeCmdDataEncryptionDiag() = default;
    explicit ZEKTapeCmdDataEncryptionDiag(unsigned int type) : type_(type) {}
    explicit ZEKTapeCmdDataEncryptionDiag(GenericScsiCommand* generic)
        : ZEKDriverOnlyCommand(generic) {}

    ReturnCode doOperation(void* handle) override;

    void setType(unsigned int type) { type_ = type; }
    std::uint32_t getCompletionCode() const { return completionCode_; }
    std::uint32_t getErrno() const { return errno_; }

  private:
    std::uint32_t type_ = 0;
    std::uint32_t completionCode_ = 0;
    std::uint32_t errno_ = 0;
};

class ZEKTapeCmdGetEncryptionStatus : public ZEKDriverOnlyCommand {
  public:
    ZEKTapeCmdGetEncryptionStatus() = default;
    explicit ZEKTapeCmdGetEncryptionStatus(GenericScsiCommand* generic)
        : ZEKDriverOnlyCommand(generic) {}

    ReturnCode doOperation(void* handle) override;

    bool isEncryptionCapable() const { return capable_; }
    std::uint8_t getEncryptionMethod() const { return method_; }
    std::uint8_t getEncryptionStatus() const { return status_; }

  private:
    bool capable_ = false;
    std::uint8_t method_ = 5;
    std::uint8_t status_ = 3;
};

// The most data paths a path list may announce: a larger size from the driver's probe is not
// allocated, and the query finds no paths.
constexpr std::uint32_t kZEKMaxDevicePaths = 1024;

// The data paths of the device, appended to the list on every run.
class ZEKTapeCmdQueryDevicePaths : public ZEKDriverOnlyCommand {
  public:
    ZEKTapeCmdQueryDevicePaths() : ZEKDriverOnlyCommand(300) {}
    // The argument is not used; the time-out stays 30 seconds.
    explicit ZEKTapeCmdQueryDevicePaths(GenericScsiCommand*) {}
    ~ZEKTapeCmdQueryDevicePaths() override { clear(); }
    ZEKTapeCmdQueryDevicePaths(const ZEKTapeCmdQueryDevicePaths&) = delete;
    ZEKTapeCmdQueryDevicePaths& operator=(const ZEKTapeCmdQueryDevicePaths&) = delete;

    ReturnCode doOperation(void* handle) override;

    void clear();
    // Null when the index is out of range.
    DevicePathData* getDevicePathData(int index) const;
    int getDevicePathDataSize() const { return static_cast<int>(paths_.size()); }

  private:
    void appendPaths(const unsigned char* list, std::uint32_t size);

    std::vector<DevicePathData*> paths_;
};

class ZEKTapeCmdResetPath : public ZEKTapeCmdQueryDevicePaths {
  public:
    ZEKTapeCmdResetPath() = default;

    ReturnCode doOperation(void*) override { return RC_CMD_NOT_SUPPORTED; }
};

class ZEKTapeCmdCheckDevicePaths : public ZEKDriverOnlyCommand {
  public:
    ZEKTapeCmdCheckDevicePaths() : ZEKDriverOnlyCommand(300) { clear(); }

    void clear() { check_ = PathCheck{}; }

  private:
    struct PathCheck {
        char firstName[29];
        char secondName[29];
        std::uint32_t pathCount;
        std::uint32_t failedPaths;
    };
    PathCheck check_{};
};

// Enabling and disabling one data path: the path's id and name.
class ZEKPathSelection : public ZEKDriverOnlyCommand {
  public:
    void setPathId(unsigned int id) { pathId_ = id; }
    void setPathName(std::string name) { pathName_ = std::move(name); }

  private:
    std::uint32_t pathId_ = 0;
    std::string pathName_;
};

class ZEKTapeCmdEnablePath : public ZEKPathSelection {};
class ZEKTapeCmdDisablePath : public ZEKPathSelection {};

// Makes a partition the active one, positioned at a block.
class ZEKTapeCmdChangePartition : public ZEKDriverOnlyCommand {
  public:
    ZEKTapeCmdChangePartition(unsigned char partition, unsigned int blockId)
        : partitionNumber_(partition), blockId_(blockId) {}

    ReturnCode doOperation(void* handle) override;

    void setPartitionNumber(unsigned char partition) { partitionNumber_ = partition; }
    std::uint8_t getPartitionNumber() const { return partitionNumber_; }
    void setBlockId(unsigned int blockId) { blockId_ = blockId; }
    std::uint32_t getBlockId() const { return blockId_; }

  private:
    std::uint8_t partitionNumber_;
    std::uint32_t blockId_;
};

constexpr unsigned short kZEKPartitionSizeEntries = 255;

class ZEKTapeCmdCreatePartition : public ZEKDriverOnlyCommand {
  public:
    ZEKTapeCmdCreatePartition(unsigned char type, unsigned int numberPartitions)
        : ZEKDriverOnlyCommand(600),
          partitionType_(type),
          numberPartitions_(static_cast<std::uint8_t>(numberPartitions)) {}

    ReturnCode doOperation(void* handle) override;

    // Kept in one byte.
    void setNumberPartitions(unsigned int number) {
        numberPartitions_ = static_cast<std::uint8_t>(number);
    }
    std::uint8_t getNumberPartitions() const { return numberPartitions_; }
    void setPartitionType(unsigned char type) { partitionType_ = type; }
    void setSizeUnit(unsigned char unit) { sizeUnit_ = unit; }
    std::uint8_t getSizeUnit() const { return sizeUnit_; }
    // An index of 255 or more is ignored, and reads 0.
    void setSize(unsigned short index, unsigned short size);
    unsigned short getSize(unsigned short index) const;
    void setPartitionMethod(unsigned char method) { partitionMethod_ = method; }
    std::uint8_t getPartitionMethod() const { return partitionMethod_; }

  private:
    std::uint8_t partitionType_;
    std::uint8_t numberPartitions_;
    std::uint8_t sizeUnit_ = 0;
    std::uint16_t sizes_[kZEKPartitionSizeEntries] = {};
    std::uint8_t partitionMethod_ = 0;
};

class ZEKTapeCmdQueryPartition : public ZEKDriverOnlyCommand {
  public:
    ReturnCode doOperation(void* handle) override;

    std::uint8_t getMaxPartitions() const { return maxPartitions_; }
    std::uint8_t getActivePartition() const { return activePartition_; }
    std::uint32_t getNumberPartitions() const { return numberPartitions_; }
    std::uint8_t getSizeUnit() const { return sizeUnit_; }
    // 0 above the number of partitions (the entry at the number itself is still read) and
    // from index 255 on.
    unsigned short getSize(unsigned short index) const;
    std::uint8_t getPartitionMethod() const { return partitionMethod_; }

  private:
    std::uint8_t maxPartitions_ = 0;
    std::uint8_t activePartition_ = 0;
    std::uint32_t numberPartitions_ = 0;
    std::uint16_t sizes_[kZEKPartitionSizeEntries] = {};
    std::uint8_t sizeUnit_ = 0;
    std::uint8_t partitionMethod_ = 0;
};

// The current block size from the Windows tape interface; the record's other values stay
// unknown.
class ZEKTapeCmdGetDeviceInformation : public ZEKDriverOnlyCommand {
  public:
    ZEKTapeCmdGetDeviceInformation() { information_.clear(); }
    explicit ZEKTapeCmdGetDeviceInformation(GenericScsiCommand* generic)
        : ZEKDriverOnlyCommand(generic) {
        information_.clear();
    }

    ReturnCode doOperation(void* handle) override;

    DeviceInformationData* getDeviceInformationData() { return &information_; }

  private:
    DeviceInformationData information_;
};

class ZEKTapeCmdSetLogicalBlockProtection : public ZEKDriverOnlyCommand {
  public:
    ZEKTapeCmdSetLogicalBlockProtection() = default;
    explicit ZEKTapeCmdSetLogicalBlockProtection(GenericScsiCommand* generic)
        : ZEKDriverOnlyCommand(generic) {}

    ReturnCode doOperation(void* handle) override;

    void setLbpMethod(unsigned char method) { lbpMethod_ = method; }
    void setLbpInfoLength(unsigned char length) { lbpInfoLength_ = length; }
    void setLbpWrite(unsigned char write) { lbpWrite_ = write; }
    void setLbpRead(unsigned char read) { lbpRead_ = read; }
    void setLbpRBDP(unsigned char rbdp) { rbdp_ = rbdp; }

  private:
    std::uint8_t lbpMethod_ = 0;
    std::uint8_t lbpInfoLength_ = 0;
    std::uint8_t lbpWrite_ = 0;
    std::uint8_t lbpRead_ = 0;
    std::uint8_t rbdp_ = 0;
};

class ZEKTapeCmdSCSIDiagnosticResetDrive : public ZEKDriverOnlyCommand {};
class ZEKTapeCmdKill : public ZEKDriverOnlyCommand {};
class ZEKTapeCmdCreateFmrTape : public ZEKDriverOnlyCommand {};
class ZEKTapeCmdGetMediaInfo : public ZEKDriverOnlyCommand {};

// Spacing forward and backward over a count of filemarks.
class ZEKFilemarkSpacing : public ZEKDriverOnlyCommand {
  public:
    void setCount(unsigned int count) { count_ = count; }
    std::uint32_t getCount() const { return count_; }

  protected:
    explicit ZEKFilemarkSpacing(unsigned int count)
        : ZEKDriverOnlyCommand(0, 0x11), count_(count) {}

  private:
    std::uint32_t count_;
};

class ZEKTapeCmdFSFM : public ZEKFilemarkSpacing {
  public:
    explicit ZEKTapeCmdFSFM(unsigned int count) : ZEKFilemarkSpacing(count) {}
};

class ZEKTapeCmdBSFM : public ZEKFilemarkSpacing {
  public:
    explicit ZEKTapeCmdBSFM(unsigned int count) : ZEKFilemarkSpacing(count) {}
};

class ZEKTapeCmdSetBlock : public ZEKDriverOnlyCommand {
  public:
    explicit ZEKTapeCmdSetBlock(unsigned int count) : count_(count) {}
    void setCount(unsigned int count) { count_ = count; }

  private:
    std::uint32_t count_;
};

class ZEKTapeCmdSetRecordSize : public ZEKDriverOnlyCommand {
  public:
    explicit ZEKTapeCmdSetRecordSize(unsigned int size) : size_(size) {}
    void setSize(unsigned int size) { size_ = size; }

  private:
    std::uint32_t size_;
};

class ZEKTapeCmdGetRecordSize : public ZEKDriverOnlyCommand {
  public:
    std::uint32_t getSize() const { return size_; }

  private:
    std::uint32_t size_ = 0;
};
