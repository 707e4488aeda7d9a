#include "tape/TapeCmdDisplayMessage.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "core/Logger.h"

namespace {

constexpr std::uint32_t kProcessingByte = 1;
constexpr std::uint32_t kLengthByte = 7;
constexpr std::uint32_t kMessage1 = 8;
constexpr std::uint32_t kMessage2 = 16;

const char* asChars(const unsigned char* bytes) {
    return reinterpret_cast<const char*>(bytes);
}

}  // namespace

TapeCmdDisplayMessage::TapeCmdDisplayMessage() : GenericScsiCommand(CDB_LENGTH_6) {
    cdb_[0] = 0xC0;
    cdb_[4] = kMessageBlockLength;
    setDataDirection(DATA_DIRECTION_OUT);
    initializeMessage();
}

TapeCmdDisplayMessage::TapeCmdDisplayMessage(const char* message1, const char* message2,
                                             unsigned char type, unsigned char control)
    : TapeCmdDisplayMessage() {
    setMessage(0, message1);
    setMessage(1, message2);
    setType(type);
    setControl(control);
    updateIoData();
}

void TapeCmdDisplayMessage::initializeMessage() {
    std::memset(messageBlock, 0, kMessage1);
    messageBlock[kLengthByte] = 2 * kMessageLength;
    std::memset(messageBlock + kMessage1, ' ', 2 * kMessageLength);
    messageSource = messageBlock;
    setIoDataLength(kMessageBlockLength);
    logger->logBinary("SCSI", 19, "TapeCmdDisplayMessage Initial message: ", asChars(ioData_),
                      ioDataLength_);
}

void TapeCmdDisplayMessage::setMessage(int which, const char* text) {
    if (text == nullptr) {
        if (which == 0) std::memset(messageBlock + kMessage1, ' ', kMessageLength);
        if (which == 1) std::memset(messageBlock + kMessage2, ' ', kMessageLength);
        return;
    }
    unsigned char* target = messageBlock + (which == 0 ? kMessage1 : kMessage2);
    std::memset(target, ' ', kMessageLength);
    for (std::uint32_t i = 0; i < kMessageLength && text[i] != '\0'; ++i)
        target[i] = static_cast<unsigned char>(text[i]);
    logger->logDebug("SCSI", 19, "TapeCmdDisplayMessage, msg 1 %s, msg 2 %s",
                     std::string(asChars(messageBlock + kMessage1), kMessageLength).c_str(),
                     std::string(asChars(messageBlock + kMessage2), kMessageLength).c_str());
}

void TapeCmdDisplayMessage::setType(int type) {
    unsigned char& processing = messageBlock[kProcessingByte];
    processing = static_cast<unsigned char>((processing & 0x1F) | (type & 0xFF));
    logMessageProcessing();
    updateIoData();
}

void TapeCmdDisplayMessage::setControl(int control) {
    unsigned char& processing = messageBlock[kProcessingByte];
    processing = static_cast<unsigned char>((processing & 0xE3) | (control & 0xFF));
    logMessageProcessing();
}

void TapeCmdDisplayMessage::logMessageProcessing() const {
    logger->logDebug("SCSI", 19, "TapeCmdDisplayMessage, Msg Processing %2.2Xh",
                     messageBlock[kProcessingByte]);
}

void TapeCmdDisplayMessage::updateIoData() {
    logger->logBinary("SCSI", 19,
                      "TapeCmdDisplayMessage in updateIoData, outPut:", asChars(messageBlock),
                      kMessageBlockLength);
    logger->logBinary("SCSI", 19, "TapeCmdDisplayMessage before memcpy, ", asChars(ioData_),
                      ioDataLength_);
    std::uint32_t count = std::min(kMessageBlockLength, ioDataLength_);
    if (count != 0) std::memcpy(ioData_, messageSource, count);
    logger->logBinary("SCSI", 19, "TapeCmdDisplayMessage after memcpy, ", asChars(ioData_),
                      ioDataLength_);
}
