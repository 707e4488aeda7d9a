// The tape meta operations on a device object opened through the maker's driver.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "CaptureStdout.h"
#include "DriverTapeDriveFixture.h"
#include "core/Bytes.h"
#include "core/Logger.h"
#include "tape/CmdQueryTapePartition.h"
#include "tape/TapeCmdCreatePartition.h"
#include "tape/TapeMetaCmdGetDeviceInformation.h"
#include "tape/TapeMetaCmdQueryParam.h"
#include "tape/TapeMetaCmdSetLogicalBlockProtection.h"
#include "tape/TapeMetaCmdSetParam.h"
#include "tape/ZEKTapeMetaCmdQueryParam.h"
#include "tape/ZEKTapeMetaCmdSetParam.h"

namespace {

using sim::TapeFunction;
using Calls = std::vector<std::pair<sim::TapeFunction, std::uint32_t>>;

class TapeDriverRoad : public zektest::DriverTapeDriveTest {};

// A device object of a class derived from the driver's.
class DerivedDriverTarget : public ZEKScsiTarget {};

// Gives "name=value" in list order, so that one comparison covers the number of entries, their
// order and their text.
std::vector<std::string> names(ParameterVector& list) {
    std::vector<std::string> out;
    for (unsigned i = 0; i < list.getParameterCount(); ++i)
        out.push_back(list.getEntry(i)->getParameterName() + "=" +
                      list.getEntry(i)->getDecodedValue());
    return out;
}

// Compared with the query by MODE SENSE, the buffered mode is missing and the order differs.
// GetTapeParameters with 1 asks for the drive's information, which holds compression, and with 0
// for the medium's, which holds the block size; the other four entries cause no tape call.
TEST_F(TapeDriverRoad, QueryOfAllReadsSixEntriesInTheDriversOrder) {
    drive->setBlockLength(1024);
    page(0x30, 0x43)[4] = 0x02;
    TapeMetaCmdQueryParam query(&target, PARAM_ALL, 32);
    EXPECT_EQ(query.queryParameter(), RC_CMD_OK);
    EXPECT_EQ(names(query.getAllParameters()),
              (std::vector<std::string>{"Compression=Yes", "Block Size=1024", "Skip Sync=No",
                                        "Archive Mode Unthread=Yes", "Data Safe Mode=No",
                                        "Sleep Mode Timer=600"}));
    EXPECT_EQ(tapeCalls(),
              (Calls{{TapeFunction::GetTapeParameters, 1}, {TapeFunction::GetTapeParameters, 0}}));
    EXPECT_EQ(query.getCdb()[0], 0xFF);  // the driver command was copied in
    EXPECT_EQ(query.getExecutionStatus(), RC_CMD_OK);
}

TEST_F(TapeDriverRoad, SingleQueriesTakeTheTapeInterfaceOrTheModePages) {
    drive->setBlockLength(4096);
    TapeMetaCmdQueryParam compression(&target, PARAM_COMPRESSION, 32);
    EXPECT_EQ(compression.queryParameter(), RC_CMD_OK);
    EXPECT_EQ(compression.getValue(), 1u);
    // The driver's answer for compression sets the value but adds no entry, so a caller of this
    // single query has to use getValue(). Skip sync below fills both.
    EXPECT_EQ(compression.getAllParameters().getParameterCount(), 0u);
    EXPECT_EQ(tapeCalls(), (Calls{{TapeFunction::GetTapeParameters, 1}}));

    // Block length and buffered mode are read by MODE SENSE even here.
    machine.clearRecords();
    TapeMetaCmdQueryParam blockLength(&target, 32);
    win::ULONG length = 0;
    EXPECT_EQ(blockLength.getBlockLength(length), RC_CMD_OK);
    EXPECT_EQ(length, 4096u);
    bool writeCache = false;
    EXPECT_EQ(blockLength.getWriteCache(&writeCache), RC_CMD_OK);
    EXPECT_TRUE(writeCache);
    // The records were cleared before the two getters, so an empty list shows that neither of them
    // used the tape interface.
    EXPECT_TRUE(tapeCalls().empty());

    TapeMetaCmdQueryParam skipSync(&target, PARAM_SKIP_SYNC, 32);
    page(0x30, 0x40)[4] = 0x01;
    EXPECT_EQ(skipSync.queryParameter(), RC_CMD_OK);
    EXPECT_EQ(skipSync.getValue(), 1u);
    EXPECT_EQ(names(skipSync.getAllParameters()), (std::vector<std::string>{"Skip Sync=Yes"}));

    // A setting the driver road does not know is an error here, while the MODE SENSE road answers
    // RC_CMD_OK with an empty list.
    TapeMetaCmdQueryParam immediate(&target, PARAM_IMMEDIATE_MODE, 32);
    EXPECT_EQ(immediate.queryParameter(), RC_CMD_PARAMETER_NOT_HANDLED);
}

TEST_F(TapeDriverRoad, DriverQueryAcceptsAShorterSleepTimerPage) {
    // A page length of 1Eh is 30. The driver's query takes sleep timer pages longer than 25 and
    // the generic one those longer than 37, so this page lies between the two limits.
    std::vector<std::uint8_t> power(2 + 0x1E, 0);
    power[0] = 0x1A;
    power[1] = 0x1E;
    power[3] = 0x08;
    // The timer counts tenths of a second: 300 reads as 30. It counts because byte 3 has the idle
    // C bit, 08h, set.
    zek::putBe32(&power[16], 300);
    drive->setModePage(power);
    ZEKTapeMetaCmdQueryParam cmd(&target, PARAM_SLEEP_MODE_TIMER);
    cmd.setSenseDataLength(40);
    EXPECT_EQ(target.scsiExecCmd(cmd), RC_CMD_OK);
    EXPECT_EQ(cmd.getValue(), 30u);
    EXPECT_EQ(cmd.getAllParameters().getParameterCount(), 1u);
    // The generic query on a plain device object does not accept it.
    ScsiTarget plain(target);
    // `plain` is a copy of the base class part of the target, so the query takes the generic road
    // on the same device. A page it does not recognise is no error: the result is RC_CMD_OK with
    // no entry.
    TapeMetaCmdQueryParam generic(&plain, PARAM_SLEEP_MODE_TIMER, 32);
    EXPECT_EQ(generic.queryParameter(), RC_CMD_OK);
    EXPECT_EQ(generic.getAllParameters().getParameterCount(), 0u);

    ZEKTapeMetaCmdQueryParam other(&target, PARAM_BUFFERED_MODE);
    EXPECT_EQ(other.doOperationCommon(target.getDeviceHandle()), RC_CMD_NOT_SUPPORTED);
}

TEST_F(TapeDriverRoad, ChangesOfCompressionAndBlockLengthUseTheTapeInterface) {
    TapeMetaCmdSetParam set(&target, 32);
    win::ULONG previous = 0;
    EXPECT_EQ(set.setBlockLength(2048, &previous), RC_CMD_OK);
    EXPECT_EQ(previous, 2048u);  // the requested length: the driver does not tell the old one
    EXPECT_EQ(drive->blockLength(), 2048u);
    EXPECT_EQ(set.setCompression(false), RC_CMD_OK);
    // Bit 7 of byte 2 in page 0Fh is the compression switch. The block length went out as medium
    // information, operation 0, and compression as drive information, operation 1.
    EXPECT_EQ(page(0x0F)[2] & 0x80, 0);
    EXPECT_EQ(tapeCalls(),
              (Calls{{TapeFunction::SetTapeParameters, 0}, {TapeFunction::SetTapeParameters, 1}}));
    // FEh in the first CDB byte marks a copied driver command; a MODE SELECT would leave 15h
    // there, as it does for the buffered mode below.
    EXPECT_EQ(set.getCdb()[0], 0xFE);

    // The buffered mode is always written by MODE SELECT.
    machine.clearRecords();
    EXPECT_EQ(set.setWriteCache(false), RC_CMD_OK);
    EXPECT_EQ(drive->bufferedMode(), 0);
    EXPECT_TRUE(tapeCalls().empty());
    EXPECT_EQ(set.getCdb()[0], 0x15);
    // The page written back from the driver's MODE SENSE says there is no block descriptor.
    ASSERT_FALSE(machine.passThroughs().empty());
    // Byte 3 of the mode parameter header is the block descriptor length. With 0 there the page
    // follows the four header bytes directly, so its code 0Fh is at byte 4.
    EXPECT_EQ(machine.passThroughs().back().dataOut.at(3), 0);
    EXPECT_EQ(machine.passThroughs().back().dataOut.at(4), 0x0F);
}

TEST_F(TapeDriverRoad, SubpageChangesCopyOnlyTheSleepTimerCommands) {
    TapeMetaCmdSetParam skipSync(&target, PARAM_SKIP_SYNC, 1u, 32);
    EXPECT_EQ(skipSync.setParameter(), RC_CMD_OK);
    EXPECT_EQ(page(0x30, 0x40)[4] & 0x01, 0x01);
    EXPECT_EQ(skipSync.getCdb()[0], 0xFE);

    TapeMetaCmdSetParam sleep(&target, PARAM_SLEEP_MODE_TIMER, 60u, 32);
    EXPECT_EQ(sleep.setParameter(), RC_CMD_OK);
    EXPECT_EQ(zek::getBe32(&page(0x1A)[16]), 600u);
    EXPECT_EQ(page(0x1A)[3], 0x08);
    // For the sleep timer a MODE SELECT is copied into the meta command, unlike for skip sync
    // above. Bit 0 of its second CDB byte asks the drive to save the page.
    EXPECT_EQ(sleep.getCdb()[0], 0x15);
    EXPECT_EQ(sleep.getCdb()[1], 0x01);
    // The driver command multiplied its own copy: the meta command sends 60 again.
    EXPECT_EQ(sleep.setParameter(), RC_CMD_OK);
    // Still 60 * 10 = 600 after the second change. On the generic road the meta command's own
    // value is multiplied, and a repeated change writes 6000.
    EXPECT_EQ(zek::getBe32(&page(0x1A)[16]), 600u);

    ZEKTapeMetaCmdSetParam other(&target, PARAM_BUFFERED_MODE, 1u);
    EXPECT_EQ(other.doOperationCommon(target.getDeviceHandle()), RC_CMD_NOT_SUPPORTED);
}

TEST_F(TapeDriverRoad, SettingsTheDriverDoesNotHandleAnswer12) {
    TapeMetaCmdSetParam set(&target, 32);
    logger->setLogLevel(LOG_LEVEL_DEBUG);
    zektest::CaptureStdout out;
    // RC_CMD_PARAMETER_NOT_HANDLED is the 12 in the log lines below. The same calls on a plain
    // device object answer RC_CMD_NOT_SUPPORTED.
    EXPECT_EQ(set.setSILIMode(true), RC_CMD_PARAMETER_NOT_HANDLED);
    EXPECT_EQ(set.setImmediateMode(1), RC_CMD_PARAMETER_NOT_HANDLED);
    // Logging goes back off before the lines are read, so that the output holds just the two
    // calls.
    logger->setLogLevel(LOG_LEVEL_OFF);
    std::vector<std::string> lines = zektest::withoutTimes(out.lines());
    EXPECT_NE(std::find(lines.begin(), lines.end(),
                        "SCSI0000D TapeMetaCommands::setSILIMode(), setting rc:12 1 failed"),
              lines.end());
    EXPECT_NE(std::find(lines.begin(), lines.end(), "SCSI0000D setParameter(), cmd status 12 "),
              lines.end());
}

TEST_F(TapeDriverRoad, DerivedDeviceObjectsChangeThroughTheDriverButQueryByModeSense) {
    DerivedDriverTarget derived;
    // The fixture's target holds the device open, so it is closed before the same device is opened
    // through the derived object.
    target.closeDevice();
    open(derived);
    TapeMetaCmdQueryParam query(&derived, PARAM_COMPRESSION, 32);
    EXPECT_EQ(query.queryParameter(), RC_CMD_OK);
    EXPECT_EQ(query.getValue(), 1u);
    // The query got its value without the tape interface, whereas the change below does go through
    // it. A class derived from the driver's target thus takes two different roads for reading and
    // writing.
    EXPECT_TRUE(tapeCalls().empty());
    TapeMetaCmdSetParam set(&derived, PARAM_COMPRESSION, 0u, 32);
    EXPECT_EQ(set.setParameter(), RC_CMD_OK);
    EXPECT_EQ(tapeCalls(), (Calls{{TapeFunction::SetTapeParameters, 1}}));
    derived.closeDevice();
}

// A target that exists but has no open handle gives this result; a null target gives
// RC_CMD_NO_DEVICE_ADDRESS instead.
TEST_F(TapeDriverRoad, ADeviceObjectThatIsNotOpenAnswers11) {
    ZEKScsiTarget closed;
    TapeMetaCmdQueryParam query(&closed, PARAM_ALL, 32);
    EXPECT_EQ(query.queryParameter(), RC_CMD_INVALID_HANDLE);
    TapeMetaCmdSetParam set(&closed, PARAM_SKIP_SYNC, 1u, 32);
    EXPECT_EQ(set.setParameter(), RC_CMD_INVALID_HANDLE);
    TapeMetaCmdSetLogicalBlockProtection protection(&closed, 32);
    EXPECT_EQ(protection.setLBP(), RC_CMD_INVALID_HANDLE);
}

TEST_F(TapeDriverRoad, DeviceInformationFromTheDriverIsCompletedByInquiry) {
    drive->setBlockLength(512);
    target.setDriverName("ZEKTAPE");
    TapeMetaCmdGetDeviceInformation query(&target, 32);
    EXPECT_EQ(query.queryDeviceInformation(), RC_CMD_OK);
    const DeviceInformationData& info = query.getDeviceInformationData();
    EXPECT_EQ(info.getBlockSize(), 512u);
    // Peripheral device type 1 is a sequential-access device, that is, a tape.
    EXPECT_EQ(info.getType(), 1);
    EXPECT_EQ(info.getName(), "ZEKTAPE");
    EXPECT_FALSE(info.getVid().empty());
    EXPECT_EQ(tapeCalls(), (Calls{{TapeFunction::GetTapeParameters, 0}}));
    EXPECT_EQ(query.getCdb()[0], 0x12);  // the INQUIRY ran last, no block-length query after it

    // A failing driver command leaves the record to the INQUIRY and the block-length query.
    drive->setBlockLength(1024);
    // With the tape unloaded the driver cannot deliver the medium's information. The block length
    // was changed to 1024 first, so that a 512 left over from the query above would show.
    drive->unloadCartridge();
    machine.clearRecords();
    EXPECT_EQ(query.queryDeviceInformation(), RC_CMD_OK);
    EXPECT_EQ(query.getDeviceInformationData().getType(), 1);
    EXPECT_EQ(query.getDeviceInformationData().getBlockSize(), 1024u);
}

TEST_F(TapeDriverRoad, ProtectionIsSetByTheDriverCommand) {
    TapeMetaCmdSetLogicalBlockProtection protection(&target, 32);
    protection.setLbpMethod(1);
    protection.setLbpInfoLength(4);
    protection.setLbpWrite(1);
    protection.setLbpRead(1);
    EXPECT_EQ(protection.setLBP(), RC_CMD_OK);
    const std::vector<std::uint8_t>& lbp = page(0x0A, 0xF0);
    EXPECT_EQ(lbp[4], 1);
    EXPECT_EQ(lbp[5], 4);
    // Bit 7 switches protection on for writes and bit 6 for reads. The mask takes in bit 5 as
    // well, which has to stay clear as it was not asked for.
    EXPECT_EQ(lbp[6] & 0xE0, 0xC0);
    EXPECT_TRUE(machine.passThroughs().empty());
}

TEST_F(TapeDriverRoad, PartitionsGoThroughTheModePagesAlsoHere) {
    TapeCmdCreatePartition create(&target, 32);
    create.setAdditionalPartitionsDefined(1);
    create.setDataPartitionType(1);
    create.setSize(0, 10);
    create.setSize(1, 20);
    ASSERT_EQ(create.createPartitions(), RC_CMD_OK);
    ASSERT_EQ(drive->cartridge()->partitions.size(), 2u);

    CmdQueryTapePartition query(&target, 32);
    ASSERT_EQ(query.getParameters(), RC_CMD_OK);
    unsigned short count = 0, size = 0;
    EXPECT_EQ(query.getNumberOfPartitions(count), 0u);
    // The count takes in the first partition: one additional partition makes two, with sizes 10
    // and 20 at indexes 0 and 1.
    EXPECT_EQ(count, 2);
    EXPECT_EQ(query.getSize(1, size), 0u);
    EXPECT_EQ(size, 20);
    EXPECT_TRUE(tapeCalls().empty());
}

}  // namespace
