/*
 * Runs tape commands through the driver and checks that they arrive as calls of the platform's
 * tape functions, with the right arguments, and that errors and data come back into the command.
 * The target executes each command's twin, the simulated machine records the resulting tape call,
 * and the tests read that record. An empty pass-through list shows that the driver path did the
 * work. Display message and log select are the exception: their twins only set the data direction
 * and leave the sending to the pass-through.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "CaptureStdout.h"
#include "DriverTapeFixture.h"
#include "core/Logger.h"
#include "core/ZEKTapeDriverCommands.h"
#include "platform/scsi.h"
#include "platform/tape.h"
#include "tape/TapeCmdDisplayMessage.h"
#include "tape/TapeCmdErase.h"
#include "tape/TapeCmdLoad.h"
#include "tape/TapeCmdLocate.h"
#include "tape/TapeCmdLogSelect.h"
#include "tape/TapeCmdModeSelect6.h"
#include "tape/TapeCmdRead6.h"
#include "tape/TapeCmdRewind.h"
#include "tape/TapeCmdSpace.h"
#include "tape/TapeCmdWrite6.h"
#include "tape/TapeCmdWriteFileMarks.h"

namespace {

using Bytes = std::vector<std::uint8_t>;
using sim::TapeFunction;

// One command and the tape call it must turn into. The command is built anew for each run through
// build; the other fields are the expected arguments of the call.
struct TapeInterfaceCase {
    const char* name;
    std::function<std::unique_ptr<GenericScsiCommand>()> build;
    TapeFunction function;
    std::uint32_t operation;
    // Backward counts appear in 32-bit two's complement: -2 is FFFFFFFEh. The high half is
    // expected to be 0 even then.
    std::uint32_t offsetLow;
    bool immediate;
};

template <typename T, typename... Args>
std::function<std::unique_ptr<GenericScsiCommand>()> generic(Args... args) {
    // Captures the arguments by value, since the table keeps the function long after this call has
    // returned.
    return [=] { return std::unique_ptr<GenericScsiCommand>(new T(args...)); };
}

// SPACE holds its count in 24 bits, which the twin must extend to 32. For -7FFFFFh the CDB holds
// 800001h, whose top bit is set, giving FF800001h; 400000h has that bit clear and stays as it is.
// Code 3, end of data, drops its count, so the 7 becomes 0.
const TapeInterfaceCase kTapeInterfaceCases[] = {
    {"filemarks", generic<TapeCmdWriteFileMarks>(true, 3u), TapeFunction::WriteTapemark,
     TAPE_FILEMARKS, 3, true},
    {"one filemark back", generic<TapeCmdSpace>(static_cast<unsigned char>(1), -1),
     TapeFunction::SetTapePosition, TAPE_SPACE_FILEMARKS, 0xFFFFFFFFu, false},
    {"blocks forward", generic<TapeCmdSpace>(static_cast<unsigned char>(0), 2),
     TapeFunction::SetTapePosition, TAPE_SPACE_RELATIVE_BLOCKS, 2, false},
    {"blocks back", generic<TapeCmdSpace>(static_cast<unsigned char>(0), -2),
     TapeFunction::SetTapePosition, TAPE_SPACE_RELATIVE_BLOCKS, 0xFFFFFFFEu, false},
    // The sign is the count's top bit alone, not the one below it.
    {"many blocks forward", generic<TapeCmdSpace>(static_cast<unsigned char>(0), 0x400000),
     TapeFunction::SetTapePosition, TAPE_SPACE_RELATIVE_BLOCKS, 0x400000u, false},
    {"many blocks back", generic<TapeCmdSpace>(static_cast<unsigned char>(0), -0x7FFFFF),
     TapeFunction::SetTapePosition, TAPE_SPACE_RELATIVE_BLOCKS, 0xFF800001u, false},
    {"end of data", generic<TapeCmdSpace>(static_cast<unsigned char>(3), 7),
     TapeFunction::SetTapePosition, TAPE_SPACE_END_OF_DATA, 0, false},
    {"rewind immediate", generic<TapeCmdRewind>(true), TapeFunction::SetTapePosition, TAPE_REWIND,
     0, true},
    {"locate", generic<TapeCmdLocate>(true, 0x01020304u), TapeFunction::SetTapePosition,
     TAPE_ABSOLUTE_BLOCK, 0x01020304u, true},
    {"long erase immediate", generic<TapeCmdErase>(true, true), TapeFunction::EraseTape,
     TAPE_ERASE_LONG, 0, true},
    {"short erase", generic<TapeCmdErase>(false, false), TapeFunction::EraseTape, TAPE_ERASE_SHORT,
     0, false},
    {"long erase", generic<TapeCmdErase>(true, false), TapeFunction::EraseTape, TAPE_ERASE_LONG, 0,
     false},
    {"short erase immediate", generic<TapeCmdErase>(false, true), TapeFunction::EraseTape,
     TAPE_ERASE_SHORT, 0, true},
    // The driver loads without the immediate bit, whatever the CDB asks.
    {"load immediate", generic<TapeCmdLoad>(true), TapeFunction::PrepareTape, TAPE_LOAD, 0, false},
};

class ZEKTapeInterface : public DriverTapeFixture {
  protected:
    // Writes variable blocks of the given sizes (each filled with its index) through the driver.
    void writeBlocks(std::initializer_list<std::uint32_t> sizes) {
        // Starts at 1 so that a block's contents differ from a zeroed buffer: sizes 100 and 512
        // give a block of ones and a block of twos.
        std::uint8_t fill = 1;
        for (std::uint32_t size : sizes) {
            TapeCmdWrite6 write(size, 0, false);
            std::fill_n(write.getIoData(), size, fill++);
            // A failed ASSERT leaves only this helper; the calling test carries on.
            ASSERT_EQ(target.scsiExecCDB(write), RC_CMD_OK);
        }
    }
};

TEST_F(ZEKTapeInterface, TwinsPassTheirCdbFieldsToTheTapeInterface) {
    openWithCartridge();
    for (const TapeInterfaceCase& c : kTapeInterfaceCases) {
        SCOPED_TRACE(c.name);
        // Only the calls of the current row may remain, since the checks look at the first record.
        machine.clearRecords();
        std::unique_ptr<GenericScsiCommand> command = c.build();
        // The result is ignored on purpose: on an empty tape some of these moves can fail, and
        // only the arguments passed on matter here.
        target.scsiExecCDB(*command);
        ASSERT_FALSE(machine.tapeCalls().empty());
        const sim::TapeCall& call = machine.tapeCalls()[0].call;
        EXPECT_EQ(machine.tapeCalls()[0].path, "\\\\.\\Tape0");
        EXPECT_EQ(call.function, c.function);
        EXPECT_EQ(call.operation, c.operation);
        EXPECT_EQ(call.offsetLow, c.offsetLow);
        EXPECT_EQ(call.offsetHigh, 0u);
        EXPECT_EQ(call.partition, 0u);
        EXPECT_EQ(call.immediate, c.immediate);
        // Holds for rows whose call fails too, because the sense is then fetched from the driver.
        EXPECT_TRUE(machine.passThroughs().empty());
    }
}

// The command ends up with two accounts of one failure: the platform's error code from the tape
// call and the sense key from the request that follows it.
TEST_F(ZEKTapeInterface, FailedTapeCallRecordsTheErrorAndFetchesDriverSense) {
    openWithCartridge();
    TapeCmdSpace space(1, 1);  // no filemark on an empty tape
    EXPECT_EQ(target.scsiExecCDB(space), RC_CMD_ERROR);
    EXPECT_EQ(space.getAdditionalFailureCode(), ERROR_NO_DATA_DETECTED);
    EXPECT_EQ(space.getSenseKey(), 0x08);  // BLANK CHECK, from the driver's REQUEST SENSE
    EXPECT_EQ(tapeDriver->requestSenseCount(), 1);
    EXPECT_TRUE(machine.passThroughs().empty());
}

TEST_F(ZEKTapeInterface, FailingTapeFunctionFailsTheCommand) {
    openWithCartridge();
    // Makes the function fail by its name. The call is still recorded, together with the error it
    // returned.
    machine.failPlatformCall("SetTapePosition", ERROR_BUSY);
    TapeCmdRewind rewind(false);
    EXPECT_EQ(target.scsiExecCDB(rewind), RC_CMD_ERROR);
    EXPECT_EQ(rewind.getAdditionalFailureCode(), ERROR_BUSY);
    ASSERT_EQ(machine.tapeCalls().size(), 1u);
    EXPECT_EQ(machine.tapeCalls()[0].error, ERROR_BUSY);
}

TEST_F(ZEKTapeInterface, ReadsAndWritesGoThroughReadFileAndWriteFile) {
    openWithCartridge();
    writeBlocks({100, 512});
    // Goes back to the first block, as the writes left the tape behind the second.
    TapeCmdRewind rewind(false);
    ASSERT_EQ(target.scsiExecCDB(rewind), RC_CMD_OK);

    zektest::CaptureStdout out;
    logger->setLogLevel(LOG_LEVEL_DEBUG);
    TapeCmdRead6 shortRead(512, 0, false, false);  // the block holds 100 bytes
    // A block shorter than the requested length is an error unless SILI is set, even though
    // ReadFile delivered its 100 bytes. The data must still be in the buffer.
    EXPECT_EQ(target.scsiExecCDB(shortRead), RC_CMD_ERROR);
    std::vector<std::string> lines = zektest::withoutTimes(out.lines());
    EXPECT_NE(std::find(lines.begin(), lines.end(),
                        "SCSI0019D ZEKTapeCmdRead6, PASSED SILI not set #bytes read: 100, #bytes "
                        "expected: 512"),
              lines.end());
    EXPECT_EQ(Bytes(shortRead.getIoData(), shortRead.getIoData() + 100), Bytes(100, 1));

    // The short read has already moved the tape past the first block, so this one gets the second,
    // which is exactly 512 bytes long.
    TapeCmdRead6 exactRead(512, 0, false, false);
    EXPECT_EQ(target.scsiExecCDB(exactRead), RC_CMD_OK);
    EXPECT_EQ(Bytes(exactRead.getIoData(), exactRead.getIoData() + 512), Bytes(512, 2));

    std::vector<TapeFunction> functions;
    for (const sim::TapeCallRecord& record : machine.tapeCalls())
        functions.push_back(record.call.function);
    // One platform call for each command, in order: two writes, the rewind and two reads. The
    // records are not cleared, so opening the drive must not add tape calls of its own.
    EXPECT_EQ(functions,
              (std::vector<TapeFunction>{TapeFunction::WriteFile, TapeFunction::WriteFile,
                                         TapeFunction::SetTapePosition, TapeFunction::ReadFile,
                                         TapeFunction::ReadFile}));
    EXPECT_TRUE(machine.passThroughs().empty());
}

// A length of 0 is not cut short: WriteFile is still called, with size 0.
TEST_F(ZEKTapeInterface, EmptyWriteCallsWriteFileWithNothing) {
    openWithCartridge();
    TapeCmdWrite6 write(0, 0, false);
    EXPECT_EQ(target.scsiExecCDB(write), RC_CMD_OK);
    ASSERT_EQ(machine.tapeCalls().size(), 1u);
    EXPECT_EQ(machine.tapeCalls()[0].call.function, TapeFunction::WriteFile);
    EXPECT_EQ(machine.tapeCalls()[0].call.size, 0u);
}

TEST_F(ZEKTapeInterface, WriteToAProtectedCartridgeFails) {
    sim::TapeCartridge cartridge;
    cartridge.writeProtected = true;
    drive->insertCartridge(cartridge);
    openDrive();
    ScsiCmdTestUnitReady ready;
    // A drive reports UNIT ATTENTION once after a cartridge change. This command can take that
    // report, and its result is ignored, so that the write meets the write protection instead.
    target.scsiExecCDB(ready);
    TapeCmdWrite6 write(64, 0, false);
    EXPECT_EQ(target.scsiExecCDB(write), RC_CMD_ERROR);
    EXPECT_EQ(write.getAdditionalFailureCode(), ERROR_WRITE_PROTECT);
    // Sense key 07h is DATA PROTECT.
    EXPECT_EQ(write.getSenseKey(), 0x07);
}

// Each command is first given a wrong direction, so the right one can only come from running it.
// Log select depends on its parameter length: 0 means no data phase, 8 means data going out.
TEST_F(ZEKTapeInterface, DisplayMessageAndLogSelectSetTheirDirectionForThePassThrough) {
    openWithCartridge();
    TapeCmdDisplayMessage message("HELLO", "WORLD", 0, 0);
    message.setDataDirection(DATA_DIRECTION_IN);
    target.scsiExecCDB(message);
    TapeCmdLogSelect withoutData(true, 3, 0);
    withoutData.setDataDirection(DATA_DIRECTION_OUT);
    target.scsiExecCDB(withoutData);
    TapeCmdLogSelect withData(false, 1, 8);
    withData.setDataDirection(DATA_DIRECTION_IN);
    target.scsiExecCDB(withData);

    ASSERT_EQ(machine.passThroughs().size(), 3u);
    EXPECT_EQ(message.getDataDirection(), DATA_DIRECTION_OUT);
    EXPECT_EQ(machine.passThroughs()[0].dataIn, win::SCSI_IOCTL_DATA_OUT);
    // The data has a fixed size: 24 bytes go out although the two texts have ten characters
    // together.
    EXPECT_EQ(machine.passThroughs()[0].dataOut.size(), 24u);
    EXPECT_EQ(withoutData.getDataDirection(), DATA_DIRECTION_NONE);
    EXPECT_EQ(machine.passThroughs()[1].dataIn, win::SCSI_IOCTL_DATA_UNSPECIFIED);
    EXPECT_EQ(withData.getDataDirection(), DATA_DIRECTION_OUT);
    EXPECT_EQ(machine.passThroughs()[2].dataIn, win::SCSI_IOCTL_DATA_OUT);
    EXPECT_TRUE(machine.tapeCalls().empty());
}

TEST_F(ZEKTapeInterface, DeviceInformationReadsTheBlockSize) {
    openWithCartridge();
    // Switches the drive to fixed blocks of 512 bytes, the value the query must report afterwards.
    TapeCmdModeSelect6 fixedBlocks(0, 512);
    ASSERT_EQ(target.scsiExecCDB(fixedBlocks), RC_CMD_OK);

    zektest::CaptureStdout out;
    logger->setLogLevel(LOG_LEVEL_DEBUG);
    ZEKTapeCmdGetDeviceInformation information;
    EXPECT_EQ(target.scsiExecCmd(information), RC_CMD_OK);
    const DeviceInformationData& data = *information.getDeviceInformationData();
    EXPECT_EQ(data.getBlockSize(), 512u);
    EXPECT_EQ(data.getSubType(), 0x20);
    EXPECT_EQ(data.getTapeSubType(), 0x20);
    EXPECT_EQ(data.getType(), 0xFF);
    // All ones, the same value the block size has in the next test when the query fails.
    EXPECT_EQ(data.getMaxTransfer(), 0xFFFFFFFFu);
    std::vector<std::string> lines = zektest::withoutTimes(out.lines());
    EXPECT_NE(std::find(lines.begin(), lines.end(),
                        "SCSI0019D ZEKScsiCmdGetParameter succeeded, type -1, value 512"),
              lines.end());
    ASSERT_FALSE(machine.tapeCalls().empty());
    // Looks at the last record, as earlier commands may have made tape calls too.
    EXPECT_EQ(machine.tapeCalls().back().call.function, TapeFunction::GetTapeParameters);
    EXPECT_EQ(machine.tapeCalls().back().call.operation, GET_TAPE_MEDIA_INFORMATION);
}

// The failed query leaves the block size at all ones. The sub type is 20h even so, which shows
// that it does not depend on the media query.
TEST_F(ZEKTapeInterface, DeviceInformationWithoutACartridgeFails) {
    openDrive();
    ZEKTapeCmdGetDeviceInformation information;
    EXPECT_EQ(target.scsiExecCmd(information), RC_CMD_ERROR);
    EXPECT_EQ(information.getAdditionalFailureCode(), ERROR_NO_MEDIA_IN_DRIVE);
    EXPECT_EQ(information.getDeviceInformationData()->getBlockSize(), 0xFFFFFFFFu);
    EXPECT_EQ(information.getDeviceInformationData()->getSubType(), 0x20);
}

}  // namespace
