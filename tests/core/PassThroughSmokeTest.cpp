/*
 * Sends one TEST UNIT READY through a target wired up by hand to a simulated port, and checks the
 * full text of one debug log line with its time stamp.
 */
#include <gtest/gtest.h>

#include <memory>

#include "CaptureStdout.h"
#include "core/Logger.h"
#include "core/ScsiTarget.h"
#include "platform/scsi.h"
#include "sim/Machine.h"
#include "sim/SpcUnit.h"

namespace {

TEST(PassThroughSmoke, TestUnitReadyReachesTheUnitOnItsPort) {
    auto& machine = sim::Machine::instance();
    machine.addPort(0).addUnit(0, 3, 0, std::make_shared<sim::SpcUnit>());
    std::uint32_t error = 0;
    void* handle = machine.open("\\\\.\\scsi0:", error);
    ASSERT_NE(handle, nullptr);

    ScsiTarget target;
    // openDevice is not used here, so the handle and the address are set one by one; they must
    // match the unit added above as bus 0, target 3, lun 0.
    target.setDeviceHandle(handle);
    target.setBusNumber(0);
    target.setTargetId(3);
    target.setLun(0);
    GenericScsiCommand tur(CDB_LENGTH_6);
    EXPECT_EQ(target.scsiExecCDB(tur), RC_CMD_OK);
    ASSERT_EQ(machine.passThroughs().size(), 1u);
    // The default time-out of 30 seconds goes out with 3 added.
    EXPECT_EQ(machine.passThroughs()[0].timeOutValue, 33u);
    EXPECT_EQ(machine.passThroughs()[0].dataIn, win::SCSI_IOCTL_DATA_UNSPECIFIED);
    target.closeDevice();
    EXPECT_EQ(machine.openHandleCount(), 0u);
}

TEST(PassThroughSmoke, LoggerWritesPrefixAndTime) {
    zektest::CaptureStdout out;
    logger->setLogLevel(LOG_LEVEL_DEBUG);
    GenericScsiCommand inquiry(CDB_LENGTH_6);
    inquiry.setCmdCode(0x12);
    // The log line names the opcode, so the opcode has to be in the CDB before the time-out is
    // set.
    inquiry.setTimeOut(300);
    ASSERT_EQ(out.lines().size(), 1u);
    EXPECT_EQ(out.lines()[0],
              "SCSI0000D 'Wed Sep 18 10:11:12 2019' set CDB timeoutvalue 300 for opcode 12 set");
}

}  // namespace
