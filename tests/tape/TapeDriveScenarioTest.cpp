// A cartridge's life on the simulated drive through the tape command classes: load, write
// records and filemarks, rewind, space, read back, locate, read position, unload.
#include <gtest/gtest.h>

#include "TapeDriveFixture.h"
#include "platform/scsi.h"
#include "tape/TapeCmdLoad.h"
#include "tape/TapeCmdLocate.h"
#include "tape/TapeCmdLocate16.h"
#include "tape/TapeCmdRead6.h"
#include "tape/TapeCmdReadPosition.h"
#include "tape/TapeCmdRewind.h"
#include "tape/TapeCmdSpace.h"
#include "tape/TapeCmdUnLoad.h"
#include "tape/TapeCmdWrite6.h"
#include "tape/TapeCmdWriteFileMarks.h"

namespace {

using zektest::TapeDriveTest;
using Bytes = std::vector<unsigned char>;

// Drives whole sequences of tape commands and follows the position from step to step. The helpers
// write a record, write filemarks, read a record back and ask for the position, each through a
// real command, so a wrong move shows up in the next read. The steps depend on the ones before
// them, because every command starts where the last one left the tape.
class TapeScenario : public TapeDriveTest {
  protected:
    void writeRecord(const Bytes& bytes) {
        // In variable-length mode the first number is the length in bytes; in fixed mode it counts
        // blocks and the second gives the buffer size.
        TapeCmdWrite6 write(static_cast<std::uint32_t>(bytes.size()), 0, false);
        std::memcpy(write.getIoData(), bytes.data(), bytes.size());
        ASSERT_EQ(run(write), RC_CMD_OK) << senseText(write);
    }
    void writeFilemarks(std::uint32_t count) {
        TapeCmdWriteFileMarks marks(false, count);
        ASSERT_EQ(run(marks), RC_CMD_OK) << senseText(marks);
    }
    // Reads one variable-length block of the expected size and compares it.
    void expectRecord(const Bytes& expected) {
        TapeCmdRead6 read(static_cast<std::uint32_t>(expected.size()), 0, false, false);
        // A failed assertion leaves this helper but not the calling test, which continues with its
        // next step.
        ASSERT_EQ(run(read), RC_CMD_OK) << senseText(read);
        EXPECT_EQ(target.GetTransferredDataLength(), expected.size());
        EXPECT_EQ(Bytes(read.getIoData(), read.getIoData() + read.getIoDataLength()), expected);
    }
    std::uint32_t position() {
        TapeCmdReadPosition readPosition;
        EXPECT_EQ(run(readPosition), RC_CMD_OK);
        // Both positions agree when no blocks wait in the drive's buffer.
        EXPECT_EQ(readPosition.getFirstBlockPosition(), readPosition.getLastBlockWritten());
        return readPosition.getFirstBlockPosition();
    }
};

TEST_F(TapeScenario, WritesRewindsSpacesReadsBackLocatesAndUnloads) {
    const Bytes a = record(100, 0x10), b = record(3000, 0x20), c = record(1, 0x30),
                d = record(65536, 0x40);

    // Not insertLoaded, since that would consume the unit attention checked next.
    drive->insertCartridge({});
    TapeCmdLoad load(false);
    EXPECT_EQ(run(load), RC_CMD_ERROR);
    EXPECT_EQ(senseText(load), "6/28/00");  // the medium change is reported once
    ASSERT_EQ(run(load), RC_CMD_OK);

    writeRecord(a);
    writeRecord(b);
    writeFilemarks(1);
    writeRecord(c);
    writeRecord(d);
    writeFilemarks(2);
    // The tape now holds a at 0, b at 1, a filemark at 2, c at 3, d at 4 and filemarks at 5 and 6.
    EXPECT_EQ(position(), 7u);

    TapeCmdRewind rewind(false);
    ASSERT_EQ(run(rewind), RC_CMD_OK);
    TapeCmdReadPosition atStart;
    ASSERT_EQ(run(atStart), RC_CMD_OK);
    EXPECT_TRUE(atStart.posBOP());
    EXPECT_FALSE(atStart.posEOP());
    EXPECT_EQ(atStart.getFirstBlockPosition(), 0u);

    expectRecord(a);
    expectRecord(b);
    TapeCmdRead6 intoFilemark(100, 0, false, false);
    // A read that meets a filemark ends in a check condition with sense key 0 and the filemark
    // flag, and returns no record.
    EXPECT_EQ(run(intoFilemark), RC_CMD_ERROR);
    EXPECT_EQ(senseText(intoFilemark), "0/00/01");
    EXPECT_EQ(senseFlags(intoFilemark), 0x80u);
    EXPECT_EQ(position(), 3u);  // past the filemark

    // Code 0 spaces over blocks: from 3 past c to 4, where d starts.
    TapeCmdSpace overRecord(0, 1);
    ASSERT_EQ(run(overRecord), RC_CMD_OK);
    expectRecord(d);

    // Code 1 spaces over filemarks. Going back from 5 crosses the one at 2 and stops in front of
    // it, so the next forward space lands on c at 3.
    TapeCmdSpace backToFirstFile(1, -1);  // to the beginning side of the first filemark
    ASSERT_EQ(run(backToFirstFile), RC_CMD_OK);
    EXPECT_EQ(position(), 2u);
    TapeCmdSpace forwardOneFile(1, 1);
    ASSERT_EQ(run(forwardOneFile), RC_CMD_OK);
    expectRecord(c);

    TapeCmdLocate16 locateSecond(false, 1, 0);
    ASSERT_EQ(run(locateSecond), RC_CMD_OK);
    EXPECT_EQ(position(), 1u);
    expectRecord(b);
    TapeCmdLocate locateLast(false, 4);
    ASSERT_EQ(run(locateLast), RC_CMD_OK);
    expectRecord(d);

    // Code 3 goes to the end of data, past the two filemarks, whatever the count.
    TapeCmdSpace toEndOfData(3, 0);
    ASSERT_EQ(run(toEndOfData), RC_CMD_OK);
    EXPECT_EQ(position(), 7u);

    TapeCmdUnLoad unload(false, false);
    ASSERT_EQ(run(unload), RC_CMD_OK);
    GenericScsiCommand tur(CDB_LENGTH_6);
    EXPECT_EQ(run(tur), RC_CMD_ERROR);
    // The drive reports no medium after the unload, yet the cartridge can still be taken out and
    // examined.
    EXPECT_EQ(senseText(tur), "2/3A/00");
    auto taken = drive->removeCartridge();
    ASSERT_TRUE(taken.has_value());
    ASSERT_EQ(taken->partitions[0].objects.size(), 7u);
    EXPECT_TRUE(taken->partitions[0].objects[2].filemark);
    EXPECT_EQ(taken->partitions[0].objects[4].data, d);

    // The unload went out as the firmware update sends it.
    const auto& sentCommands = sim::Machine::instance().passThroughs();
    // The last record is the TEST UNIT READY, so the unload is the one before it.
    const sim::PassThroughRecord& sent = sentCommands[sentCommands.size() - 2];
    EXPECT_EQ(sent.cdb, (Bytes{0x1B, 0, 0, 0, 0, 0}));
    EXPECT_EQ(sent.timeOutValue, 763u);
    // The command has no data phase.
    EXPECT_EQ(sent.dataIn, win::SCSI_IOCTL_DATA_UNSPECIFIED);
}

TEST_F(TapeScenario, FixedBlockModeWritesAndReadsSeveralBlocksAtOnce) {
    insertLoaded();
    drive->setBlockLength(512);
    Bytes blocks = record(4 * 512, 0x01);
    // Four blocks of 512 bytes go out in one command, with a buffer of 2048 bytes.
    TapeCmdWrite6 write(4, 4 * 512, true);
    std::memcpy(write.getIoData(), blocks.data(), blocks.size());
    ASSERT_EQ(run(write), RC_CMD_OK);
    // The position counts blocks, not commands.
    EXPECT_EQ(position(), 4u);

    TapeCmdRewind rewind(false);
    ASSERT_EQ(run(rewind), RC_CMD_OK);
    TapeCmdRead6 read(4, 4 * 512, false, true);
    ASSERT_EQ(run(read), RC_CMD_OK);
    EXPECT_EQ(Bytes(read.getIoData(), read.getIoData() + read.getIoDataLength()), blocks);

    // Reading on past the end of data returns no block and the residue.
    TapeCmdRead6 beyond(2, 2 * 512, false, true);
    EXPECT_EQ(run(beyond), RC_CMD_ERROR);
    // Blank check with end-of-data detected. The information field gives the blocks not read, 2
    // requested minus 0 found.
    EXPECT_EQ(senseText(beyond), "8/00/05");
    EXPECT_TRUE(informationValid(beyond));
    EXPECT_EQ(information(beyond), 2);
}

TEST_F(TapeScenario, LoadAfterUnloadNeedsTheCartridgeKeptInTheDrive) {
    // Set before the unload, which otherwise leaves the drive reporting 2/3A/00 as in the first
    // scenario.
    drive->setUnloadKeepsCartridge(true);
    insertLoaded();
    TapeCmdUnLoad unload(false, false);
    ASSERT_EQ(run(unload), RC_CMD_OK);
    GenericScsiCommand tur(CDB_LENGTH_6);
    EXPECT_EQ(run(tur), RC_CMD_ERROR);
    EXPECT_EQ(senseText(tur), "2/04/02");  // a LOAD would make it ready
    TapeCmdLoad load(false);
    // The first LOAD succeeds, because the cartridge never left and no medium change is pending.
    ASSERT_EQ(run(load), RC_CMD_OK);
    EXPECT_EQ(run(tur), RC_CMD_OK);
}

}  // namespace
