/*
 * Runs commands through ScsiTarget::scsiExecCDB against a simulated unit and checks both ends: the
 * request that reached the port and the results left in the command. A test first queues a fault,
 * on the unit for a status, sense data, delay or short transfer, or on the machine for a failing
 * ioctl, and then runs the command. A closed handle, a bad CDB length or an unknown direction is
 * refused before sending. Otherwise the outcome of the request becomes the return code, the status
 * fields and, on failure, a log line. Elapsed time counts too, so a good status can still end as
 * an error.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "CaptureStdout.h"
#include "core/Logger.h"
#include "core/ScsiTarget.h"
#include "platform/scsi.h"
#include "sim/Machine.h"
#include "sim/SpcUnit.h"

namespace {

using Lines = std::vector<std::string>;
using Bytes = std::vector<std::uint8_t>;

constexpr std::uint8_t kTestUnitReady = 0x00;
constexpr std::uint8_t kInquiry = 0x12;
constexpr std::uint8_t kWriteBuffer = 0x3B;

// A unit that also takes WRITE BUFFER and keeps what it was sent.
class BufferUnit : public sim::SpcUnit {
  public:
    BufferUnit() {
        on(kWriteBuffer, [this](const sim::ScsiRequest& request) {
            received.assign(request.data, request.data + request.length);
            return sim::good(request.length);
        });
    }
    Bytes received;
};

// A standard INQUIRY for the given allocation length.
class Inquiry : public GenericScsiCommand {
  public:
    explicit Inquiry(std::uint8_t length) : GenericScsiCommand(CDB_LENGTH_6) {
        setCmdCode(kInquiry);
        // Byte 4 holds the allocation length; the buffer gets the same size, so the device is not
        // offered more room than there is.
        getCdb()[4] = length;
        setIoDataLength(length);
        setDataDirection(DATA_DIRECTION_IN);
    }
};

// A device object open on port 2, addressed at bus 1, target 5, lun 3.
class ScsiExecCdb : public testing::Test {
  protected:
    // The target is put together by hand instead of with openDevice, so the machine's records hold
    // just the requests that a test sends itself.
    void SetUp() override {
        unit_ = std::make_shared<BufferUnit>();
        machine_.addPort(2).addUnit(1, 5, 3, unit_);
        std::uint32_t error = 0;
        target_.setDeviceHandle(machine_.open("\\\\.\\scsi2:", error));
        ASSERT_TRUE(target_.isOpened());
        target_.setDriverName("\\\\.\\scsi2:");
        target_.setHostAdapterId(2);
        target_.setBusNumber(1);
        target_.setTargetId(5);
        target_.setLun(3);
    }
    void TearDown() override {
        target_.closeDevice();
        // Shows that closeDevice gave the handle back. It also runs after a test that has closed
        // the target itself, so closing twice has to work.
        EXPECT_EQ(machine_.openHandleCount(), 0u);
    }

    Lines logLines() const { return zektest::withoutTimes(out_.lines()); }
    void logDebug() { logger->setLogLevel(LOG_LEVEL_DEBUG); }
    void failNextPassThrough(std::uint32_t error) {
        machine_.failIoctl(sim::IoctlFault{win::IOCTL_SCSI_PASS_THROUGH_DIRECT, error, 1, ""});
    }
    void answerNext(std::uint8_t status, Bytes sense, double seconds = 0) {
        sim::UnitFault fault;
        fault.status = status;
        fault.sense = std::move(sense);
        fault.seconds = seconds;
        unit_->addFault(fault);
    }

    sim::Machine& machine_ = sim::Machine::instance();
    std::shared_ptr<BufferUnit> unit_;
    ScsiTarget target_;
    zektest::CaptureStdout out_;
};

TEST_F(ScsiExecCdb, TestUnitReadyGoesOutAsOneRequestAndSucceeds) {
    logDebug();
    GenericScsiCommand tur(CDB_LENGTH_6);
    EXPECT_EQ(target_.scsiExecCDB(tur), RC_CMD_OK);
    EXPECT_EQ(tur.getExecutionStatus(), RC_CMD_OK);
    EXPECT_EQ(tur.getTargetStatus(), 0x00);
    // The host status keeps its not-run value 0xFF on success; in these tests it changes to 5 for
    // a time-out.
    EXPECT_EQ(tur.getHostStatus(), 0xFF);
    EXPECT_FALSE(tur.getTimeoutOccured());
    EXPECT_EQ(tur.getAdditionalFailureCode(), 0u);
    EXPECT_TRUE(logLines().empty());

    ASSERT_EQ(machine_.passThroughs().size(), 1u);
    const sim::PassThroughRecord& sent = machine_.passThroughs()[0];
    EXPECT_EQ(sent.port, 2);
    EXPECT_EQ(sent.pathId, 1);
    EXPECT_EQ(sent.targetId, 5);
    EXPECT_EQ(sent.lun, 3);
    EXPECT_EQ(sent.cdb, Bytes(6, 0));
    EXPECT_EQ(sent.dataIn, win::SCSI_IOCTL_DATA_UNSPECIFIED);
    EXPECT_EQ(sent.dataTransferLength, 0u);
    EXPECT_EQ(sent.timeOutValue, 33u);
    EXPECT_EQ(sent.senseInfoLength, 32);
    ASSERT_EQ(machine_.ioctls().size(), 1u);
    EXPECT_EQ(machine_.ioctls()[0].code, 0x4D014u);
}

TEST_F(ScsiExecCdb, OnlyTheLowBytesOfTargetIdAndLunReachThePort) {
    // The request carries one byte each for target and lun: 0x1005 is cut to 5 and 0xFFFFFF03 to
    // 3, which is the address of the unit added in SetUp.
    target_.setTargetId(0x1005);
    target_.setLun(0xFFFFFF03ull);
    GenericScsiCommand tur(CDB_LENGTH_6);
    EXPECT_EQ(target_.scsiExecCDB(tur), RC_CMD_OK);
    ASSERT_EQ(machine_.passThroughs().size(), 1u);
    EXPECT_EQ(machine_.passThroughs()[0].targetId, 5);
    EXPECT_EQ(machine_.passThroughs()[0].lun, 3);
}

TEST_F(ScsiExecCdb, EachDirectionMapsToItsPassThroughCode) {
    struct Case {
        ScsiDataDirection direction;
        std::uint8_t dataIn;
    };
    const Case cases[] = {
        {DATA_DIRECTION_NONE, win::SCSI_IOCTL_DATA_UNSPECIFIED},
        {DATA_DIRECTION_IN, win::SCSI_IOCTL_DATA_IN},
        {DATA_DIRECTION_OUT, win::SCSI_IOCTL_DATA_OUT},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.direction);
        // Records pile up across runs, so they are dropped to make index 0 this row's request.
        machine_.clearRecords();
        GenericScsiCommand tur(CDB_LENGTH_6);
        tur.setDataDirection(c.direction);
        EXPECT_EQ(target_.scsiExecCDB(tur), RC_CMD_OK);
        ASSERT_EQ(machine_.passThroughs().size(), 1u);
        EXPECT_EQ(machine_.passThroughs()[0].dataIn, c.dataIn);
    }
}

TEST_F(ScsiExecCdb, DataInArrivesInTheBufferAndTheTransferredLengthIsKept) {
    // 255 bytes are allowed but the unit sends 96, and the transferred length tells how much of
    // the buffer holds data. The request itself still carries 255.
    Inquiry cmd(255);
    EXPECT_EQ(target_.scsiExecCDB(cmd), RC_CMD_OK);
    EXPECT_EQ(target_.GetTransferredDataLength(), 96u);
    EXPECT_EQ(cmd.getIoData()[0], 0x01);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(cmd.getIoData()) + 8, 8), "ZEK     ");
    EXPECT_EQ(machine_.passThroughs()[0].dataTransferLength, 255u);
    EXPECT_EQ(machine_.passThroughs()[0].cdb, (Bytes{kInquiry, 0, 0, 0, 255, 0}));
}

TEST_F(ScsiExecCdb, ShortTransferIsReportedAsTheDeviceGaveIt) {
    sim::UnitFault shortTransfer;
    // The unit reports 10 of 96 bytes. That is no error: the result stays RC_CMD_OK, and a caller
    // who needs the full length has to compare it.
    shortTransfer.transferred = 10;
    unit_->addFault(shortTransfer);
    Inquiry cmd(96);
    EXPECT_EQ(target_.scsiExecCDB(cmd), RC_CMD_OK);
    EXPECT_EQ(target_.GetTransferredDataLength(), 10u);
}

TEST_F(ScsiExecCdb, DataOutIsSentFromTheCommandsBuffer) {
    GenericScsiCommand write(CDB_LENGTH_10);
    write.setCmdCode(kWriteBuffer);
    write.setIoDataLength(5);
    for (int i = 0; i < 5; ++i) write.getIoData()[i] = static_cast<unsigned char>(0xA0 + i);
    write.setDataDirection(DATA_DIRECTION_OUT);
    EXPECT_EQ(target_.scsiExecCDB(write), RC_CMD_OK);
    const Bytes expected{0xA0, 0xA1, 0xA2, 0xA3, 0xA4};
    EXPECT_EQ(unit_->received, expected);
    ASSERT_EQ(machine_.passThroughs().size(), 1u);
    EXPECT_EQ(machine_.passThroughs()[0].dataOut, expected);
    EXPECT_EQ(machine_.passThroughs()[0].dataIn, win::SCSI_IOCTL_DATA_OUT);
    EXPECT_EQ(target_.GetTransferredDataLength(), 5u);
}

TEST_F(ScsiExecCdb, StoredOpcodeTimeOutReplacesTheCommandsOwn) {
    logDebug();
    // The key is made from the opcode in two hex digits, while the value is a decimal string of
    // seconds. The cast is there because setProperty takes a non-const pointer.
    target_.setProperty("TIMEOUT_0x12", const_cast<char*>("600"));
    Inquiry cmd(36);
    EXPECT_EQ(target_.scsiExecCDB(cmd), RC_CMD_OK);
    // The stored value is written into the command as well, which is where the one log line comes
    // from; the request carries 600 + 3.
    EXPECT_EQ(cmd.getTimeOut(), 600u);
    EXPECT_EQ(machine_.passThroughs()[0].timeOutValue, 603u);
    EXPECT_EQ(logLines(), Lines{"SCSI0000D set CDB timeoutvalue 600 for opcode 12 set"});
}

TEST_F(ScsiExecCdb, ZeroOrMissingOpcodeTimeOutKeepsTheCommandsOwn) {
    logDebug();
    // A stored 0 counts as no value, and the 900 belongs to opcode 0x00, so the INQUIRY keeps its
    // 45.
    target_.setProperty("TIMEOUT_0x12", const_cast<char*>("0"));
    target_.setProperty("TIMEOUT_0x00", const_cast<char*>("900"));
    Inquiry cmd(36);
    cmd.setTimeOut(45);
    // Setting 45 logged a line; it is dropped so that the check below covers scsiExecCDB alone.
    out_.clear();
    EXPECT_EQ(target_.scsiExecCDB(cmd), RC_CMD_OK);
    EXPECT_EQ(cmd.getTimeOut(), 45u);
    EXPECT_EQ(machine_.passThroughs()[0].timeOutValue, 48u);
    EXPECT_TRUE(logLines().empty());
}

TEST_F(ScsiExecCdb, LargestTimeOutDoesNotWrapRound) {
    GenericScsiCommand tur(CDB_LENGTH_6);
    // Adding 3 in 32 bits would wrap round to 1, a limit of one second; the sum is held at
    // 0xFFFFFFFF instead.
    tur.setTimeOut(0xFFFFFFFEu);
    EXPECT_EQ(target_.scsiExecCDB(tur), RC_CMD_OK);
    ASSERT_EQ(machine_.passThroughs().size(), 1u);
    EXPECT_EQ(machine_.passThroughs()[0].timeOutValue, 0xFFFFFFFFu);
}

TEST_F(ScsiExecCdb, CheckConditionBringsTheSenseDataAndIoDeviceError) {
    logDebug();
    answerNext(sim::kStatusCheckCondition, sim::fixedSense(0x02, 0x3A, 0x00));
    GenericScsiCommand tur(CDB_LENGTH_6);
    EXPECT_EQ(target_.scsiExecCDB(tur), RC_CMD_ERROR);
    EXPECT_EQ(tur.getExecutionStatus(), RC_CMD_ERROR);
    EXPECT_EQ(tur.getTargetStatus(), 0x02);
    EXPECT_EQ(tur.getHostStatus(), 0xFF);
    EXPECT_FALSE(tur.getTimeoutOccured());
    // 1117 is ERROR_IO_DEVICE, the code given for the SCSI statuses in these tests that are not
    // good. A request that fails in Windows itself keeps its own error instead.
    EXPECT_EQ(tur.getAdditionalFailureCode(), 1117u);
    EXPECT_TRUE(tur.isSenseDataValid());
    EXPECT_EQ(tur.getSenseKey(), 0x02);
    EXPECT_EQ(tur.getASC(), 0x3A);
    EXPECT_EQ(tur.getASCQ(), 0x00);
    EXPECT_EQ(Bytes(tur.getSenseData(), tur.getSenseData() + 18),
              sim::fixedSense(0x02, 0x3A, 0x00));
    EXPECT_EQ(logLines(),
              Lines{"SCSI0019D ScsiTarget::scsiExecCDB failed, last error code: 1117, cmd 00h, "
                    "TargetStatus: 02h, execStatus 2 ScsiStatus 02h"});
}

TEST_F(ScsiExecCdb, BusyAndOtherStatusesGiveTheirResults) {
    struct Case {
        std::uint8_t status;
        ReturnCode result;
    };
    // Busy, 0x08, is the one status here with a result of its own, so a caller can tell it apart
    // and retry; the others end as RC_CMD_ERROR and differ just in the target status.
    const Case cases[] = {
        {0x08, RC_CMD_DEVICE_BUSY},
        {0x18, RC_CMD_ERROR},
        {0x28, RC_CMD_ERROR},
        {0x04, RC_CMD_ERROR},
    };
    logDebug();
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.status));
        out_.clear();
        // The sense is empty, so isSenseDataValid has to stay false although the command failed: a
        // failure is no proof that there is sense data to decode.
        answerNext(c.status, {});
        GenericScsiCommand tur(CDB_LENGTH_6);
        EXPECT_EQ(target_.scsiExecCDB(tur), c.result);
        EXPECT_EQ(tur.getExecutionStatus(), c.result);
        EXPECT_EQ(tur.getTargetStatus(), c.status);
        EXPECT_EQ(tur.getAdditionalFailureCode(), 1117u);
        EXPECT_FALSE(tur.isSenseDataValid());
        char line[160];
        std::snprintf(line, sizeof line,
                      "SCSI0019D ScsiTarget::scsiExecCDB failed, last error code: 1117, cmd 00h, "
                      "TargetStatus: "
                      "%02Xh, execStatus %d ScsiStatus %02Xh",
                      c.status, int(c.result), c.status);
        EXPECT_EQ(logLines(), Lines{line});
    }
}

TEST_F(ScsiExecCdb, FailedRequestKeepsTheWindowsError) {
    logDebug();
    failNextPassThrough(ERROR_GEN_FAILURE);
    GenericScsiCommand tur(CDB_LENGTH_6);
    EXPECT_EQ(target_.scsiExecCDB(tur), RC_CMD_ERROR);
    EXPECT_EQ(tur.getAdditionalFailureCode(), 31u);
    // The unit gave no answer, yet the target status is 0 and not the initial 0xFF. A zero here
    // does not mean success, so the return code has to be read first.
    EXPECT_EQ(tur.getTargetStatus(), 0x00);
    EXPECT_FALSE(tur.getTimeoutOccured());
    EXPECT_EQ(logLines(),
              Lines{"SCSI0019D ScsiTarget::scsiExecCDB failed, last error code: 31, cmd 00h, "
                    "TargetStatus: 00h, execStatus 2 ScsiStatus 00h"});
}

TEST_F(ScsiExecCdb, MissingUnitFailsWithDeviceNotConnected) {
    target_.setTargetId(6);
    GenericScsiCommand tur(CDB_LENGTH_6);
    EXPECT_EQ(target_.scsiExecCDB(tur), RC_CMD_ERROR);
    EXPECT_EQ(tur.getAdditionalFailureCode(), ERROR_DEVICE_NOT_CONNECTED);
}

TEST_F(ScsiExecCdb, SemaphoreTimeoutErrorIsATimeOut) {
    logDebug();
    failNextPassThrough(ERROR_SEM_TIMEOUT);
    GenericScsiCommand tur(CDB_LENGTH_6);
    EXPECT_EQ(target_.scsiExecCDB(tur), RC_CMD_ERROR);
    EXPECT_TRUE(tur.getTimeoutOccured());
    // A time-out is told by the flag and by host status 5. The Windows error is not kept: the
    // failure code stays 0, unlike for other failed requests.
    EXPECT_EQ(tur.getHostStatus(), 5);
    EXPECT_EQ(tur.getExecutionStatus(), RC_CMD_ERROR);
    EXPECT_EQ(tur.getAdditionalFailureCode(), 0u);
    EXPECT_EQ(logLines(), Lines{"SCSI0019E ScsiTarget::scsiExecCDB, TIMEOUT on cmd 00h, difftime "
                                "0.00 (sec), cmd timeout 30"});
}

TEST_F(ScsiExecCdb, StaleSemaphoreTimeoutOfAnEarlierCallDoesNotSpoilASuccess) {
    // The last error is left at the value that means a time-out, and the successful call does not
    // reset it, as the check below shows. It may be consulted only after the request itself has
    // failed, or this run would count as timed out.
    win::SetLastError(ERROR_SEM_TIMEOUT);
    GenericScsiCommand tur(CDB_LENGTH_6);
    EXPECT_EQ(target_.scsiExecCDB(tur), RC_CMD_OK);
    EXPECT_FALSE(tur.getTimeoutOccured());
    EXPECT_EQ(tur.getHostStatus(), 0xFF);
    EXPECT_EQ(win::GetLastError(), ERROR_SEM_TIMEOUT);

    answerNext(sim::kStatusCheckCondition, sim::fixedSense(0x06, 0x29, 0x00));
    EXPECT_EQ(target_.scsiExecCDB(tur), RC_CMD_ERROR);
    EXPECT_FALSE(tur.getTimeoutOccured());
    EXPECT_EQ(tur.getAdditionalFailureCode(), 1117u);
}

TEST_F(ScsiExecCdb, CommandTakingLongerThanItsTimeOutTimesOutEvenWhenGood) {
    // The limit has to be exceeded, not just reached: 30 seconds on 30 passes and 31 fails. 30.9
    // passes too, because whole seconds are counted, and a limit of 0 is a real limit, broken
    // after 1 second. The unit's status stays 0x00 even in the timed-out rows, so the return code
    // is what shows the failure.
    struct Case {
        double seconds;
        std::uint32_t timeOut;
        bool timedOut;
        const char* line;
    };
    const Case cases[] = {
        {30, 30, false, nullptr},
        {31, 30, true,
         "SCSI0019E ScsiTarget::scsiExecCDB, TIMEOUT on cmd 00h, difftime 31.00 (sec), cmd timeout "
         "30"},
        {1, 0, true,
         "SCSI0019E ScsiTarget::scsiExecCDB, TIMEOUT on cmd 00h, difftime 1.00 (sec), cmd timeout "
         "0"},
        {7201, 7200, true,
         "SCSI0019E ScsiTarget::scsiExecCDB, TIMEOUT on cmd 00h, difftime 7201.00 (sec), cmd "
         "timeout 7200"},
        // Elapsed time is counted in whole seconds of the clock.
        {30.9, 30, false, nullptr},
    };
    // The error level keeps the debug lines of setTimeOut out of the comparison.
    logger->setLogLevel(LOG_LEVEL_ERROR);
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.seconds << " s on " << c.timeOut);
        out_.clear();
        sim::UnitFault slow;
        slow.seconds = c.seconds;
        unit_->addFault(slow);
        GenericScsiCommand tur(CDB_LENGTH_6);
        tur.setTimeOut(c.timeOut);
        ReturnCode result = target_.scsiExecCDB(tur);
        EXPECT_EQ(result, c.timedOut ? RC_CMD_ERROR : RC_CMD_OK);
        EXPECT_EQ(tur.getTimeoutOccured(), c.timedOut);
        EXPECT_EQ(tur.getHostStatus(), c.timedOut ? 5 : 0xFF);
        EXPECT_EQ(tur.getTargetStatus(), 0x00);
        EXPECT_EQ(logLines(), c.line == nullptr ? Lines{} : Lines{c.line});
    }
}

TEST_F(ScsiExecCdb, StoredOpcodeTimeOutAppliesToTheTimeOutCheck) {
    // 300 seconds would be a time-out against the default 30; the check has to use the 600 looked
    // up for the opcode.
    target_.setProperty("TIMEOUT_0x00", const_cast<char*>("600"));
    sim::UnitFault slow;
    slow.seconds = 300;
    unit_->addFault(slow);
    GenericScsiCommand tur(CDB_LENGTH_6);
    EXPECT_EQ(target_.scsiExecCDB(tur), RC_CMD_OK);
    EXPECT_FALSE(tur.getTimeoutOccured());
}

TEST_F(ScsiExecCdb, EveryRunStartsFromClearedSenseAndStatus) {
    GenericScsiCommand tur(CDB_LENGTH_6);
    // 40 seconds against a limit of 30, together with a check condition, sets the time-out flag,
    // host status, target status and sense in one run, so the second run has something to clear in
    // each.
    answerNext(sim::kStatusCheckCondition, sim::fixedSense(0x03, 0x11, 0x00), 40);
    EXPECT_EQ(target_.scsiExecCDB(tur), RC_CMD_ERROR);
    ASSERT_TRUE(tur.getTimeoutOccured());
    ASSERT_TRUE(tur.isSenseDataValid());

    EXPECT_EQ(target_.scsiExecCDB(tur), RC_CMD_OK);
    EXPECT_FALSE(tur.getTimeoutOccured());
    EXPECT_EQ(tur.getHostStatus(), 0xFF);
    EXPECT_EQ(tur.getTargetStatus(), 0x00);
    EXPECT_EQ(tur.getAdditionalFailureCode(), 0u);
    EXPECT_EQ(Bytes(tur.getSenseData(), tur.getSenseData() + 32), Bytes(32, 0));
}

// One command run twice, the first time answered with a long sense and the second with a short
// one: its sense buffer holds the short sense and zeros after it, and the decoded fields are
// the second sense's, whatever the buffer's length.
TEST_F(ScsiExecCdb, AShortSenseAfterALongOneLeavesNoTail) {
    Bytes longSense(96);
    for (std::size_t i = 0; i < longSense.size(); ++i)
        longSense[i] = static_cast<std::uint8_t>(0xA0 + i);
    // Made to look like fixed-format sense: byte 7, the additional length, is 88, which with the 8
    // bytes up to it covers the whole 96. Byte 12 keeps 0xA0 + 12 = 0xAC, the ASC that the first
    // run is checked for.
    longSense[0] = 0x70;
    longSense[2] = 0x03;
    longSense[7] = 88;
    const Bytes eightBytes = {0x70, 0x00, 0x06, 0x00, 0x00, 0x00, 0x00, 0x00};
    const Bytes fixed = sim::fixedSense(0x05, 0x24, 0x00);
    // The eight-byte sense is the telling one: it ends before byte 12, so an ASC of 0xAC left from
    // the first run would be decoded as the second's.
    const struct {
        unsigned char bufferLength;
        std::size_t firstLength;
        const Bytes& second;
        unsigned char key, asc, ascq;
    } cases[] = {
        {32, 32, eightBytes, 0x06, 0x00, 0x00}, {32, 32, fixed, 0x05, 0x24, 0x00},
        {96, 96, eightBytes, 0x06, 0x00, 0x00}, {96, 96, fixed, 0x05, 0x24, 0x00},
        {96, 20, fixed, 0x05, 0x24, 0x00},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << int(c.bufferLength) << " bytes, first sense "
                                        << c.firstLength << ", second " << c.second.size());
        GenericScsiCommand tur(CDB_LENGTH_6);
        tur.setSenseDataLength(c.bufferLength);
        answerNext(sim::kStatusCheckCondition,
                   Bytes(longSense.begin(), longSense.begin() + c.firstLength));
        ASSERT_EQ(target_.scsiExecCDB(tur), RC_CMD_ERROR);
        ASSERT_EQ(tur.getASC(), 0xAC);
        answerNext(sim::kStatusCheckCondition, c.second);
        ASSERT_EQ(target_.scsiExecCDB(tur), RC_CMD_ERROR);
        Bytes expected = c.second;
        expected.resize(c.bufferLength, 0);
        EXPECT_EQ(Bytes(tur.getSenseData(), tur.getSenseData() + tur.getSenseDataLength()),
                  expected);
        EXPECT_TRUE(tur.isSenseDataValid());
        EXPECT_EQ(tur.getSenseKey(), c.key);
        EXPECT_EQ(tur.getASC(), c.asc);
        EXPECT_EQ(tur.getASCQ(), c.ascq);
    }
}

TEST_F(ScsiExecCdb, RefusedCommandKeepsNoSenseOfAnEarlierRun) {
    // The rows refuse the second run for a closed handle, a bad CDB length and an unknown
    // direction. The clearing must therefore come before those checks, or the sense of the first
    // run would still look valid.
    struct Case {
        const char* refusal;
        void (*refuse)(ScsiTarget&, GenericScsiCommand&);
        ReturnCode result;
    };
    const Case cases[] = {
        {"closed",
         [](ScsiTarget& target, GenericScsiCommand&) {
             target.setDeviceHandle(INVALID_HANDLE_VALUE);
         },
         RC_CMD_INVALID_HANDLE},
        {"CDB length", [](ScsiTarget&, GenericScsiCommand& cmd) { cmd.setCdbLength(17); },
         RC_CMD_ERROR},
        {"direction",
         [](ScsiTarget&, GenericScsiCommand& cmd) {
             cmd.setDataDirection(static_cast<ScsiDataDirection>(3));
         },
         RC_CMD_ERROR},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.refusal);
        // A copy, so that the row that takes away the handle leaves the fixture's target usable
        // for the next rows and for TearDown.
        ScsiTarget target = target_;
        GenericScsiCommand tur(CDB_LENGTH_6);
        answerNext(sim::kStatusCheckCondition, sim::fixedSense(0x03, 0x11, 0x00));
        ASSERT_EQ(target.scsiExecCDB(tur), RC_CMD_ERROR);
        ASSERT_TRUE(tur.isSenseDataValid());
        c.refuse(target, tur);
        EXPECT_EQ(target.scsiExecCDB(tur), c.result);
        EXPECT_EQ(Bytes(tur.getSenseData(), tur.getSenseData() + 32), Bytes(32, 0));
        EXPECT_EQ(tur.getTargetStatus(), 0xFF);
    }
}

TEST_F(ScsiExecCdb, SenseOfASuccessfulCommandIsCopiedToo) {
    // A good status that comes with sense, key 0x01 being a recovered error: copying the sense
    // must not depend on the command having failed.
    answerNext(sim::kStatusGood, sim::fixedSense(0x01, 0x5D, 0x00));
    GenericScsiCommand tur(CDB_LENGTH_6);
    EXPECT_EQ(target_.scsiExecCDB(tur), RC_CMD_OK);
    EXPECT_EQ(tur.getSenseKey(), 0x01);
    EXPECT_EQ(tur.getASC(), 0x5D);
}

TEST_F(ScsiExecCdb, SenseLongerThanTheSenseAreaIsCutToIt) {
    Bytes longSense(200);
    for (std::size_t i = 0; i < longSense.size(); ++i)
        longSense[i] = static_cast<std::uint8_t>(i + 1);
    longSense[0] = 0x70;
    answerNext(sim::kStatusCheckCondition, longSense);
    GenericScsiCommand tur(CDB_LENGTH_6);
    // The request has room for 132 sense bytes. A longer buffer in the command must not raise the
    // requested length above that, and its remaining 200 - 132 = 68 bytes stay zero.
    tur.setSenseDataLength(200);
    EXPECT_EQ(target_.scsiExecCDB(tur), RC_CMD_ERROR);
    ASSERT_EQ(machine_.passThroughs().size(), 1u);
    EXPECT_EQ(machine_.passThroughs()[0].senseInfoLength, 132);
    Bytes got(tur.getSenseData(), tur.getSenseData() + 200);
    EXPECT_EQ(Bytes(got.begin(), got.begin() + 132),
              Bytes(longSense.begin(), longSense.begin() + 132));
    EXPECT_EQ(Bytes(got.begin() + 132, got.end()), Bytes(68, 0));
}

TEST_F(ScsiExecCdb, SenseLengthsUpToTheAreaGoOutAsTheyAre) {
    // 132 is the largest length that goes out uncut. With 0 the command has no sense buffer and
    // getASC gives 0, while 18 bytes already reach the ASC at byte 12.
    for (unsigned char length : {0, 18, 96, 132}) {
        SCOPED_TRACE(int(length));
        machine_.clearRecords();
        answerNext(sim::kStatusCheckCondition, sim::fixedSense(0x05, 0x24, 0x00));
        GenericScsiCommand tur(CDB_LENGTH_6);
        tur.setSenseDataLength(length);
        EXPECT_EQ(target_.scsiExecCDB(tur), RC_CMD_ERROR);
        ASSERT_EQ(machine_.passThroughs().size(), 1u);
        EXPECT_EQ(machine_.passThroughs()[0].senseInfoLength, length);
        EXPECT_EQ(tur.getASC(), length >= 18 ? 0x24 : 0);
    }
}

TEST_F(ScsiExecCdb, CdbLengthOutsideOneToSixteenIsNotSent) {
    // The request has room for 16 CDB bytes, so 17 has to be stopped before anything is copied. A
    // CDB of length 0 has no opcode, which is why its line says FFh; the other refused rows show
    // the zeroed byte 0.
    struct Case {
        unsigned char length;
        bool sent;
        const char* line;
    };
    const Case cases[] = {
        {0, false, "SCSI0019E ScsiTarget::scsiExecCDB illegal CDB length 0 on cmd FFh"},
        {1, true, nullptr},
        {16, true, nullptr},
        {17, false, "SCSI0019E ScsiTarget::scsiExecCDB illegal CDB length 17 on cmd 00h"},
        {255, false, "SCSI0019E ScsiTarget::scsiExecCDB illegal CDB length 255 on cmd 00h"},
    };
    logDebug();
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.length));
        machine_.clearRecords();
        out_.clear();
        GenericScsiCommand cmd(CDB_LENGTH_6);
        cmd.setCdbLength(c.length);
        ReturnCode result = target_.scsiExecCDB(cmd);
        EXPECT_EQ(result, c.sent ? RC_CMD_OK : RC_CMD_ERROR);
        EXPECT_EQ(cmd.getExecutionStatus(), result);
        ASSERT_EQ(machine_.passThroughs().size(), c.sent ? 1u : 0u);
        if (c.sent) {
            EXPECT_EQ(machine_.passThroughs()[0].cdb.size(), c.length);
        }
        EXPECT_EQ(logLines(), c.line == nullptr ? Lines{} : Lines{c.line});
    }
}

TEST_F(ScsiExecCdb, UnknownDirectionIsLoggedAndNotSent) {
    logDebug();
    Inquiry cmd(36);
    // The cast makes a value that differs from the three directions. No ioctl is issued at all, so
    // the unit sees nothing of the command.
    cmd.setDataDirection(static_cast<ScsiDataDirection>(3));
    EXPECT_EQ(target_.scsiExecCDB(cmd), RC_CMD_ERROR);
    EXPECT_EQ(cmd.getExecutionStatus(), RC_CMD_ERROR);
    EXPECT_TRUE(machine_.ioctls().empty());
    EXPECT_EQ(logLines(),
              Lines{"SCSI0019E ScsiTarget::scsiExecCDB illegal Data Direction on cmd 12h"});
}

TEST_F(ScsiExecCdb, ClosedDeviceObjectAnswersInvalidHandle) {
    logDebug();
    target_.closeDevice();
    Inquiry cmd(36);
    // The result has a code of its own, which is also stored in the command, so a caller can tell
    // a closed target from a command that failed.
    EXPECT_EQ(target_.scsiExecCDB(cmd), RC_CMD_INVALID_HANDLE);
    EXPECT_EQ(cmd.getExecutionStatus(), RC_CMD_INVALID_HANDLE);
    EXPECT_TRUE(machine_.ioctls().empty());
    EXPECT_EQ(logLines(),
              Lines{"SCSI0019E ScsiTarget::scsiExecCDB, invalid device handle on cmd 12h"});
}

}  // namespace
