// DISPLAY MESSAGE (vendor opcode C0h): shows two 8-character messages on the drive's display.
// The 24 bytes of parameter data (header, message 1, message 2) are kept in the object and
// copied into the data buffer by updateIoData(). The object points into itself, so it can be
// neither copied nor moved.
#pragma once

#include <cstdint>

#include "core/ScsiCommand.h"

class TapeCmdDisplayMessage : public GenericScsiCommand {
public:
    ZEKScsiCommand* createZEKCommand() override;
    static constexpr std::uint32_t kMessageBlockLength = 24;
    static constexpr std::uint32_t kMessageLength = 8;

    TapeCmdDisplayMessage();
    TapeCmdDisplayMessage(const char* message1, const char* message2, unsigned char type,
                          unsigned char control);
    TapeCmdDisplayMessage(const TapeCmdDisplayMessage&) = delete;
    TapeCmdDisplayMessage& operator=(const TapeCmdDisplayMessage&) = delete;

    // Both messages blank, header zeroed but for the message length; data buffer sized.
    void initializeMessage();
    // Message 1 for 0, message 2 for any other value; the text's first (at most 8) characters,
    // blank-padded. A null text blanks message 1 (0) or message 2 (1).
    void setMessage(int which, const char* text);
    // The message type, already in bits 7-5 of the message-processing byte.
    void setType(int type);
    // The display control, already in bits 4-2 of the message-processing byte.
    void setControl(int control);
    // Copies the parameter data into the data buffer.
    void updateIoData();

    const unsigned char* getMessageBlock() const { return messageBlock; }

private:
    void logMessageProcessing() const;

    unsigned char messageBlock[kMessageBlockLength] = {};
    const unsigned char* messageSource = messageBlock;
};
