// DISPLAY MESSAGE keeps its parameter data in the object and copies it into the data buffer
// only when updated; the message-processing byte takes type and control unshifted.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "CaptureStdout.h"
#include "core/Logger.h"
#include "tape/TapeCmdDisplayMessage.h"

namespace {

using Bytes = std::vector<unsigned char>;

// Message 1 starts at byte 8 of the block and message 2 at byte 16. The explicit length of 8 keeps
// padding blanks in the result and needs no terminator.
std::string message(const TapeCmdDisplayMessage& cmd, int which) {
    const unsigned char* block = cmd.getMessageBlock() + (which == 0 ? 8 : 16);
    return std::string(reinterpret_cast<const char*>(block), 8);
}

Bytes ioData(const ScsiCommand& cmd) {
    return Bytes(cmd.getIoData(), cmd.getIoData() + cmd.getIoDataLength());
}
// The object's own 24 bytes: 8 of header, then two messages of 8. ioData() above reads the
// separate buffer, so comparing both shows whether an update has happened.
Bytes block(const TapeCmdDisplayMessage& cmd) {
    return Bytes(cmd.getMessageBlock(), cmd.getMessageBlock() + 24);
}

TEST(TapeCmdDisplayMessage, SetMessageTakesAtMostEightCharactersBlankPadded) {
    // Text and null take different paths: with text, each number other than 0 means message 2, but
    // null blanks a message only for 0 and 1.
    struct Case {
        const char* name;
        int which;
        const char* text;
        const char* message1;
        const char* message2;
    } cases[] = {
        {"ten characters into message 1", 0, "ABCDEFGHIJ", "ABCDEFGH", "22222222"},
        {"two characters into message 2", 1, "OK", "11111111", "OK      "},
        {"any other number is message 2", 7, "X", "11111111", "X       "},
        {"empty text blanks it", 0, "", "        ", "22222222"},
        {"null text blanks message 1", 0, nullptr, "        ", "22222222"},
        {"null text blanks message 2", 1, nullptr, "11111111", "        "},
        {"null text with another number changes nothing", 5, nullptr, "11111111", "22222222"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TapeCmdDisplayMessage cmd;
        // Both messages are filled first so that a write to the wrong one, or leftovers behind a
        // short text, would be seen.
        cmd.setMessage(0, "11111111");
        cmd.setMessage(1, "22222222");
        cmd.setMessage(c.which, c.text);
        EXPECT_EQ(message(cmd, 0), c.message1);
        EXPECT_EQ(message(cmd, 1), c.message2);
        EXPECT_EQ(ioData(cmd), Bytes(24, 0));  // not copied until updated
    }
}

TEST(TapeCmdDisplayMessage, TypeAndControlShareTheProcessingByte) {
    TapeCmdDisplayMessage cmd;
    cmd.setType(0x20);
    EXPECT_EQ(block(cmd)[1], 0x20);
    EXPECT_EQ(ioData(cmd), block(cmd));  // setType updates the data
    cmd.setControl(0x0C);
    // The type takes the top three bits and the control the low five, each replacing only its own:
    // 20h with 0Ch gives 2Ch, and type E0h then gives ECh.
    EXPECT_EQ(block(cmd)[1], 0x2C);
    EXPECT_EQ(ioData(cmd)[1], 0x20);  // setControl does not
    cmd.setType(0xE0);
    EXPECT_EQ(block(cmd)[1], 0xEC);  // the control bits stay
    cmd.setType(0x40);
    EXPECT_EQ(block(cmd)[1], 0x4C);
    cmd.setControl(0x10);
    EXPECT_EQ(block(cmd)[1], 0x50);
    cmd.setType(0x80);
    EXPECT_EQ(block(cmd)[1], 0x90);  // the highest control bit, beside the type, stays too

    TapeCmdDisplayMessage unshifted;
    // The value goes in as it is, so 1 lands in the lowest bit and not in the type bits. Callers
    // pass types already in place, such as 20h.
    unshifted.setType(1);
    EXPECT_EQ(block(unshifted)[1], 0x01);
}

TEST(TapeCmdDisplayMessage, InitializeStartsOverWithBlanks) {
    TapeCmdDisplayMessage cmd("READY", "DRIVE 01", 0x20, 0x00);
    // Only the object's block is reset; the constructor's text is still in the data buffer until
    // updateIoData() runs.
    cmd.initializeMessage();
    const Bytes blank = {0,   0,   0,   0,   0,   0,   0,   0x10, ' ', ' ', ' ', ' ',
                         ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ',  ' ', ' ', ' ', ' '};
    EXPECT_EQ(block(cmd), blank);
    EXPECT_EQ(ioData(cmd)[8], 'R');  // the data keep the last update until the next one
    cmd.updateIoData();
    EXPECT_EQ(ioData(cmd), blank);
}

TEST(TapeCmdDisplayMessage, LogsMessagesAndProcessingByte) {
    zektest::CaptureStdout out;
    logger->setLogLevel(LOG_LEVEL_DEBUG);
    TapeCmdDisplayMessage cmd;
    // Drops whatever the constructor logged, so that just the two setter lines are counted.
    out.clear();
    cmd.setMessage(0, "HELLO");
    cmd.setControl(0x04);
    auto lines = zektest::withoutTimes(out.lines());
    ASSERT_EQ(lines.size(), 2u);
    // Both messages are logged at full width, so the untouched second one appears as eight blanks
    // after the separator.
    EXPECT_EQ(lines[0], "SCSI0019D TapeCmdDisplayMessage, msg 1 HELLO   , msg 2         ");
    EXPECT_EQ(lines[1], "SCSI0019D TapeCmdDisplayMessage, Msg Processing 04h");

    out.clear();
    cmd.updateIoData();
    lines = zektest::withoutTimes(out.lines());
    // With four lines to a dump, the titles stand at 0, 4 and 8.
    ASSERT_EQ(lines.size(), 3u * 4);  // three dumps of 24 bytes: a title and three rows each
    EXPECT_EQ(lines[0], "SCSI0019B TapeCmdDisplayMessage in updateIoData, outPut: (24 bytes):");
    EXPECT_EQ(lines[4], "SCSI0019B TapeCmdDisplayMessage before memcpy,  (24 bytes):");
    EXPECT_EQ(lines[8], "SCSI0019B TapeCmdDisplayMessage after memcpy,  (24 bytes):");
}

}  // namespace
