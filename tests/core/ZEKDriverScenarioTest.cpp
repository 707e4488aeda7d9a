// A tape session on a driver device object: motion, filemarks, reads and writes go through the
// driver's tape interface; what it cannot do falls back to pass-through on the same handle.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "DriverTapeFixture.h"
#include "platform/tape.h"
#include "tape/TapeCmdLocate.h"
#include "tape/TapeCmdModeSelect6.h"
#include "tape/TapeCmdRead6.h"
#include "tape/TapeCmdReadPosition.h"
#include "tape/TapeCmdRewind.h"
#include "tape/TapeCmdSpace.h"
#include "tape/TapeCmdUnLoad.h"
#include "tape/TapeCmdWrite6.h"
#include "tape/TapeCmdWriteFileMarks.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

// Helpers for variable-length blocks and for position checks. Each helper executes a real command
// on target, so it also moves the tape or adds to the call records that the tests count.
class ZEKDriverScenario : public DriverTapeFixture {
  protected:
    // With the last argument false the first one is a length in bytes, so a single block of size
    // bytes is written.
    ReturnCode writeBlock(std::uint32_t size, std::uint8_t fill) {
        TapeCmdWrite6 write(size, 0, false);
        std::fill_n(write.getIoData(), size, fill);
        return target.scsiExecCDB(write);
    }

    Bytes readBlock(std::uint32_t size) {
        TapeCmdRead6 read(size, 0, false, false);
        // EXPECT is used because the fatal ASSERT macros only work in functions returning void.
        EXPECT_EQ(target.scsiExecCDB(read), RC_CMD_OK);
        return Bytes(read.getIoData(), read.getIoData() + read.getIoDataLength());
    }

    // This query goes by pass-through, so each call adds one record with opcode 0x34 to the
    // totals.
    std::uint32_t position() {
        TapeCmdReadPosition position;
        EXPECT_EQ(target.scsiExecCDB(position), RC_CMD_OK);
        return position.getFirstBlockPosition();
    }

    // The first CDB byte is the opcode, so this counts the commands of one kind that bypassed the
    // driver's tape interface.
    std::size_t passThroughCount(std::uint8_t opcode) const {
        std::size_t count = 0;
        for (const sim::PassThroughRecord& record : machine.passThroughs())
            count += record.cdb[0] == opcode ? 1 : 0;
        return count;
    }
};

// Follows one tape layout throughout: block A1 at 0, A2 at 1, a filemark at 2 and block B1 at 3,
// with the end of data at 4. The filemark counts as a position of its own.
TEST_F(ZEKDriverScenario, WriteSpaceLocateReadAndUnload) {
    openWithCartridge();
    ASSERT_EQ(writeBlock(64, 0xA1), RC_CMD_OK);
    ASSERT_EQ(writeBlock(64, 0xA2), RC_CMD_OK);
    TapeCmdWriteFileMarks mark(false, 1);
    ASSERT_EQ(target.scsiExecCDB(mark), RC_CMD_OK);
    ASSERT_EQ(writeBlock(32, 0xB1), RC_CMD_OK);

    const std::vector<sim::TapeObject>& objects = drive->cartridge()->partitions[0].objects;
    ASSERT_EQ(objects.size(), 4u);
    EXPECT_TRUE(objects[2].filemark);
    EXPECT_EQ(objects[3].data, Bytes(32, 0xB1));
    EXPECT_EQ(position(), 4u);

    TapeCmdRewind rewind(false);
    ASSERT_EQ(target.scsiExecCDB(rewind), RC_CMD_OK);
    EXPECT_EQ(position(), 0u);
    // Code 1 spaces over filemarks: from 0 the tape passes both blocks and stops at 3, in front of
    // B1.
    TapeCmdSpace overFilemark(1, 1);
    ASSERT_EQ(target.scsiExecCDB(overFilemark), RC_CMD_OK);
    EXPECT_EQ(readBlock(32), Bytes(32, 0xB1));

    TapeCmdSpace backOverFilemark(1, -1);  // to the beginning side of the filemark
    ASSERT_EQ(target.scsiExecCDB(backOverFilemark), RC_CMD_OK);
    EXPECT_EQ(position(), 2u);
    // Code 0 spaces over blocks: one back from position 2 is 1, where A2 starts.
    TapeCmdSpace backOverBlock(0, -1);
    ASSERT_EQ(target.scsiExecCDB(backOverBlock), RC_CMD_OK);
    EXPECT_EQ(readBlock(64), Bytes(64, 0xA2));
    TapeCmdLocate locate(false, 0);
    ASSERT_EQ(target.scsiExecCDB(locate), RC_CMD_OK);
    EXPECT_EQ(readBlock(64), Bytes(64, 0xA1));

    // Code 3 moves to the end of the data, whatever the count.
    TapeCmdSpace toEnd(3, 0);
    ASSERT_EQ(target.scsiExecCDB(toEnd), RC_CMD_OK);
    EXPECT_EQ(position(), 4u);

    TapeCmdUnLoad unload(false, false);
    ASSERT_EQ(target.scsiExecCDB(unload), RC_CMD_OK);
    EXPECT_FALSE(drive->isLoaded());

    // Only the position queries and the unload went by pass-through; nothing else did.
    EXPECT_EQ(passThroughCount(0x34), 4u);
    EXPECT_EQ(passThroughCount(0x1B), 1u);
    EXPECT_EQ(machine.passThroughs().size(), 5u);
    // Three writes, one filemark, one rewind, four spaces, one locate and three reads make 13. A
    // new motion or position() call in this test changes these totals.
    EXPECT_EQ(machine.tapeCalls().size(), 13u);
}

TEST_F(ZEKDriverScenario, FixedBlocksAreWrittenAndReadWhole) {
    openWithCartridge();
    // The block size must be set before the transfers, as fixed commands count in blocks: 2 blocks
    // of 512 fill the 1024-byte buffer.
    TapeCmdModeSelect6 fixedBlocks(0, 512);
    ASSERT_EQ(target.scsiExecCDB(fixedBlocks), RC_CMD_OK);
    TapeCmdWrite6 write(2, 1024, true);
    std::fill_n(write.getIoData(), 512, 0x11);
    std::fill_n(write.getIoData() + 512, 512, 0x22);
    ASSERT_EQ(target.scsiExecCDB(write), RC_CMD_OK);
    const std::vector<sim::TapeObject>& objects = drive->cartridge()->partitions[0].objects;
    ASSERT_EQ(objects.size(), 2u);
    EXPECT_EQ(objects[1].data, Bytes(512, 0x22));

    // The count of 1 is valid by itself, but 1000 bytes are not a multiple of 512.
    TapeCmdWrite6 partial(1, 1000, true);
    EXPECT_EQ(target.scsiExecCDB(partial), RC_CMD_ERROR);
    EXPECT_EQ(partial.getAdditionalFailureCode(), ERROR_INVALID_BLOCK_LENGTH);
    // objects refers to the cartridge's live list, so a size still at 2 shows that the refused
    // write left nothing on the tape.
    EXPECT_EQ(objects.size(), 2u);

    TapeCmdRewind rewind(false);
    ASSERT_EQ(target.scsiExecCDB(rewind), RC_CMD_OK);
    TapeCmdRead6 read(2, 1024, false, true);
    ASSERT_EQ(target.scsiExecCDB(read), RC_CMD_OK);
    // Starts at byte 512 to compare the second block, which shows that both blocks were read.
    EXPECT_EQ(Bytes(read.getIoData() + 512, read.getIoData() + 1024), Bytes(512, 0x22));
}

TEST_F(ZEKDriverScenario, ReadOverAFilemarkFailsWithTheDriversSense) {
    openWithCartridge();
    TapeCmdWriteFileMarks mark(false, 1);
    ASSERT_EQ(target.scsiExecCDB(mark), RC_CMD_OK);
    TapeCmdRewind rewind(false);
    ASSERT_EQ(target.scsiExecCDB(rewind), RC_CMD_OK);

    TapeCmdRead6 read(64, 0, false, false);
    EXPECT_EQ(target.scsiExecCDB(read), RC_CMD_ERROR);
    EXPECT_EQ(read.getAdditionalFailureCode(), ERROR_FILEMARK_DETECTED);
    EXPECT_NE(read.getSenseData()[2] & 0x80, 0);  // FILEMARK
    // The failed read still moves the tape past the filemark, from 0 to 1.
    EXPECT_EQ(position(), 1u);
}

// Opens the drive without a cartridge. The driver's error has to appear both as the failure code
// and as sense data: key 0x02 is NOT READY and ASC 0x3A is MEDIUM NOT PRESENT.
TEST_F(ZEKDriverScenario, AMissingCartridgeAnswersNotReady) {
    openDrive();
    TapeCmdRewind rewind(false);
    EXPECT_EQ(target.scsiExecCDB(rewind), RC_CMD_ERROR);
    EXPECT_EQ(rewind.getAdditionalFailureCode(), ERROR_NO_MEDIA_IN_DRIVE);
    EXPECT_EQ(rewind.getSenseKey(), 0x02);
    EXPECT_EQ(rewind.getASC(), 0x3A);
}

}  // namespace
