/*
 * Pins down the state and buffer rules of a SCSI command object without a device. A command has
 * three buffers, for the CDB, the sense data and the I/O data, and status fields that start in a
 * not-run state; the first tests cover resizing, decoding, clearing and copying them with
 * takeoverCmdData. The later ones deal with the twin that createZEKCommand makes: it shares the
 * command's buffers, passes resizes on to it and writes its state back when it is destroyed.
 * Status set on a twin is therefore read from the command after the twin is gone.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

#include "CaptureStdout.h"
#include "core/Logger.h"
#include "core/ScsiCommand.h"

namespace {

// A null buffer becomes an empty vector, so a missing buffer can be compared without being read.
std::vector<unsigned char> bytesOf(const unsigned char* data, std::uint32_t length) {
    return data == nullptr ? std::vector<unsigned char>()
                           : std::vector<unsigned char>(data, data + length);
}

// Writes a rising sequence that wraps after 0xFF, so that a byte copied to the wrong place shows
// up.
void fill(unsigned char* data, std::uint32_t length, unsigned char first) {
    for (std::uint32_t i = 0; i < length; ++i) data[i] = static_cast<unsigned char>(first + i);
}

// The state before a run: RC_CMD_ERROR, and 0xFF for both status bytes, so that a command not yet
// sent cannot pass for a good one, whose target status is 0.
void expectNotRun(const ScsiCommand& cmd) {
    EXPECT_EQ(cmd.getExecutionStatus(), RC_CMD_ERROR);
    EXPECT_EQ(cmd.getTargetStatus(), 0xFF);
    EXPECT_EQ(cmd.getHostStatus(), 0xFF);
    EXPECT_FALSE(cmd.getTimeoutOccured());
    EXPECT_EQ(cmd.getAdditionalFailureCode(), 0u);
}

TEST(ScsiCommandConstruction, EachCdbLengthGivesZeroedCdbAndSenseAndNoData) {
    for (CDBLength length : {CDB_LENGTH_6, CDB_LENGTH_10, CDB_LENGTH_12, CDB_LENGTH_16}) {
        SCOPED_TRACE(length);
        GenericScsiCommand cmd(length);
        EXPECT_EQ(cmd.getCdbLength(), static_cast<unsigned>(length));
        EXPECT_EQ(bytesOf(cmd.getCdb(), cmd.getCdbLength()), std::vector<unsigned char>(length, 0));
        EXPECT_EQ(cmd.getSenseDataLength(), 32u);
        EXPECT_EQ(bytesOf(cmd.getSenseData(), 32), std::vector<unsigned char>(32, 0));
        EXPECT_EQ(cmd.getIoData(), nullptr);
        EXPECT_EQ(cmd.getIoDataLength(), 0u);
        EXPECT_EQ(cmd.getTimeOut(), 30u);
        EXPECT_EQ(cmd.getDataDirection(), DATA_DIRECTION_NONE);
        EXPECT_EQ(cmd.getCmdCode(), 0u);
        expectNotRun(cmd);
    }
}

TEST(ScsiCommandConstruction, DefaultCommandHasNoBuffersAndNoOpcode) {
    ScsiCommand cmd;
    EXPECT_EQ(cmd.getCdb(), nullptr);
    EXPECT_EQ(cmd.getCdbLength(), 0u);
    EXPECT_EQ(cmd.getSenseData(), nullptr);
    EXPECT_EQ(cmd.getSenseDataLength(), 0u);
    EXPECT_EQ(cmd.getIoData(), nullptr);
    EXPECT_EQ(cmd.getTimeOut(), 30u);
    expectNotRun(cmd);

    // Without a CDB there is no byte 0 to hold an opcode: the getter answers with all bits set and
    // the setter does nothing.
    EXPECT_EQ(cmd.getCmdCode(), 0xFFFFFFFFu);
    cmd.setCmdCode(0x12);
    EXPECT_EQ(cmd.getCmdCode(), 0xFFFFFFFFu);
    EXPECT_FALSE(cmd.isSenseDataValid());
    EXPECT_EQ(cmd.getSenseKey(), 0);
    EXPECT_EQ(cmd.getASC(), 0);
    EXPECT_EQ(cmd.getASCQ(), 0);
    // Has to cope with the missing sense buffer; there is nothing to check but that it returns.
    cmd.clearSenseData();
}

TEST(ScsiCommandResize, DataResizeToTheSameLengthKeepsTheBytes) {
    GenericScsiCommand cmd(CDB_LENGTH_6);
    ASSERT_EQ(cmd.setIoDataLength(8), RC_CMD_OK);
    fill(cmd.getIoData(), 8, 1);
    // The address is compared as well as the bytes: setting the length the buffer already has must
    // leave both the pointer and the data alone.
    unsigned char* before = cmd.getIoData();
    EXPECT_EQ(cmd.setIoDataLength(8), RC_CMD_OK);
    EXPECT_EQ(cmd.getIoData(), before);
    EXPECT_EQ(bytesOf(cmd.getIoData(), 8), (std::vector<unsigned char>{1, 2, 3, 4, 5, 6, 7, 8}));

    EXPECT_EQ(cmd.setIoDataLength(4), RC_CMD_OK);
    EXPECT_EQ(bytesOf(cmd.getIoData(), 4), std::vector<unsigned char>(4, 0));
}

// Unlike the data buffer, these two are zeroed even when the length stays the same, so a resize of
// them also acts as a reset.
TEST(ScsiCommandResize, SenseAndCdbResizeToTheSameLengthZeroTheBytes) {
    GenericScsiCommand cmd(CDB_LENGTH_10);
    fill(cmd.getCdb(), 10, 1);
    fill(cmd.getSenseData(), 32, 1);
    EXPECT_EQ(cmd.setCdbLength(10), RC_CMD_OK);
    EXPECT_EQ(cmd.setSenseDataLength(32), RC_CMD_OK);
    EXPECT_EQ(bytesOf(cmd.getCdb(), 10), std::vector<unsigned char>(10, 0));
    EXPECT_EQ(bytesOf(cmd.getSenseData(), 32), std::vector<unsigned char>(32, 0));

    EXPECT_EQ(cmd.setSenseDataLength(0), RC_CMD_OK);
    EXPECT_EQ(cmd.getSenseData(), nullptr);
    // With the CDB gone the opcode reads as it does for a command built without one.
    EXPECT_EQ(cmd.setCdbLength(0), RC_CMD_OK);
    EXPECT_EQ(cmd.getCdb(), nullptr);
    EXPECT_EQ(cmd.getCmdCode(), 0xFFFFFFFFu);
}

TEST(ScsiCommandResize, DataLengthZeroLeavesNoBuffer) {
    GenericScsiCommand cmd(CDB_LENGTH_6);
    ASSERT_EQ(cmd.setIoDataLength(16), RC_CMD_OK);
    EXPECT_EQ(cmd.setIoDataLength(0), RC_CMD_OK);
    EXPECT_EQ(cmd.getIoData(), nullptr);
    EXPECT_EQ(cmd.getIoDataLength(), 0u);
}

TEST(ScsiCommandOpcode, SetCmdCodeWritesCdbByteZero) {
    GenericScsiCommand cmd(CDB_LENGTH_6);
    cmd.setCmdCode(0xA2);
    EXPECT_EQ(cmd.getCmdCode(), 0xA2u);
    EXPECT_EQ(cmd.getCdb()[0], 0xA2);
}

// The response code is the low 7 bits of byte 0: 0x80 masks to 0 and is invalid, while 0xF0 masks
// to 0x70 and is valid. One byte is enough to decide, but an empty buffer is not valid.
TEST(ScsiCommandSense, ValidityDependsOnResponseCodeAndLength) {
    struct Case {
        unsigned char byte0;
        unsigned char length;
        bool valid;
    };
    const Case cases[] = {
        {0x00, 32, false}, {0x80, 32, false}, {0x70, 32, true}, {0xF0, 32, true},
        {0x01, 1, true},   {0x72, 18, true},  {0x70, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "byte0 " << int(c.byte0) << " length " << int(c.length));
        GenericScsiCommand cmd(CDB_LENGTH_6);
        cmd.setSenseDataLength(c.length);
        if (c.length != 0) cmd.getSenseData()[0] = c.byte0;
        EXPECT_EQ(cmd.isSenseDataValid(), c.valid);
    }
}

TEST(ScsiCommandSense, KeyAscAscqComeFromFixedFormatBytes) {
    GenericScsiCommand cmd(CDB_LENGTH_6);
    unsigned char* sense = cmd.getSenseData();
    sense[0] = 0x70;
    sense[2] = 0xF3;  // file mark, end of medium, ILI and the overflow bit above the key
    sense[12] = 0x3A;
    sense[13] = 0x04;
    // The key is the low 4 bits of byte 2: 0xF3 & 0x0F = 0x03.
    EXPECT_EQ(cmd.getSenseKey(), 0x03);
    EXPECT_EQ(cmd.getASC(), 0x3A);
    EXPECT_EQ(cmd.getASCQ(), 0x04);
}

// The fields sit at offsets 2, 12 and 13, so each appears once the buffer is one byte longer than
// its offset. With 0xEE throughout, 3 bytes give the key 0x0E and 13 bytes add the ASC 0xEE, while
// the ASCQ needs 14.
TEST(ScsiCommandSense, ShortSenseBufferReadsZeroInsteadOfPastItsEnd) {
    struct Case {
        unsigned char length;
        unsigned char key, asc, ascq;
    };
    const Case cases[] = {
        {0, 0, 0, 0},     {2, 0, 0, 0},        {3, 0x0E, 0, 0},
        {12, 0x0E, 0, 0}, {13, 0x0E, 0xEE, 0}, {14, 0x0E, 0xEE, 0xEE},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "length " << int(c.length));
        GenericScsiCommand cmd(CDB_LENGTH_6);
        cmd.setSenseDataLength(c.length);
        if (c.length != 0) std::memset(cmd.getSenseData(), 0xEE, c.length);
        EXPECT_EQ(cmd.getSenseKey(), c.key);
        EXPECT_EQ(cmd.getASC(), c.asc);
        EXPECT_EQ(cmd.getASCQ(), c.ascq);
    }
}

TEST(ScsiCommandStatus, ClearingRestoresTheNotRunState) {
    GenericScsiCommand cmd(CDB_LENGTH_6);
    cmd.setExecutionStatus(RC_CMD_OK);
    cmd.setTargetStatus(0x02);
    cmd.setHostStatus(5);
    cmd.setTimeoutOccured(true);
    cmd.setAdditionalFailureCode(1117);
    std::memset(cmd.getSenseData(), 0x55, 32);
    cmd.clearStatusData();
    cmd.clearSenseData();
    expectNotRun(cmd);
    EXPECT_EQ(bytesOf(cmd.getSenseData(), 32), std::vector<unsigned char>(32, 0));
}

TEST(ScsiCommandTimeOut, EverySetWritesTheDebugLine) {
    zektest::CaptureStdout out;
    logger->setLogLevel(LOG_LEVEL_DEBUG);
    GenericScsiCommand cmd(CDB_LENGTH_6);
    cmd.setCmdCode(0x1D);
    EXPECT_EQ(cmd.setTimeOut(300), RC_CMD_OK);
    // Setting the value it already has is logged again; there is no check for a change.
    EXPECT_EQ(cmd.setTimeOut(300), RC_CMD_OK);
    EXPECT_EQ(cmd.getTimeOut(), 300u);
    EXPECT_EQ(zektest::withoutTimes(out.lines()),
              (std::vector<std::string>{"SCSI0000D set CDB timeoutvalue 300 for opcode 1D set",
                                        "SCSI0000D set CDB timeoutvalue 300 for opcode 1D set"}));
}

// The target starts with other lengths for all three buffers, so the takeover has to resize before
// it copies. Time-out and direction stay the target's own: it keeps 60 although the source has
// 900.
TEST(ScsiCommandTakeover, CopiesBuffersAndStatusButKeepsTimeOutAndDirection) {
    GenericScsiCommand source(CDB_LENGTH_16);
    fill(source.getCdb(), 16, 0x80);
    fill(source.getSenseData(), 32, 0x40);
    source.setSenseDataLength(18);
    // Changing the sense length zeroed the buffer, so it is filled again.
    fill(source.getSenseData(), 18, 0x40);
    source.setIoDataLength(5);
    fill(source.getIoData(), 5, 0x10);
    source.setExecutionStatus(RC_CMD_DEVICE_BUSY);
    source.setTargetStatus(0x08);
    source.setHostStatus(5);
    source.setTimeoutOccured(true);
    source.setAdditionalFailureCode(121);
    source.setTimeOut(900);
    source.setDataDirection(DATA_DIRECTION_IN);

    GenericScsiCommand target(CDB_LENGTH_6);
    target.setTimeOut(60);
    target.setDataDirection(DATA_DIRECTION_OUT);
    target.setIoDataLength(100);
    target.takeoverCmdData(source);

    EXPECT_EQ(target.getCdbLength(), 16u);
    EXPECT_EQ(bytesOf(target.getCdb(), 16), bytesOf(source.getCdb(), 16));
    EXPECT_EQ(target.getSenseDataLength(), 18u);
    EXPECT_EQ(bytesOf(target.getSenseData(), 18), bytesOf(source.getSenseData(), 18));
    EXPECT_EQ(target.getIoDataLength(), 5u);
    EXPECT_EQ(bytesOf(target.getIoData(), 5), bytesOf(source.getIoData(), 5));
    // Equal bytes at different addresses: the data is copied, and the two commands do not share a
    // buffer.
    EXPECT_NE(target.getIoData(), source.getIoData());
    EXPECT_EQ(target.getExecutionStatus(), RC_CMD_DEVICE_BUSY);
    EXPECT_EQ(target.getTargetStatus(), 0x08);
    EXPECT_EQ(target.getHostStatus(), 5);
    EXPECT_TRUE(target.getTimeoutOccured());
    EXPECT_EQ(target.getAdditionalFailureCode(), 121u);
    EXPECT_EQ(target.getTimeOut(), 60u);
    EXPECT_EQ(target.getDataDirection(), DATA_DIRECTION_OUT);
}

TEST(ScsiCommandTakeover, FromACommandWithoutDataDropsTheData) {
    GenericScsiCommand source(CDB_LENGTH_6);
    GenericScsiCommand target(CDB_LENGTH_6);
    target.setIoDataLength(8);
    // The source has no data buffer, so the target has to give up its 8 bytes; kept, they would
    // look like data of the source.
    target.takeoverCmdData(source);
    EXPECT_EQ(target.getIoData(), nullptr);
    EXPECT_EQ(target.getIoDataLength(), 0u);
}

// A command whose buffers cannot be resized any more, as when an allocation fails.
class UnresizableCommand : public GenericScsiCommand {
  public:
    UnresizableCommand() : GenericScsiCommand(CDB_LENGTH_6) {
        // The base version is named because an unqualified call would reach the override below,
        // even from this constructor, and leave the command without a data buffer.
        GenericScsiCommand::setIoDataLength(4);
        fill(getCdb(), 6, 0xA0);
        fill(getSenseData(), 32, 0xB0);
        fill(getIoData(), 4, 0xC0);
    }
    ReturnCode setSenseDataLength(unsigned char) override { return RC_CMD_NO_MEMORY; }
    ReturnCode setIoDataLength(win::ULONG) override { return RC_CMD_NO_MEMORY; }
    ReturnCode setCdbLength(unsigned char) override { return RC_CMD_NO_MEMORY; }
};

// A takeover must go by the length the target ends up with, not by the source's: copying 16 CDB
// bytes into 6 would overrun. The CDB and the data keep their old bytes whole, with no partial
// copy, and the status is still taken over.
TEST(ScsiCommandTakeover, BufferThatCannotBeResizedKeepsItsBytesAndNothingIsCopiedPastIt) {
    GenericScsiCommand source(CDB_LENGTH_16);
    fill(source.getCdb(), 16, 1);
    source.setSenseDataLength(96);
    fill(source.getSenseData(), 96, 1);
    source.setIoDataLength(64);
    fill(source.getIoData(), 64, 1);
    source.setTargetStatus(0x02);

    UnresizableCommand target;
    target.takeoverCmdData(source);

    EXPECT_EQ(target.getCdbLength(), 6u);
    EXPECT_EQ(bytesOf(target.getCdb(), 6),
              (std::vector<unsigned char>{0xA0, 0xA1, 0xA2, 0xA3, 0xA4, 0xA5}));
    EXPECT_EQ(target.getSenseDataLength(), 32u);
    EXPECT_EQ(target.getSenseData()[31], 0xB0 + 31);
    EXPECT_EQ(target.getIoDataLength(), 4u);
    EXPECT_EQ(bytesOf(target.getIoData(), 4), (std::vector<unsigned char>{0xC0, 0xC1, 0xC2, 0xC3}));
    EXPECT_EQ(target.getTargetStatus(), 0x02);
}

// A resize zeroes the CDB and the sense data even at the same length, so a takeover that did not
// notice that source and target are the same would wipe what it is about to copy.
TEST(ScsiCommandTakeover, FromItselfChangesNothing) {
    GenericScsiCommand cmd(CDB_LENGTH_10);
    fill(cmd.getCdb(), 10, 1);
    fill(cmd.getSenseData(), 32, 1);
    cmd.setIoDataLength(4);
    fill(cmd.getIoData(), 4, 9);
    cmd.setTargetStatus(0x02);
    cmd.takeoverCmdData(cmd);
    EXPECT_EQ(bytesOf(cmd.getCdb(), 10),
              (std::vector<unsigned char>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10}));
    EXPECT_EQ(cmd.getSenseData()[31], 32);
    EXPECT_EQ(bytesOf(cmd.getIoData(), 4), (std::vector<unsigned char>{9, 10, 11, 12}));
    EXPECT_EQ(cmd.getTargetStatus(), 0x02);
}

// A driver twin that, when run, substitutes its opcode, writes data and sense bytes into the
// buffers it shares and reports a failure.
class FailingTwin : public ZEKScsiCommand {
  public:
    using ZEKScsiCommand::ZEKScsiCommand;
    // The values differ from those a fresh command has, so the test can tell field by field what
    // was written back. The argument is not used, and tests may pass null.
    ReturnCode doOperation(void*) override {
        setCmdCode(0x99);
        if (getIoDataLength() != 0) getIoData()[0] = 0xD0;
        if (getSenseDataLength() > 13) {
            getSenseData()[0] = 0x70;
            getSenseData()[2] = 0x04;
        }
        setExecutionStatus(RC_CMD_ERROR);
        setTargetStatus(0x02);
        setHostStatus(0x07);
        setTimeoutOccured(true);
        setAdditionalFailureCode(31);
        setDataDirection(DATA_DIRECTION_IN);
        // Written straight to the field, without the log line that setTimeOut makes; the one line
        // the test expects must come from the write-back.
        timeOut_ = 77;
        return RC_CMD_ERROR;
    }
};

// A command that does offer a twin, for the tests of sharing and write-back.
class CommandWithTwin : public GenericScsiCommand {
  public:
    CommandWithTwin() : GenericScsiCommand(CDB_LENGTH_6) {}
    // The caller owns the result and must delete it while this command still exists, since
    // destroying the twin writes to the command.
    ZEKScsiCommand* createZEKCommand() override { return new FailingTwin(this); }
};

TEST(ScsiCommandTwin, BaseGenericCommandHasNoTwin) {
    GenericScsiCommand cmd(CDB_LENGTH_6);
    EXPECT_EQ(cmd.createZEKCommand(), nullptr);
}

TEST(ScsiCommandTwin, WrappingTwinTakesTheCommandsStateAndSharesItsBuffers) {
    CommandWithTwin cmd;
    cmd.setCmdCode(0x12);
    cmd.setIoDataLength(6);
    cmd.setTimeOut(45);
    cmd.setDataDirection(DATA_DIRECTION_OUT);
    cmd.setTargetStatus(0x30);
    std::unique_ptr<ZEKScsiCommand> twin(cmd.createZEKCommand());
    ASSERT_NE(twin, nullptr);
    EXPECT_EQ(twin->getWrappedCommand(), &cmd);
    // The pointers themselves are equal, not just the contents: what the twin writes to CDB, sense
    // or data is in the command at once.
    EXPECT_EQ(twin->getCdb(), cmd.getCdb());
    EXPECT_EQ(twin->getSenseData(), cmd.getSenseData());
    EXPECT_EQ(twin->getIoData(), cmd.getIoData());
    EXPECT_EQ(twin->getCdbLength(), 6u);
    EXPECT_EQ(twin->getSenseDataLength(), 32u);
    EXPECT_EQ(twin->getIoDataLength(), 6u);
    EXPECT_EQ(twin->getTimeOut(), 45u);
    EXPECT_EQ(twin->getDataDirection(), DATA_DIRECTION_OUT);
    EXPECT_EQ(twin->getTargetStatus(), 0x30);
}

// After a resize the twin has to take over the command's new pointer and length, or it would go on
// using the buffer that was replaced.
TEST(ScsiCommandTwin, ResizeOnTheTwinResizesTheWrappedCommand) {
    CommandWithTwin cmd;
    std::unique_ptr<ZEKScsiCommand> twin(cmd.createZEKCommand());
    EXPECT_EQ(twin->setIoDataLength(64), RC_CMD_OK);
    EXPECT_EQ(cmd.getIoDataLength(), 64u);
    EXPECT_EQ(twin->getIoData(), cmd.getIoData());
    EXPECT_EQ(twin->setSenseDataLength(96), RC_CMD_OK);
    EXPECT_EQ(cmd.getSenseDataLength(), 96u);
    EXPECT_EQ(twin->getSenseData(), cmd.getSenseData());
    EXPECT_EQ(twin->setCdbLength(12), RC_CMD_OK);
    EXPECT_EQ(cmd.getCdbLength(), 12u);
    EXPECT_EQ(twin->getCdb(), cmd.getCdb());
}

TEST(ScsiCommandTwin, DestroyedTwinWritesItsStateBackAndLeavesTheBuffersToTheCommand) {
    CommandWithTwin cmd;
    cmd.setCmdCode(0x1A);
    cmd.setIoDataLength(4);
    zektest::CaptureStdout out;
    logger->setLogLevel(LOG_LEVEL_DEBUG);
    {
        // The inner scope ends the twin's life before the checks, because its destruction does the
        // write-back they rely on.
        std::unique_ptr<ZEKScsiCommand> twin(cmd.createZEKCommand());
        EXPECT_EQ(twin->doOperation(nullptr), RC_CMD_ERROR);
    }
    EXPECT_EQ(cmd.getCmdCode(), 0x99u);
    EXPECT_EQ(cmd.getIoData()[0], 0xD0);
    EXPECT_EQ(cmd.getSenseKey(), 0x04);
    EXPECT_EQ(cmd.getExecutionStatus(), RC_CMD_ERROR);
    EXPECT_EQ(cmd.getTargetStatus(), 0x02);
    EXPECT_EQ(cmd.getHostStatus(), 0x07);
    EXPECT_TRUE(cmd.getTimeoutOccured());
    EXPECT_EQ(cmd.getAdditionalFailureCode(), 31u);
    EXPECT_EQ(cmd.getDataDirection(), DATA_DIRECTION_IN);
    EXPECT_EQ(cmd.getTimeOut(), 77u);
    // The time-out comes back through setTimeOut, hence the log line. It names opcode 99, which
    // the twin had already put into byte 0 of the shared CDB.
    EXPECT_EQ(zektest::withoutTimes(out.lines()),
              std::vector<std::string>{"SCSI0000D set CDB timeoutvalue 77 for opcode 99 set"});
    // The buffers are still the command's own and usable.
    EXPECT_EQ(cmd.setIoDataLength(8), RC_CMD_OK);
    EXPECT_EQ(cmd.setSenseDataLength(18), RC_CMD_OK);
}

TEST(ScsiCommandTwin, StandaloneDriverCommandOwnsItsBuffers) {
    FailingTwin standalone(CDB_LENGTH_10);
    EXPECT_EQ(standalone.getWrappedCommand(), nullptr);
    EXPECT_EQ(standalone.getCdbLength(), 10u);
    EXPECT_EQ(standalone.setIoDataLength(20), RC_CMD_OK);
    EXPECT_EQ(standalone.getIoDataLength(), 20u);
    EXPECT_EQ(standalone.doPassthroughCommand(nullptr), RC_CMD_NOT_SUPPORTED);

    // The cast picks the constructor that wraps a command. Given null, it makes a command without
    // buffers that can still allocate its own later, as the sense resize shows.
    FailingTwin fromNull(static_cast<GenericScsiCommand*>(nullptr));
    EXPECT_EQ(fromNull.getWrappedCommand(), nullptr);
    EXPECT_EQ(fromNull.getCdb(), nullptr);
    EXPECT_EQ(fromNull.getSenseData(), nullptr);
    EXPECT_EQ(fromNull.setSenseDataLength(18), RC_CMD_OK);
}

TEST(ScsiCommandCopyIoData, CopiesAtMostTheBufferAndZeroesTheRest) {
    const unsigned char source[12] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};
    FailingTwin cmd(CDB_LENGTH_6);
    cmd.setIoDataLength(8);

    std::memset(cmd.getIoData(), 0xAA, 8);
    cmd.copyIoData(source, sizeof source);
    EXPECT_EQ(bytesOf(cmd.getIoData(), 8), (std::vector<unsigned char>{1, 2, 3, 4, 5, 6, 7, 8}));

    // The 0xAA filling tells zeroed bytes from bytes left alone: with 3 bytes offered, the other 5
    // must become 0 so that no old data stays behind them.
    std::memset(cmd.getIoData(), 0xAA, 8);
    cmd.copyIoData(source, 3);
    EXPECT_EQ(bytesOf(cmd.getIoData(), 8), (std::vector<unsigned char>{1, 2, 3, 0, 0, 0, 0, 0}));

    // With no buffer the copy must do nothing rather than write through null.
    cmd.setIoDataLength(0);
    cmd.copyIoData(source, sizeof source);
    EXPECT_EQ(cmd.getIoData(), nullptr);
}

}  // namespace
