// The command object model: one command descriptor block with its data and sense buffers going
// to a device object, and the execution results coming back.
#pragma once

#include <cstdint>

#include "platform/win.h"

enum ReturnCode : std::int32_t {
    RC_CMD_OK = 0,
    RC_CMD_ERROR = 2,
    RC_CMD_NO_MEMORY = 6,
    RC_CMD_DEVICE_BUSY = 7,
    RC_CMD_NOT_SUPPORTED = 8,
    RC_CMD_NO_DEVICE_ADDRESS = 9,
    RC_CMD_INVALID_HANDLE = 11,
    RC_CMD_PARAMETER_NOT_HANDLED = 12,
};

enum ScsiDataDirection : std::int32_t {
    DATA_DIRECTION_NONE = 0,
    DATA_DIRECTION_IN = 1,
    DATA_DIRECTION_OUT = 2,
};

enum CDBLength : std::int32_t {
    CDB_LENGTH_6 = 6,
    CDB_LENGTH_10 = 10,
    CDB_LENGTH_12 = 12,
    CDB_LENGTH_16 = 16,
};

class ZEKScsiCommand;

class ScsiCommand {
  public:
    ScsiCommand();
    explicit ScsiCommand(CDBLength length);
    virtual ~ScsiCommand();
    ScsiCommand(const ScsiCommand&) = delete;
    ScsiCommand& operator=(const ScsiCommand&) = delete;

    virtual ReturnCode setSenseDataLength(unsigned char length);
    virtual ReturnCode setIoDataLength(win::ULONG length);
    virtual ReturnCode setCdbLength(unsigned char length);

    ReturnCode setTimeOut(win::ULONG seconds);
    ReturnCode setDataDirection(ScsiDataDirection direction);
    ReturnCode setCallBackFunction(void* callback);
    void setExecutionStatus(ReturnCode status) { executionStatus_ = status; }
    void setTargetStatus(unsigned char status) { targetStatus_ = status; }
    void setHostStatus(unsigned char status) { hostStatus_ = status; }
    void setTimeoutOccured(bool occurred) { timeoutOccurred_ = occurred; }
    void setAdditionalFailureCode(win::ULONG code) { additionalFailureCode_ = code; }

    ReturnCode getExecutionStatus() const { return executionStatus_; }
    unsigned char getTargetStatus() const { return targetStatus_; }
    unsigned char getHostStatus() const { return hostStatus_; }
    bool getTimeoutOccured() const { return timeoutOccurred_; }
    std::uint32_t getAdditionalFailureCode() const { return additionalFailureCode_; }
    std::uint32_t getTimeOut() const { return timeOut_; }
    ScsiDataDirection getDataDirection() const { return dataDirection_; }

    unsigned char* getIoData() const { return ioData_; }
    std::uint32_t getIoDataLength() const { return ioDataLength_; }
    unsigned char* getSenseData() const { return senseData_; }
    std::uint32_t getSenseDataLength() const { return senseDataLength_; }
    unsigned char* getCdb() const { return cdb_; }
    unsigned char getCdbLength() const { return cdbLength_; }

    // CDB byte 0, or all ones when the command has no CDB.
    std::uint32_t getCmdCode() const { return cdbLength_ > 0 ? cdb_[0] : 0xFFFFFFFFu; }
    void setCmdCode(unsigned char opcode);

    bool isSenseDataValid() const;
    // Fixed-format sense fields; 0 when the sense buffer is too short to hold the byte.
    unsigned char getSenseKey() const;
    unsigned char getASC() const;
    unsigned char getASCQ() const;
    void clearSenseData();
    void clearStatusData() {
        executionStatus_ = RC_CMD_ERROR;
        targetStatus_ = 0xFF;
        hostStatus_ = 0xFF;
        timeoutOccurred_ = false;
        additionalFailureCode_ = 0;
    }

    // Copies CDB, sense data, data and status of another command into this one.
    void takeoverCmdData(ScsiCommand& other);

  protected:
    friend class ZEKScsiCommand;

    unsigned char* ioData_ = nullptr;
    std::uint32_t ioDataLength_ = 0;
    unsigned char* senseData_ = nullptr;
    std::uint32_t senseDataLength_ = 0;
    unsigned char* cdb_ = nullptr;
    unsigned char cdbLength_ = 0;
    std::uint32_t timeOut_ = 30;
    ScsiDataDirection dataDirection_ = DATA_DIRECTION_NONE;
    void* callback_ = nullptr;
    ReturnCode executionStatus_ = RC_CMD_ERROR;
    unsigned char targetStatus_ = 0xFF;
    unsigned char hostStatus_ = 0xFF;
    bool timeoutOccurred_ = false;
    std::uint32_t additionalFailureCode_ = 0;

  private:
    unsigned char senseByte(std::uint32_t index) const;
};

// A command whose CDB goes to the device by SCSI pass-through.
class GenericScsiCommand : public ScsiCommand {
  public:
    explicit GenericScsiCommand(CDBLength length) : ScsiCommand(length) {}
    // The driver twin wrapping this command (the caller deletes it), or null.
    virtual ZEKScsiCommand* createZEKCommand();
};

// A command carried out by the maker's tape and changer driver: a twin wrapping one generic
// command and borrowing its buffers, or a standalone driver command with buffers of its own.
class ZEKScsiCommand : public ScsiCommand {
  public:
    ZEKScsiCommand() = default;
    explicit ZEKScsiCommand(CDBLength length) : ScsiCommand(length) {}
    explicit ZEKScsiCommand(GenericScsiCommand* wrapped);
    ~ZEKScsiCommand() override;

    ReturnCode setSenseDataLength(unsigned char length) override;
    ReturnCode setIoDataLength(win::ULONG length) override;
    ReturnCode setCdbLength(unsigned char length) override;

    virtual ReturnCode doOperation(void* handle) = 0;

    void copyIoData(const void* source, win::ULONG length);
    ReturnCode doPassthroughCommand(void* handle);

    GenericScsiCommand* getWrappedCommand() const { return wrapped_; }

  private:
    void readBackBuffers();

    GenericScsiCommand* wrapped_ = nullptr;
};
