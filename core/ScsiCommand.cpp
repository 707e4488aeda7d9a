#include "core/ScsiCommand.h"

#include <cstring>
#include <new>

#include "core/Logger.h"

namespace {

constexpr std::uint32_t kDefaultSenseLength = 32;

// Replaces a buffer by a zeroed one of the given length; false when the allocation failed.
bool reallocateZeroed(unsigned char*& buffer, std::uint32_t length) {
    delete[] buffer;
    buffer = nullptr;
    if (length == 0) return true;
    buffer = new (std::nothrow) unsigned char[length]();
    return buffer != nullptr;
}

}  // namespace

ScsiCommand::ScsiCommand() = default;

ScsiCommand::ScsiCommand(CDBLength length) {
    setCdbLength(static_cast<unsigned char>(length));
    if (reallocateZeroed(senseData_, kDefaultSenseLength)) senseDataLength_ = kDefaultSenseLength;
}

ScsiCommand::~ScsiCommand() {
    delete[] ioData_;
    delete[] senseData_;
    delete[] cdb_;
}

ReturnCode ScsiCommand::setIoDataLength(win::ULONG length) {
    if (length == ioDataLength_) return RC_CMD_OK;
    bool allocated = reallocateZeroed(ioData_, length);
    ioDataLength_ = allocated ? length : 0;
    return allocated ? RC_CMD_OK : RC_CMD_NO_MEMORY;
}

ReturnCode ScsiCommand::setSenseDataLength(unsigned char length) {
    bool allocated = reallocateZeroed(senseData_, length);
    senseDataLength_ = allocated ? length : 0;
    return allocated ? RC_CMD_OK : RC_CMD_NO_MEMORY;
}

ReturnCode ScsiCommand::setCdbLength(unsigned char length) {
    bool allocated = reallocateZeroed(cdb_, length);
    cdbLength_ = allocated ? length : 0;
    return allocated ? RC_CMD_OK : RC_CMD_NO_MEMORY;
}

ReturnCode ScsiCommand::setTimeOut(win::ULONG seconds) {
    timeOut_ = seconds;
    unsigned opcode = cdbLength_ > 0 ? cdb_[0] : 0;
    logger->logDebug("SCSI", 0, "set CDB timeoutvalue %ld for opcode %02X set",
                     static_cast<long>(seconds), opcode);
    return RC_CMD_OK;
}

ReturnCode ScsiCommand::setDataDirection(ScsiDataDirection direction) {
    dataDirection_ = direction;
    return RC_CMD_OK;
}

ReturnCode ScsiCommand::setCallBackFunction(void* callback) {
    callback_ = callback;
    return RC_CMD_OK;
}

void ScsiCommand::setCmdCode(unsigned char opcode) {
    if (cdbLength_ > 0) cdb_[0] = opcode;
}

unsigned char ScsiCommand::senseByte(std::uint32_t index) const {
    return index < senseDataLength_ ? senseData_[index] : 0;
}

bool ScsiCommand::isSenseDataValid() const {
    return senseDataLength_ != 0 && (senseData_[0] & 0x7F) != 0;
}
unsigned char ScsiCommand::getSenseKey() const {
    return senseByte(2) & 0x0F;
}
unsigned char ScsiCommand::getASC() const {
    return senseByte(12);
}
unsigned char ScsiCommand::getASCQ() const {
    return senseByte(13);
}

void ScsiCommand::clearSenseData() {
    if (senseDataLength_ != 0) std::memset(senseData_, 0, senseDataLength_);
}

void ScsiCommand::takeoverCmdData(ScsiCommand& other) {
    if (&other == this) return;
    if (setCdbLength(other.cdbLength_) == RC_CMD_OK && cdbLength_ != 0)
        std::memcpy(cdb_, other.cdb_, cdbLength_);
    if (setSenseDataLength(static_cast<unsigned char>(other.senseDataLength_)) == RC_CMD_OK &&
        senseDataLength_ != 0)
        std::memcpy(senseData_, other.senseData_, senseDataLength_);
    if (setIoDataLength(other.ioDataLength_) == RC_CMD_OK && ioDataLength_ != 0)
        std::memcpy(ioData_, other.ioData_, ioDataLength_);
    executionStatus_ = other.executionStatus_;
    targetStatus_ = other.targetStatus_;
    hostStatus_ = other.hostStatus_;
    timeoutOccurred_ = other.timeoutOccurred_;
    additionalFailureCode_ = other.additionalFailureCode_;
}

ZEKScsiCommand* GenericScsiCommand::createZEKCommand() {
    return nullptr;
}

ZEKScsiCommand::ZEKScsiCommand(GenericScsiCommand* wrapped) : wrapped_(wrapped) {
    if (wrapped_ == nullptr) return;
    readBackBuffers();
    timeOut_ = wrapped_->timeOut_;
    dataDirection_ = wrapped_->dataDirection_;
    executionStatus_ = wrapped_->executionStatus_;
    targetStatus_ = wrapped_->targetStatus_;
    hostStatus_ = wrapped_->hostStatus_;
    timeoutOccurred_ = wrapped_->timeoutOccurred_;
    additionalFailureCode_ = wrapped_->additionalFailureCode_;
}

ZEKScsiCommand::~ZEKScsiCommand() {
    if (wrapped_ == nullptr) return;
    wrapped_->setTimeOut(timeOut_);
    wrapped_->setDataDirection(dataDirection_);
    wrapped_->setExecutionStatus(executionStatus_);
    wrapped_->setTargetStatus(targetStatus_);
    wrapped_->setHostStatus(hostStatus_);
    wrapped_->setTimeoutOccured(timeoutOccurred_);
    wrapped_->setAdditionalFailureCode(additionalFailureCode_);
    // The buffers belong to the wrapped command.
    ioData_ = nullptr;
    senseData_ = nullptr;
    cdb_ = nullptr;
}

void ZEKScsiCommand::readBackBuffers() {
    ioData_ = wrapped_->ioData_;
    ioDataLength_ = wrapped_->ioDataLength_;
    senseData_ = wrapped_->senseData_;
    senseDataLength_ = wrapped_->senseDataLength_ & 0xFF;
    cdb_ = wrapped_->cdb_;
    cdbLength_ = wrapped_->cdbLength_;
}

ReturnCode ZEKScsiCommand::setSenseDataLength(unsigned char length) {
    if (wrapped_ == nullptr) return ScsiCommand::setSenseDataLength(length);
    ReturnCode rc = wrapped_->setSenseDataLength(length);
    readBackBuffers();
    return rc;
}

ReturnCode ZEKScsiCommand::setIoDataLength(win::ULONG length) {
    if (wrapped_ == nullptr) return ScsiCommand::setIoDataLength(length);
    ReturnCode rc = wrapped_->setIoDataLength(length);
    readBackBuffers();
    return rc;
}

ReturnCode ZEKScsiCommand::setCdbLength(unsigned char length) {
    if (wrapped_ == nullptr) return ScsiCommand::setCdbLength(length);
    ReturnCode rc = wrapped_->setCdbLength(length);
    readBackBuffers();
    return rc;
}

void ZEKScsiCommand::copyIoData(const void* source, win::ULONG length) {
    if (ioDataLength_ == 0) return;
    std::memset(ioData_, 0, ioDataLength_);
    std::memcpy(ioData_, source, length < ioDataLength_ ? length : ioDataLength_);
}

ReturnCode ZEKScsiCommand::doPassthroughCommand(void*) {
    return RC_CMD_NOT_SUPPORTED;
}
