/*
 * Opens devices through their driver on a simulated machine, runs commands on them and checks how
 * sense data is gathered after a failure. scsiExecCDB runs the command's twin first: a twin that
 * answers not supported sends the CDB by pass-through, while an error or an overrun makes the
 * target ask the driver for sense and, if that yields none, the unit itself. scsiExecCmd runs
 * driver-only commands, which have no CDB fallback. The fake commands fix the answer, the elapsed
 * time and the last error, and the machine's records of control calls show which path was taken.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "CaptureStdout.h"
#include "core/Logger.h"
#include "core/ScsiCmdInquiry.h"
#include "core/ScsiCmdTestUnitReady.h"
#include "core/ZEKScsiTarget.h"
#include "platform/scsi.h"
#include "platform/win.h"
#include "platform/zekdriver.h"
#include "sim/DriverDevice.h"
#include "sim/Machine.h"
#include "sim/Models.h"
#include "sim/SpcUnit.h"

namespace {

// A twin that does work: it answers `result` after `seconds` with `error` as the last error.
struct TwinBehaviour {
    ReturnCode result = RC_CMD_OK;
    // Simulated time: the machine's clock is moved forward, so the test itself does not wait.
    double seconds = 0;
    win::DWORD error = 0;
};

// Does no I/O and ignores the handle, so the outcome depends only on the behaviour given. The last
// error is set just before the return, where the target can still read it after the call.
class WorkingTwin : public ZEKScsiCommand {
  public:
    WorkingTwin(GenericScsiCommand* generic, TwinBehaviour behaviour)
        : ZEKScsiCommand(generic), behaviour_(behaviour) {}
    ReturnCode doOperation(void*) override {
        sim::Machine::instance().advance(behaviour_.seconds);
        win::SetLastError(behaviour_.error);
        return behaviour_.result;
    }

  private:
    TwinBehaviour behaviour_;
};

// Reaches the twin path of scsiExecCDB with a chosen outcome. Opcode 1Bh matters to the tests
// below: the time-out property TIMEOUT_0x1B and the logged command code both derive from it.
class CommandWithWorkingTwin : public GenericScsiCommand {
  public:
    explicit CommandWithWorkingTwin(TwinBehaviour behaviour)
        : GenericScsiCommand(CDB_LENGTH_6), behaviour_(behaviour) {
        setCmdCode(0x1B);
    }
    // Each call hands a new twin to the caller, which has to delete it.
    ZEKScsiCommand* createZEKCommand() override { return new WorkingTwin(this, behaviour_); }

  private:
    TwinBehaviour behaviour_;
};

// A driver-only command with a given answer, after `seconds`.
class DriverOnlyCommand : public ZEKScsiCommand {
  public:
    explicit DriverOnlyCommand(ReturnCode result, double seconds = 0)
        : ZEKScsiCommand(CDB_LENGTH_6), result_(result), seconds_(seconds) {}
    ReturnCode doOperation(void*) override {
        sim::Machine::instance().advance(seconds_);
        // Set for every result, even success, so the tests can tell whether the target takes over
        // the last error only when the command failed.
        win::SetLastError(ERROR_GEN_FAILURE);
        return result_;
    }

  private:
    ReturnCode result_;
    double seconds_;
};

// Puts a tape drive and a medium changer on port 1, each behind a driver device of its own kind,
// with one closed target ready for the test to open.
class DriverDeviceObject : public ::testing::Test {
  protected:
    DriverDeviceObject() {
        auto& port = machine.addPort(1);
        drive = std::make_shared<sim::SpcUnit>(
            sim::ltoDrive(8, sim::LtoForm::FullHeight, sim::Transport::Sas, "DRV0001"));
        changer =
            std::make_shared<sim::SpcUnit>(sim::mediumChanger(sim::Transport::Sas, "LIB0001"));
        port.addUnit(0, 3, 0, drive, true);
        port.addUnit(0, 4, 0, changer, true);
        // The driver devices point at the units by address: Tape0 at target 3, Changer0 at target
        // 4. The last argument is the text the driver gives as its version.
        tapeDriver = sim::addDriverDevice("Tape0", sim::DriverKind::Tape, {1, 0, 3, 0}, "ZK2.9.1");
        changerDriver =
            sim::addDriverDevice("Changer0", sim::DriverKind::Changer, {1, 0, 4, 0}, "ZKC1.0.4");
        // Shares the drive's address, so when opening it fails the cause is the foreign driver and
        // not a missing unit.
        sim::addDriverDevice("Tape9", sim::DriverKind::Foreign, {1, 0, 3, 0});
    }
    // Runs even when a failed ASSERT ends a test early, so the target does not keep its handle.
    ~DriverDeviceObject() override { target.closeDevice(); }

    ReturnCode open(const char* path, unsigned int mode = 1) {
        // openDevice takes a writable string, hence the copy. It is gone when this helper returns,
        // so later calls that read the name or reopen by path depend on the target having kept its
        // own.
        std::string text = path;
        return target.openDevice(text.data(), mode);
    }

    sim::Machine& machine = sim::Machine::instance();
    std::shared_ptr<sim::SpcUnit> drive;
    std::shared_ptr<sim::SpcUnit> changer;
    std::shared_ptr<sim::DriverDevice> tapeDriver;
    std::shared_ptr<sim::DriverDevice> changerDriver;
    ZEKScsiTarget target;
};

TEST_F(DriverDeviceObject, OpenByPathReadsVersionAddressAndInquiryData) {
    zektest::CaptureStdout out;
    logger->setLogLevel(LOG_LEVEL_DEBUG);
    ASSERT_EQ(open("\\\\.\\Tape0"), RC_CMD_OK);
    EXPECT_TRUE(target.isOpened());
    EXPECT_STREQ(target.getDriverName(), "\\\\.\\Tape0");
    EXPECT_STREQ(target.getDeviceSpecialFile(), "\\\\.\\Tape0");
    EXPECT_STREQ(target.getTapeDrvVersion(), "ZK2.9.1");
    EXPECT_EQ(target.getHostAdapterId(), 1);
    EXPECT_EQ(target.getBusNumber(), 0);
    EXPECT_EQ(target.getTargetId(), 3u);
    EXPECT_EQ(target.getLun(), 0u);
    EXPECT_EQ(target.getDeviceTyp(), 1);
    EXPECT_STREQ(target.getSerialNumber(), "DRV0001");
    // A search anchored at position 0 tests for a prefix, so text after the model's name does not
    // matter.
    EXPECT_EQ(std::string(target.getModelName()).rfind("ZEKDRV-FQ8", 0), 0u);
    // Opening also loads the model's properties, whose time-out entries are keyed by the opcode in
    // hex.
    EXPECT_NE(target.getProperty("TIMEOUT_0x01"), nullptr);
    // No instance number is assigned by the open; it stays at -1 until setInstanceNumber is
    // called.
    EXPECT_EQ(target.getInstanceNumber(), -1);

    // Each line is looked up on its own, so neither the order nor extra lines make the test fail.
    std::vector<std::string> lines = zektest::withoutTimes(out.lines());
    for (const char* line :
         {"SCSI0005D ZEKScsiTarget::openDevice - device will be opened in READ_WRITE mode",
          "SCSI0005D ZEKScsiTarget::openDevice Class Driver opened \\\\.\\Tape0",
          "SCSI0005D ZEK Tape driver version ZK2.9.1",
          "SCSI0005D ZEKScsiTarget::getDevicePath OK!! ",
          "SCSI0000D Set ZEK Driver name special: \\\\.\\Tape0"})
        EXPECT_NE(std::find(lines.begin(), lines.end(), line), lines.end()) << line;
    // The initial INQUIRY went by pass-through on the driver's handle.
    ASSERT_FALSE(machine.passThroughs().empty());
    EXPECT_EQ(machine.passThroughs()[0].cdb[0], 0x12);
}

// The same open call works for both kinds of driver. Target 4 in the answer shows that the address
// was read from this device and not left over from a default.
TEST_F(DriverDeviceObject, ChangerDriverAnswersItsOwnVersionQuery) {
    zektest::CaptureStdout out;
    logger->setLogLevel(LOG_LEVEL_DEBUG);
    ASSERT_EQ(open("\\\\.\\Changer0"), RC_CMD_OK);
    EXPECT_STREQ(target.getTapeDrvVersion(), "ZKC1.0.4");
    EXPECT_EQ(target.getTargetId(), 4u);
    std::vector<std::string> lines = zektest::withoutTimes(out.lines());
    EXPECT_NE(
        std::find(lines.begin(), lines.end(), "SCSI0005D ZEK Changer driver version ZKC1.0.4"),
        lines.end());
}

TEST_F(DriverDeviceObject, VersionTextOfTwelveCharactersIsKeptWhole) {
    // Sixteen characters are offered and the first twelve come back, properly terminated: the text
    // ends after L.
    sim::addDriverDevice("Tape5", sim::DriverKind::Tape, {1, 0, 3, 0}, "ABCDEFGHIJKLMNOP");
    ASSERT_EQ(open("\\\\.\\Tape5"), RC_CMD_OK);
    EXPECT_STREQ(target.getTapeDrvVersion(), "ABCDEFGHIJKL");
}

// The path itself can be opened, but the version query then fails with error 1. The target must
// let go of the handle it had already taken, and the version reads NA.
TEST_F(DriverDeviceObject, DeviceOfAnotherDriverIsNotOpened) {
    zektest::CaptureStdout out;
    logger->setLogLevel(LOG_LEVEL_DEBUG);
    EXPECT_EQ(open("\\\\.\\Tape9"), RC_CMD_ERROR);
    EXPECT_FALSE(target.isOpened());
    EXPECT_STREQ(target.getTapeDrvVersion(), "NA");
    EXPECT_EQ(machine.openHandleCount(), 0u);
    std::vector<std::string> lines = zektest::withoutTimes(out.lines());
    EXPECT_NE(std::find(lines.begin(), lines.end(),
                        "SCSI0005D Obtain version failed, errno 1 (Incorrect function.)"),
              lines.end());
    EXPECT_NE(std::find(lines.begin(), lines.end(),
                        "SCSI0005D Driver for Tape/Changer is not an ZEK one"),
              lines.end());
}

// An open that fails sends no control call at all. A null path is told apart from a path that does
// not exist by its own result code.
TEST_F(DriverDeviceObject, MissingPathFailsWithoutAnything) {
    EXPECT_EQ(open("\\\\.\\Tape4"), RC_CMD_ERROR);
    EXPECT_FALSE(target.isOpened());
    EXPECT_TRUE(machine.ioctls().empty());
    // A typed variable, so that the call passes a null char pointer rather than a bare null
    // constant.
    char* noPath = nullptr;
    EXPECT_EQ(target.openDeviceNoInq(1, 0, 3, 0, noPath, 1), RC_CMD_NO_DEVICE_ADDRESS);
}

// Unlike a foreign driver, a failed address query does not close the device. The caller gets an
// error and an open target together and still has to call closeDevice; the host adapter number
// keeps its unset value.
TEST_F(DriverDeviceObject, FailedAddressQueryKeepsTheHandle) {
    machine.failIoctl({win::IOCTL_SCSI_GET_ADDRESS, ERROR_INVALID_FUNCTION, 1, "\\\\.\\Tape0"});
    std::string path = "\\\\.\\Tape0";
    EXPECT_EQ(target.openDeviceNoInq(path.data(), 1), RC_CMD_ERROR);
    EXPECT_TRUE(target.isOpened());
    EXPECT_EQ(target.getHostAdapterId(), ScsiTarget::kUnsetHostAdapter);
    target.closeDevice();
    EXPECT_EQ(machine.openHandleCount(), 0u);
}

// Mode 7 is not a known mode, so it is logged and opened as read-only, yet getDeviceOpenMode still
// returns 7: the target stores the number it was given, not the access it settled on.
TEST_F(DriverDeviceObject, OpenModeChoosesTheAccessLine) {
    const std::pair<unsigned int, const char*> cases[] = {
        {1, "ZEKScsiTarget::openDevice - device will be opened in READ_WRITE mode"},
        {2, "ZEKScsiTarget::openDevice - device will be opened in READONLY mode"},
        {3, "ZEKScsiTarget::openDevice - device will be opened in WRITEONLY mode"},
        {7,
         "ZEKScsiTarget::openDevice - no valid mode was selected-device will be opened in READONLY "
         "mode"},
    };
    for (const auto& [mode, text] : cases) {
        zektest::CaptureStdout out;
        logger->setLogLevel(LOG_LEVEL_DEBUG);
        std::string path = "\\\\.\\Tape0";
        ASSERT_EQ(target.openDeviceNoInq(path.data(), mode), RC_CMD_OK);
        EXPECT_EQ(target.getDeviceOpenMode(), mode);
        EXPECT_EQ(zektest::withoutTimes(out.lines()).at(0), std::string("SCSI0005D ") + text);
        target.closeDevice();
    }
}

// The call without a path has three outcomes. Before any open there is no stored path and it
// fails; on an open device it succeeds without touching the driver; after a close it opens again
// with the stored path and the stored mode, here 2.
TEST_F(DriverDeviceObject, ReopenByTheStoredPath) {
    EXPECT_EQ(target.openDevice(), RC_CMD_NO_DEVICE_ADDRESS);
    ASSERT_EQ(open("\\\\.\\Tape0", 2), RC_CMD_OK);
    machine.clearRecords();
    EXPECT_EQ(target.openDevice(), RC_CMD_OK);
    EXPECT_TRUE(machine.ioctls().empty());
    target.closeDevice();
    EXPECT_EQ(target.openDevice(), RC_CMD_OK);
    EXPECT_TRUE(target.isOpened());
    EXPECT_EQ(target.getDeviceOpenMode(), 2u);
    // One handle in total: neither the call on the open device nor the reopening left a second one
    // behind.
    EXPECT_EQ(machine.openHandleCount(), 1u);
}

TEST_F(DriverDeviceObject, CopyKeepsTheRecordAndTheInstanceNumber) {
    ASSERT_EQ(open("\\\\.\\Tape0"), RC_CMD_OK);
    target.setInstanceNumber(4);
    ZEKScsiTarget copy(target);
    EXPECT_EQ(copy.getInstanceNumber(), 4);
    // The copy carries the same handle value instead of opening the device again, so both objects
    // refer to one open device.
    EXPECT_EQ(copy.getDeviceHandle(), target.getDeviceHandle());
    EXPECT_TRUE(copy == target);
    EXPECT_EQ(copy.GetTransferredDataLength(), 0u);
}

// Here the twin leaves the work to the pass-through by answering not supported. The caller sees
// only the final success: the status is OK and no failure code remains from the first attempt.
TEST_F(DriverDeviceObject, TwinAnsweringNotSupportedFallsBackToPassThrough) {
    ASSERT_EQ(open("\\\\.\\Tape0"), RC_CMD_OK);
    machine.clearRecords();
    ScsiCmdInquiry inquiry(0, false, 36);
    EXPECT_EQ(target.scsiExecCDB(inquiry), RC_CMD_OK);
    EXPECT_EQ(inquiry.getExecutionStatus(), RC_CMD_OK);
    EXPECT_EQ(inquiry.getAdditionalFailureCode(), 0u);
    EXPECT_EQ(inquiry.getProductId().rfind("ZEKDRV-FQ8", 0), 0u);
    ASSERT_EQ(machine.passThroughs().size(), 1u);
    EXPECT_EQ(machine.passThroughs()[0].cdb[0], 0x12);
    // The single control call is the pass-through itself, so the twin sent nothing to the driver.
    EXPECT_EQ(machine.ioctls().size(), 1u);

    ScsiCmdTestUnitReady tur;
    EXPECT_EQ(target.scsiExecCDB(tur), RC_CMD_OK);
    // The records were not cleared in between, so this counts the INQUIRY as well.
    EXPECT_EQ(machine.passThroughs().size(), 2u);
}

// A failed pass-through already returns sense with its answer, here 02h/3Ah for a missing medium,
// so the driver must not be asked again. Its request count stays at 0.
TEST_F(DriverDeviceObject, FailedPassThroughBringsItsOwnSense) {
    ASSERT_EQ(open("\\\\.\\Tape0"), RC_CMD_OK);
    drive->setNotReady(sim::fixedSense(0x02, 0x3A, 0x00));
    ScsiCmdTestUnitReady tur;
    EXPECT_EQ(target.scsiExecCDB(tur), RC_CMD_ERROR);
    EXPECT_EQ(tur.getSenseKey(), 0x02);
    EXPECT_EQ(tur.getASC(), 0x3A);
    EXPECT_EQ(tur.getAdditionalFailureCode(), ERROR_IO_DEVICE);
    EXPECT_EQ(tapeDriver->requestSenseCount(), 0);
}

// The plain base command creates no twin. That is not the same as a twin answering not supported:
// there is no pass-through, the command itself is marked not supported, and the failure code is
// still set to an I/O error.
TEST_F(DriverDeviceObject, CommandWithoutTwinIsNotSent) {
    ASSERT_EQ(open("\\\\.\\Tape0"), RC_CMD_OK);
    machine.clearRecords();
    GenericScsiCommand readCapacity(CDB_LENGTH_10);
    readCapacity.setCmdCode(0x25);
    EXPECT_EQ(target.scsiExecCDB(readCapacity), RC_CMD_NOT_SUPPORTED);
    EXPECT_EQ(readCapacity.getExecutionStatus(), RC_CMD_NOT_SUPPORTED);
    EXPECT_EQ(readCapacity.getAdditionalFailureCode(), ERROR_IO_DEVICE);
    EXPECT_TRUE(machine.ioctls().empty());
}

// Both ways of running a command check the handle first. Nothing reaches the machine and the
// command's failure code stays 0.
TEST_F(DriverDeviceObject, ClosedDeviceRunsNothing) {
    ScsiCmdInquiry inquiry(0, false, 36);
    EXPECT_EQ(target.scsiExecCDB(inquiry), RC_CMD_INVALID_HANDLE);
    EXPECT_EQ(inquiry.getAdditionalFailureCode(), 0u);
    DriverOnlyCommand command(RC_CMD_OK);
    EXPECT_EQ(target.scsiExecCmd(command), RC_CMD_INVALID_HANDLE);
    EXPECT_TRUE(machine.ioctls().empty());
}

// The error code comes from the twin's last error and the sense from one extra request to the tape
// driver. The twin took no time, so the failure must not be marked as a time-out.
TEST_F(DriverDeviceObject, FailedTwinTakesSenseFromTheTapeDriver) {
    ASSERT_EQ(open("\\\\.\\Tape0"), RC_CMD_OK);
    tapeDriver->holdSense(sim::fixedSense(0x03, 0x11, 0x00));
    CommandWithWorkingTwin load({RC_CMD_ERROR, 0, ERROR_GEN_FAILURE});
    EXPECT_EQ(target.scsiExecCDB(load), RC_CMD_ERROR);
    EXPECT_EQ(load.getAdditionalFailureCode(), ERROR_GEN_FAILURE);
    EXPECT_EQ(load.getSenseKey(), 0x03);
    EXPECT_EQ(load.getASC(), 0x11);
    EXPECT_EQ(tapeDriver->requestSenseCount(), 1);
    EXPECT_FALSE(load.getTimeoutOccured());
}

// The target picks the tape or changer form of REQUEST SENSE from its path and not from the
// driver's kind. In upper case tApE7 becomes TAPE7 and gets the tape form, while Drive7 gets the
// changer form. Each driver here knows only the form its path leads to, so a wrong choice would
// leave its count at 0.
TEST_F(DriverDeviceObject, SenseFlavourFollowsTheUpperCasedPath) {
    struct Case {
        const char* dosName;
        sim::DriverKind kind;
    };
    for (const Case& c :
         {Case{"tApE7", sim::DriverKind::Tape}, Case{"Drive7", sim::DriverKind::Changer}}) {
        auto driver = sim::addDriverDevice(c.dosName, c.kind, {1, 0, 3, 0});
        driver->holdSense(sim::fixedSense(0x06, 0x29, 0x00));
        ZEKScsiTarget device;
        std::string path = sim::dosDevicePath(c.dosName);
        ASSERT_EQ(device.openDevice(path.data(), 1), RC_CMD_OK) << c.dosName;
        // The open sends its own INQUIRY by pass-through, which would spoil the check for an empty
        // list below.
        machine.clearRecords();
        CommandWithWorkingTwin load({RC_CMD_ERROR, 0, ERROR_GEN_FAILURE});
        device.scsiExecCDB(load);
        device.closeDevice();
        // The driver answered the flavour it knows; no generic REQUEST SENSE was needed.
        EXPECT_EQ(driver->requestSenseCount(), 1) << c.dosName;
        EXPECT_EQ(load.getSenseKey(), 0x06) << c.dosName;
        EXPECT_TRUE(machine.passThroughs().empty()) << c.dosName;
    }
}

TEST_F(DriverDeviceObject, DriverWithoutSenseFallsBackToGenericRequestSense) {
    ASSERT_EQ(open("\\\\.\\Changer0"), RC_CMD_OK);
    // An empty answer has length 0, which the driver's command reports as not supported. That
    // sends the target on to the unit, where other sense is waiting.
    changerDriver->holdSense({});
    changer->setPendingSense(sim::fixedSense(0x05, 0x24, 0x00));
    machine.clearRecords();
    zektest::CaptureStdout out;
    logger->setLogLevel(LOG_LEVEL_DEBUG);
    CommandWithWorkingTwin move({RC_CMD_ERROR, 0, ERROR_GEN_FAILURE});
    EXPECT_EQ(target.scsiExecCDB(move), RC_CMD_ERROR);
    EXPECT_EQ(move.getSenseKey(), 0x05);
    EXPECT_EQ(move.getASC(), 0x24);
    ASSERT_EQ(machine.passThroughs().size(), 1u);
    // The fallback is a plain six-byte REQUEST SENSE with an allocation length of 32 in byte 4.
    EXPECT_EQ(machine.passThroughs()[0].cdb, (std::vector<std::uint8_t>{0x03, 0, 0, 0, 32, 0}));
    std::vector<std::string> lines = zektest::withoutTimes(out.lines());
    EXPECT_NE(
        std::find(lines.begin(), lines.end(),
                  "SCSI0019D ZEKScsiTarget::scsiExecCDB used generic RequestSense for cmd 1Bh"),
        lines.end());
}

// The driver refuses and the unit fails opcode 03h as well. The sense attached to that second
// failure, 04h/44h, describes the REQUEST SENSE and must not be passed off as the load's own. The
// load keeps the error code of its twin.
TEST_F(DriverDeviceObject, NoSenseAnywhereLeavesTheSenseBufferZeroed) {
    ASSERT_EQ(open("\\\\.\\Tape0"), RC_CMD_OK);
    tapeDriver->refuseRequestSense();
    sim::UnitFault fault;
    fault.opcode = 0x03;
    fault.status = sim::kStatusCheckCondition;
    fault.sense = sim::fixedSense(0x04, 0x44, 0x00);
    drive->addFault(fault);
    CommandWithWorkingTwin load({RC_CMD_ERROR, 0, ERROR_GEN_FAILURE});
    EXPECT_EQ(target.scsiExecCDB(load), RC_CMD_ERROR);
    EXPECT_FALSE(load.isSenseDataValid());
    EXPECT_EQ(load.getAdditionalFailureCode(), ERROR_GEN_FAILURE);
}

// A time-out is recognised in two ways. A twin that reports success after too long is turned into
// an error, and a twin that fails with ERROR_SEM_TIMEOUT is marked as timed out although no time
// has passed.
TEST_F(DriverDeviceObject, SlowTwinIsATimeOutWithSenseData) {
    ASSERT_EQ(open("\\\\.\\Tape0"), RC_CMD_OK);
    tapeDriver->holdSense(sim::fixedSense(0x0B, 0x4B, 0x00));
    // Longer than the model's own time-out for the opcode.
    CommandWithWorkingTwin load({RC_CMD_OK, 100000, 0});
    EXPECT_EQ(target.scsiExecCDB(load), RC_CMD_ERROR);
    EXPECT_TRUE(load.getTimeoutOccured());
    EXPECT_EQ(load.getHostStatus(), 5);
    // This twin left a last error of 0, so the target fills in an I/O error; the second command
    // below keeps the code its twin set.
    EXPECT_EQ(load.getAdditionalFailureCode(), ERROR_IO_DEVICE);
    EXPECT_EQ(load.getSenseKey(), 0x0B);
    EXPECT_EQ(tapeDriver->requestSenseCount(), 1);

    CommandWithWorkingTwin timedOut({RC_CMD_ERROR, 0, ERROR_SEM_TIMEOUT});
    EXPECT_EQ(target.scsiExecCDB(timedOut), RC_CMD_ERROR);
    EXPECT_TRUE(timedOut.getTimeoutOccured());
    EXPECT_EQ(timedOut.getAdditionalFailureCode(), ERROR_SEM_TIMEOUT);
}

// The property overrides the time-out the command was built with and is written back into it. The
// twin's 45 seconds stay below the 50 set here, so the command succeeds.
TEST_F(DriverDeviceObject, OpcodeTimeOutOfTheModelReplacesTheCommandsOwn) {
    ASSERT_EQ(open("\\\\.\\Tape0"), RC_CMD_OK);
    char seconds[] = "50";
    target.setProperty("TIMEOUT_0x1B", seconds);
    CommandWithWorkingTwin load({RC_CMD_OK, 45, 0});
    EXPECT_EQ(target.scsiExecCDB(load), RC_CMD_OK);
    EXPECT_EQ(load.getTimeOut(), 50u);
}

// Goes through the three answers a driver-only command can give: not supported, success and error.
// Only the error leads to a failure code and a request for sense.
TEST_F(DriverDeviceObject, DriverOnlyCommands) {
    ASSERT_EQ(open("\\\\.\\Tape0"), RC_CMD_OK);
    DriverOnlyCommand unsupported(RC_CMD_NOT_SUPPORTED);
    // The class name as written in the source, not the compiler's mangled form.
    EXPECT_EQ(zektest::debugLogOf(
                  [&] { EXPECT_EQ(target.scsiExecCmd(unsupported), RC_CMD_NOT_SUPPORTED); }),
              std::vector<std::string>{"SCSI0019D ZEKScsiTarget::scsiExecCmd, cmd (anonymous "
                                       "namespace)::DriverOnlyCommand is not supported"});
    // The command did set a last error, but an unsupported command is not treated as failed, so
    // the error is not copied.
    EXPECT_EQ(unsupported.getAdditionalFailureCode(), 0u);
    EXPECT_EQ(tapeDriver->requestSenseCount(), 0);

    DriverOnlyCommand done(RC_CMD_OK);
    EXPECT_EQ(target.scsiExecCmd(done), RC_CMD_OK);
    EXPECT_EQ(done.getExecutionStatus(), RC_CMD_OK);

    tapeDriver->holdSense(sim::fixedSense(0x04, 0x40, 0x01));
    DriverOnlyCommand refused(RC_CMD_ERROR);
    zektest::CaptureStdout out;
    logger->setLogLevel(LOG_LEVEL_DEBUG);
    EXPECT_EQ(target.scsiExecCmd(refused), RC_CMD_ERROR);
    // This is the errno 31 of the log line checked below.
    EXPECT_EQ(refused.getAdditionalFailureCode(), ERROR_GEN_FAILURE);
    EXPECT_EQ(refused.getSenseKey(), 0x04);
    std::vector<std::string> lines = zektest::withoutTimes(out.lines());
    for (const char* line :
         {"SCSI0019D ZEKScsiTarget::scsiExecCmd failed for ZEK cmd (anonymous "
          "namespace)::DriverOnlyCommand, errno 31 - A device attached to the system is not "
          "functioning.",
          "SCSI0019D ZEKScsiTarget::scsiExecCmd failed for ZEK cmd, SK/ASC/ASCQ 04h-40h-01h"})
        EXPECT_NE(std::find(lines.begin(), lines.end(), line), lines.end()) << line;
}

// The class name is made readable only for a line the logger writes: at the error level the
// time-out line still names the command.
TEST_F(DriverDeviceObject, DriverOnlyTimeOutNamesTheCommandAtTheErrorLevel) {
    ASSERT_EQ(open("\\\\.\\Tape0"), RC_CMD_OK);
    // The command reports success, but 40 seconds is over its time-out, so the target returns an
    // error instead.
    DriverOnlyCommand slow(RC_CMD_OK, 40);
    zektest::CaptureStdout out;
    logger->setLogLevel(LOG_LEVEL_ERROR);
    EXPECT_EQ(target.scsiExecCmd(slow), RC_CMD_ERROR);
    logger->setLogLevel(LOG_LEVEL_OFF);
    EXPECT_TRUE(slow.getTimeoutOccured());
    // The whole output is compared, so at this level the time-out must be the only line written.
    EXPECT_EQ(zektest::withoutTimes(out.lines()),
              std::vector<std::string>{"SCSI0019E ZEKScsiTarget::scsiExecCmd, TIMEOUT on cmd "
                                       "(anonymous namespace)::DriverOnlyCommand, difftime 40.00 "
                                       "(sec)"});
}

// scsiExecCDB chooses the form by the path, but scsiExecCmd asks with the tape form even here. The
// changer driver does not know that request and does not count it, so the command ends with an
// error and no valid sense.
TEST_F(DriverDeviceObject, DriverOnlyCommandOnAChangerAsksTheTapeFlavour) {
    ASSERT_EQ(open("\\\\.\\Changer0"), RC_CMD_OK);
    DriverOnlyCommand refused(RC_CMD_ERROR);
    EXPECT_EQ(target.scsiExecCmd(refused), RC_CMD_ERROR);
    EXPECT_EQ(changerDriver->requestSenseCount(), 0);
    EXPECT_FALSE(refused.isSenseDataValid());
}

}  // namespace
