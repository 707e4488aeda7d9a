// A simulated drive opened on a claimed and on an unclaimed path: what the open learns about
// it, and every generic SPC command run on it.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>

#include "core/ScsiCmdInquiry.h"
#include "core/ScsiCmdLogSense.h"
#include "core/ScsiCmdModeSelect6.h"
#include "core/ScsiCmdModeSense6.h"
#include "core/ScsiCmdReadBuffer.h"
#include "core/ScsiCmdReadCapacity.h"
#include "core/ScsiCmdReceiveDiagnostic.h"
#include "core/ScsiCmdReportLuns.h"
#include "core/ScsiCmdRequestSense.h"
#include "core/ScsiCmdSendDiagnostic.h"
#include "core/ScsiCmdTestUnitReady.h"
#include "core/ScsiCmdWriteBuffer.h"
#include "core/ScsiTarget.h"
#include "sim/ClassDevice.h"
#include "sim/Machine.h"
#include "sim/Models.h"

namespace {

// The bool parameter says whether the unit is claimed before the open, so the tests run once for
// each case. The drive pointer is kept so that a test can look at or change the simulated unit
// behind the target.
class OpenedDrive : public ::testing::TestWithParam<bool> {
  protected:
    void SetUp() override {
        drive = std::make_shared<sim::SpcUnit>(
            sim::ltoDrive(8, sim::LtoForm::FullHeight, sim::Transport::Sas, "ZK8X000042"));
        sim::ScsiPort& port = sim::Machine::instance().addPort(3);
        port.hostAdapter().manufacturer = "Adapter Maker";
        sim::UnitSlot& slot = port.addUnit(0, 5, 0, drive);
        // Claiming has to come before openDevice: both cases pass the same scsi3 path, and the
        // claim alone makes the open end up on tape0.
        if (claimed()) sim::claimUnit(3, slot);
        ASSERT_EQ(target.openDevice(3, 5, 0, 0, "\\\\.\\scsi3:", 1), RC_CMD_OK);
    }
    void TearDown() override { target.closeDevice(); }
    bool claimed() const { return GetParam(); }

    ReturnCode run(GenericScsiCommand& cmd) { return target.scsiExecCDB(cmd); }

    std::shared_ptr<sim::SpcUnit> drive;
    ScsiTarget target;
};

TEST_P(OpenedDrive, IsDescribedByTheOpen) {
    // The path is looked up from the handle the target holds, so this shows which path was opened
    // and not which was asked for.
    EXPECT_EQ(*sim::Machine::instance().pathOf(target.getDeviceHandle()),
              claimed() ? "\\\\.\\tape0" : "\\\\.\\scsi3:");
    // Vendor and product keep their blank padding to 8 and 16 characters; nothing is trimmed on
    // the way.
    EXPECT_STREQ(target.getVendorName(), "ZEK     ");
    EXPECT_STREQ(target.getModelName(), "ZEKDRV-FQ8      ");
    EXPECT_STREQ(target.getFirmwareVersion(), "H8A0");
    EXPECT_STREQ(target.getSerialNumber(), "ZK8X000042");
    EXPECT_STREQ(target.getInterfaceType(), "SAS");
    EXPECT_STREQ(target.getProperty("HBA Vendor"), "Adapter Maker");
    EXPECT_STREQ(target.getProperty("HBA Driver"), "zeksas.sys");
    EXPECT_EQ(target.getTimeoutForOpcode(0x13), 47700u);
    EXPECT_EQ(target.getTimeoutForOpcode(0x3B), 540u);
}

TEST_P(OpenedDrive, AnswersEveryPrimaryCommand) {
    ScsiCmdTestUnitReady tur;
    EXPECT_EQ(run(tur), RC_CMD_OK);

    ScsiCmdInquiry inquiry(0, false, 36);
    ASSERT_EQ(run(inquiry), RC_CMD_OK);
    EXPECT_EQ(inquiry.getProductId(), "ZEKDRV-FQ8      ");

    ScsiCmdRequestSense sense(18);
    ASSERT_EQ(run(sense), RC_CMD_OK);
    EXPECT_EQ(sense.getIoData()[0], 0x70);

    ScsiCmdModeSense6 modeSense(false, 0, 0x0A, 0);
    ASSERT_EQ(run(modeSense), RC_CMD_OK);
    // The mode data length does not count its own byte: the 3 other header bytes, an 8-byte block
    // descriptor and the 12-byte page give 23. The page itself therefore starts at offset 4 + 8 =
    // 12.
    EXPECT_EQ(modeSense.getPageLength(), 3 + 8 + 12);
    EXPECT_EQ(modeSense.getIoData()[12], 0x0A);

    ScsiCmdModeSelect6 modeSelect(4 + 12);
    // A 4-byte header whose last byte 0 announces no block descriptor, then page 0x0A with length
    // 0x0A, 2 + 10 = 12 bytes. Index 6 of the list is byte 2 of the page, the 0x06 looked for in
    // the drive afterwards.
    std::uint8_t list[16] = {0, 0, 0x10, 0, 0x0A, 0x0A, 0x06, 0, 0, 0, 0, 0, 0xFF, 0xFF, 0, 0};
    std::memcpy(modeSelect.getIoData(), list, sizeof list);
    EXPECT_EQ(run(modeSelect), RC_CMD_OK);
    EXPECT_EQ(drive->modePage(0x0A)->current[2], 0x06);

    ScsiCmdLogSense logSense(1, 0x0D, 0, 64);
    ASSERT_EQ(run(logSense), RC_CMD_OK);
    EXPECT_EQ(logSense.getAttributeValue(0), 0x23u);

    ScsiCmdReadCapacity capacity;
    EXPECT_EQ(run(capacity), RC_CMD_OK);
    EXPECT_EQ(target.GetTransferredDataLength(), 8u);

    // Room for the 8-byte header and one 8-byte LUN entry.
    ScsiCmdReportLuns luns(16);
    ASSERT_EQ(run(luns), RC_CMD_OK);
    EXPECT_EQ(luns.getNumberOfAttachedLuns(), 1u);

    // The buffer holds 8 zero bytes: writing 4 bytes at offset 4 fills its second half, and the
    // read that asks for 16 bytes gets just 8.
    drive->setBuffer(0x01, std::vector<std::uint8_t>(8, 0), 64);
    ScsiCmdWriteBuffer write(2, 0x01, 4, 4);
    std::memcpy(write.getIoData(), "ABCD", 4);
    EXPECT_EQ(run(write), RC_CMD_OK);
    ScsiCmdReadBuffer read(2, 0x01, 0, 16);
    ASSERT_EQ(run(read), RC_CMD_OK);
    EXPECT_EQ(target.GetTransferredDataLength(), 8u);
    EXPECT_EQ(std::memcmp(read.getIoData() + 4, "ABCD", 4), 0);

    ScsiCmdSendDiagnostic selfTest(false, true, 0);
    EXPECT_EQ(run(selfTest), RC_CMD_OK);
    ScsiCmdSendDiagnostic sendPage(true, false, 8);
    // Bytes 2 and 3 hold the length of what follows them, 4, so the page is 8 bytes. The unit
    // hands this page back to the receive command, which must therefore run after the send.
    std::uint8_t page[8] = {0x80, 0, 0, 4, 1, 2, 3, 4};
    std::memcpy(sendPage.getIoData(), page, sizeof page);
    EXPECT_EQ(run(sendPage), RC_CMD_OK);
    ScsiCmdReceiveDiagnostic receive(8);
    ASSERT_EQ(run(receive), RC_CMD_OK);
    EXPECT_EQ(std::memcmp(receive.getIoData(), page, sizeof page), 0);
}

INSTANTIATE_TEST_SUITE_P(ClaimedAndUnclaimed, OpenedDrive, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& info) {
                             return info.param ? "Claimed" : "Unclaimed";
                         });

}  // namespace
