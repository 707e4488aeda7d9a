/*
 * Runs tape commands against a simulated driver and checks the request the driver received, the
 * values the command reports afterwards and whether a pass-through was sent. Commands go through
 * target, tapeDriver supplies the answers and keeps the last request for a control code, and
 * machine injects failures and records pass-throughs. The device has to be open, and an answer or
 * failure in place, before the command it is meant for runs. When the driver refuses MODE SENSE
 * the command still succeeds by pass-through, while the commands run with scsiExecCmd report
 * RC_CMD_ERROR once their driver requests fail.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "CaptureStdout.h"
#include "DriverTapeFixture.h"
#include "core/Logger.h"
#include "core/ScsiCmdLogSense.h"
#include "core/ScsiCmdModeSense6.h"
#include "core/ZEKTapeDriverCommands.h"
#include "platform/zekdriver.h"
#include "tape/TapeCmdFormat.h"
#include "tape/TapeCmdLocate16.h"
#include "tape/TapeCmdQueryLogicalBlockProtection.h"
#include "tape/TapeCmdVerify.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

// Matches whole lines exactly, so callers strip the varying times from the captured log first.
bool hasLine(const std::vector<std::string>& lines, const std::string& line) {
    return std::find(lines.begin(), lines.end(), line) != lines.end();
}

// Adds two helpers to the shared fixture: one replaces the simulated driver's MODE SENSE answer
// with chosen bytes, the other reads back what a command sent.
class ZEKDriverControls : public DriverTapeFixture {
  protected:
    // The driver answers MODE SENSE with this layout byte and mode data.
    void answerModeSense(std::uint8_t layout, Bytes modeData) {
        // The handler runs later, when a command is executed, so it captures layout and modeData
        // by value; references would dangle once this method returns.
        tapeDriver->on(win::IOCTL_MODE_SENSE,
                       [layout, modeData](sim::IoctlCall& call, sim::UnitSlot&) {
                           win::ZEK_MODE_SENSE_DATA record{};
                           // The first two request bytes are echoed into the answer before the
                           // layout and data go in. The rest of the record stays zero.
                           std::memcpy(&record, call.in, 2);
                           record.Layout = layout;
                           // The copy has no bound of its own, so modeData must fit the ModeData
                           // field. The longest data used in these tests is 28 bytes: an 8-byte
                           // header, an 8-byte descriptor and the 12-byte page.
                           std::copy(modeData.begin(), modeData.end(), record.ModeData);
                           std::memcpy(call.out, &record, sizeof record);
                           call.returned = sizeof record;
                           return true;
                       });
    }

    Bytes lastRequest(std::uint32_t code) const {
        // No recorded request gives an empty vector. Tests that copy or slice the result therefore
        // check its size first; indexing it directly is valid only after a request of that code
        // was sent.
        const Bytes* request = tapeDriver->lastRequest(code);
        return request != nullptr ? *request : Bytes{};
    }
};

// A page 0Ah of 12 bytes after the header and block descriptors.
const Bytes kControlPage = {0x0A, 0x0A, 0x02, 0, 0, 0, 0, 0, 0xFF, 0xFF, 0, 0};

// head is taken by value, so braced lists and nested calls can be passed and constants such as
// kControlPage stay unchanged.
Bytes concat(Bytes head, const Bytes& tail) {
    head.insert(head.end(), tail.begin(), tail.end());
    return head;
}

TEST_F(ZEKDriverControls, ModeSenseWithoutDescriptorsComesFromTheDriver) {
    openWithCartridge();
    ScsiCmdModeSense6 sense(true, 0, 0x0A, 255);
    EXPECT_EQ(target.scsiExecCDB(sense), RC_CMD_OK);
    // An empty pass-through record proves that the driver's own control code produced the data.
    EXPECT_TRUE(machine.passThroughs().empty());
    EXPECT_EQ(lastRequest(win::IOCTL_MODE_SENSE)[0], 0x0A);
    // The simulated drive's control page right after the header, whose block descriptor
    // length is 0 as the command asked.
    EXPECT_EQ(sense.getIoData()[3], 0);
    EXPECT_EQ(sense.getIoData()[4], 0x0A);
    EXPECT_EQ(sense.getIoData()[5], 0x0A);
    // The page control bits above the page code do not reach the driver's page code.
    ScsiCmdModeSense6 changeable(true, 1, 0x0A, 255);
    EXPECT_EQ(target.scsiExecCDB(changeable), RC_CMD_OK);
    // Page control 1 with page 0Ah gives 0x4A in the CDB's page byte; the driver must still be
    // sent 0x0A.
    EXPECT_EQ(lastRequest(win::IOCTL_MODE_SENSE)[0], 0x0A);
}

// Runs one command three times, with the driver answering in its first layout, then in the 10-byte
// layout, then refusing, and requires identical bytes. The pass-through result serves as the
// reference for both conversions.
TEST_F(ZEKDriverControls, BothDriverLayoutsGiveWhatThePassThroughGives) {
    openWithCartridge();
    auto modeSense = [this] {
        ScsiCmdModeSense6 sense(true, 0, 0x0F, 255);
        EXPECT_EQ(target.scsiExecCDB(sense), RC_CMD_OK);
        return Bytes(sense.getIoData(), sense.getIoData() + sense.getIoDataLength());
    };
    Bytes sixByteLayout = modeSense();
    tapeDriver->answerModeSenseIn10ByteLayout();
    Bytes tenByteLayout = modeSense();
    EXPECT_TRUE(machine.passThroughs().empty());
    // The third value is how many calls fail, so only the next MODE SENSE request is refused.
    machine.failIoctl({win::IOCTL_MODE_SENSE, ERROR_INVALID_FUNCTION, 1, ""});
    Bytes passThrough = modeSense();
    // Without exactly one pass-through here, the reference bytes could have come from the driver
    // too and the comparisons below would prove nothing.
    ASSERT_EQ(machine.passThroughs().size(), 1u);
    EXPECT_EQ(sixByteLayout, passThrough);
    EXPECT_EQ(tenByteLayout, passThrough);
}

TEST_F(ZEKDriverControls, ModeDataLayoutsBecomeTheSixByteLayout) {
    struct Case {
        const char* name;
        std::uint8_t layout;
        Bytes modeData;
        std::uint32_t bufferLength;
        Bytes expected;  // the data buffer
        // Byte 1 of the command's CDB, read after execution. It is 0x0C in the 10-byte cases
        // without a descriptor and 0x08 in the others, though those commands are built alike, so
        // the driver's answer affects the CDB.
        std::uint8_t cdbByte1After;
    };
    // One 8-byte block descriptor. Its last three bytes are the block length, here 0x000200 or
    // 512.
    const Bytes descriptor = {0x58, 0, 0, 0, 0, 0, 0x02, 0x00};
    // The expected length byte follows from the header change. A 10-byte layout's length omits its
    // own 2 bytes and has an 8-byte header; the 6-byte form omits 1 byte and has a 4-byte header.
    // So 0x0012 becomes 18 - 3 = 15 or 0x0F, and 7 when an 8-byte descriptor is dropped as well.
    // 0x0103 would give 256 and is held at 0xFF. In the last case the descriptor length 0xFF
    // exceeds the 4 bytes of data, so the result is length 0 and zeros instead of an underflow.
    const Case cases[] = {
        {"6-byte layout, descriptor left out", 0x1A,
         concat(concat({0x17, 0x00, 0x10, 0x08}, descriptor), kControlPage), 255,
         concat({0x0F, 0x00, 0x10, 0x00}, kControlPage), 0x08},
        {"10-byte layout with a descriptor", 0x5A,
         concat(concat({0x00, 0x12, 0x00, 0x10, 0, 0, 0x00, 0x08}, descriptor), kControlPage), 255,
         concat({0x07, 0x00, 0x10, 0x00}, kControlPage), 0x08},
        {"10-byte layout without descriptors", 0x5A,
         concat({0x00, 0x12, 0x00, 0x90, 0, 0, 0x00, 0x00}, kControlPage), 255,
         concat({0x0F, 0x00, 0x90, 0x00}, kControlPage), 0x0C},
        // The six-byte header's length byte holds at most 255.
        {"10-byte layout of 254 bytes", 0x5A,
         concat({0x01, 0x01, 0x00, 0x90, 0, 0, 0x00, 0x00}, kControlPage), 255,
         concat({0xFE, 0x00, 0x90, 0x00}, kControlPage), 0x0C},
        {"10-byte layout of 255 bytes", 0x5A,
         concat({0x01, 0x02, 0x00, 0x90, 0, 0, 0x00, 0x00}, kControlPage), 255,
         concat({0xFF, 0x00, 0x90, 0x00}, kControlPage), 0x0C},
        {"10-byte layout of 256 bytes", 0x5A,
         concat({0x01, 0x03, 0x00, 0x90, 0, 0, 0x00, 0x00}, kControlPage), 255,
         concat({0xFF, 0x00, 0x90, 0x00}, kControlPage), 0x0C},
        {"buffer shorter than the header",
         0x1A,
         concat({0x0F, 0x00, 0x10, 0x00}, kControlPage),
         2,
         {0x0F, 0x00},
         0x08},
        {"block descriptor length beyond the mode data",
         0x1A,
         {0x03, 0x00, 0x10, 0xFF},
         16,
         concat({0x00, 0x00, 0x10, 0x00}, Bytes(12, 0)),
         0x08},
    };
    openWithCartridge();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        answerModeSense(c.layout, c.modeData);
        ScsiCmdModeSense6 sense(true, 0, 0x0A, static_cast<unsigned char>(c.bufferLength));
        // Shrinks the buffer to less than the 4-byte header, so the answer has to be cut off
        // inside the header.
        if (c.bufferLength < 4) sense.setIoDataLength(c.bufferLength);
        EXPECT_EQ(target.scsiExecCDB(sense), RC_CMD_OK);
        Bytes data(sense.getIoData(), sense.getIoData() + sense.getIoDataLength());
        // Only the expected prefix is compared, as the buffer can be 255 bytes long. Taking the
        // minimum keeps resize from padding a short answer with zeros, which could hide missing
        // data.
        data.resize(std::min<std::size_t>(data.size(), c.expected.size()));
        EXPECT_EQ(data, c.expected);
        EXPECT_EQ(sense.getCdb()[1], c.cdbByte1After);
    }
    // Checked after the loop, so it covers all the cases: none of these layouts, even the
    // malformed one, may cause a fallback.
    EXPECT_TRUE(machine.passThroughs().empty());
}

TEST_F(ZEKDriverControls, ModeSenseGoesByPassThroughWhenTheDriverCannot) {
    openWithCartridge();
    answerModeSense(0x33, kControlPage);  // a layout the twin does not know
    ScsiCmdModeSense6 unknown(true, 0, 0x0A, 255);
    // The result is not checked here; the count at the end of the test shows that this command
    // went by pass-through.
    target.scsiExecCDB(unknown);
    machine.failIoctl({win::IOCTL_MODE_SENSE, ERROR_INVALID_FUNCTION, 1, ""});
    ScsiCmdModeSense6 refused(true, 0, 0x0A, 255);
    EXPECT_EQ(target.scsiExecCDB(refused), RC_CMD_OK);
    // The driver's refusal must not remain as the command's failure code once the pass-through has
    // succeeded.
    EXPECT_EQ(refused.getAdditionalFailureCode(), 0u);
    // One pass-through for the unknown layout and one for the refused request.
    EXPECT_EQ(machine.passThroughs().size(), 2u);
}

TEST_F(ZEKDriverControls, LogSenseComesFromTheDriverBoundedByTheBuffer) {
    openWithCartridge();
    ScsiCmdLogSense supported(1, 0x00, 0, 255);
    EXPECT_EQ(target.scsiExecCDB(supported), RC_CMD_OK);
    EXPECT_TRUE(machine.passThroughs().empty());
    EXPECT_EQ(lastRequest(win::IOCTL_LOG_SENSE)[2], 1);  // page control
    EXPECT_EQ(supported.getIoData()[0], 0x00);
    EXPECT_GT(supported.getPageLength(), 0);

    // A driver that claims more log data than its record holds.
    tapeDriver->on(win::IOCTL_LOG_SENSE, [](sim::IoctlCall& call, sim::UnitSlot&) {
        win::ZEK_LOG_SENSE_DATA record{};
        record.Length = 5000;
        std::fill(std::begin(record.LogData), std::end(record.LogData), 0xAB);
        std::memcpy(call.out, &record, sizeof record);
        return true;
    });
    // The 16-byte buffer is the smallest of the three sizes in play, below the record's data field
    // and the claimed 5000 bytes, so it has to decide how much is copied.
    ScsiCmdLogSense small(1, 0x2E, 0, 16);
    EXPECT_EQ(target.scsiExecCDB(small), RC_CMD_OK);
    EXPECT_EQ(Bytes(small.getIoData(), small.getIoData() + small.getIoDataLength()),
              Bytes(16, 0xAB));
}

// Checks how six separate options are packed into the request's first byte. Rows one and two share
// only vte and only bit 0x04, which leaves 0x80 for fixed and 0x20 for immed. Row three covers
// 0x40, 0x10 and 0x08 as a group with the other three options.
TEST_F(ZEKDriverControls, VerifyFlagsAndLength) {
    struct Case {
        bool vte, vlbpm, vbf, immed, bytcmp, fixed;
        std::uint8_t flags;
    };
    const Case cases[] = {
        {true, false, false, false, false, true, 0x84},
        {true, false, false, true, false, false, 0x24},
        {false, true, true, false, true, false, 0x58},
    };
    openWithCartridge();
    for (const Case& c : cases) {
        // The constructor takes the options in the reverse order of the Case fields. They are all
        // bool, so a swapped pair would still compile.
        TapeCmdVerify verify(c.fixed, c.bytcmp, c.immed, c.vbf, c.vlbpm, c.vte, 0x010203);
        target.scsiExecCDB(verify);
        Bytes request = lastRequest(win::IOCTL_VERIFY_TAPE_DATA);
        // Stops the test before the slice below, which needs at least 16 bytes.
        ASSERT_EQ(request.size(), 20u);
        EXPECT_EQ(request[0], c.flags);
        // The length 0x010203 is sent with its high byte first in bytes 16 to 18, followed by one
        // zero byte.
        EXPECT_EQ(Bytes(request.begin() + 16, request.end()), (Bytes{0x01, 0x02, 0x03, 0x00}));
    }
    EXPECT_TRUE(machine.passThroughs().empty());
}

TEST_F(ZEKDriverControls, Locate16AndChangePartitionSetTheActivePartition) {
    openWithCartridge();
    TapeCmdLocate16 locate(false, 0x0000000000000000ull, 0);
    EXPECT_EQ(target.scsiExecCDB(locate), RC_CMD_OK);
    // The seven bytes after the leading zero all differ, so a swapped byte order or a cut to 32
    // bits would show in the recorded request.
    TapeCmdLocate16 far(false, 0x00A1B2C3D4E5F607ull, 1);
    // Only the request matters for this distant block, so the outcome of the move is not checked.
    target.scsiExecCDB(far);
    win::ZEK_SET_ACTIVE_PARTITION record{};
    Bytes request = lastRequest(win::IOCTL_SET_ACTIVE_PARTITION);
    ASSERT_EQ(request.size(), sizeof record);
    std::memcpy(&record, request.data(), sizeof record);
    EXPECT_EQ(record.PartitionNumber, 1);
    EXPECT_EQ(record.LogicalBlockId, 0x00A1B2C3D4E5F607ull);
    EXPECT_TRUE(machine.passThroughs().empty());

    // Capturing has to start, and the debug level be set, before the commands run, or their log
    // lines would be missed.
    zektest::CaptureStdout out;
    logger->setLogLevel(LOG_LEVEL_DEBUG);
    ZEKTapeCmdChangePartition change(0, 0);
    EXPECT_EQ(target.scsiExecCmd(change), RC_CMD_OK);
    machine.failIoctl({win::IOCTL_SET_ACTIVE_PARTITION, ERROR_INVALID_PARAMETER, 1, ""});
    // This command has no second route: a refused request ends in an error.
    EXPECT_EQ(target.scsiExecCmd(change), RC_CMD_ERROR);
    std::vector<std::string> lines = zektest::withoutTimes(out.lines());
    EXPECT_TRUE(hasLine(lines, "SCSI0000D ZEKTapeCmdChangePartition - RC_CMD_OK"));
    EXPECT_TRUE(hasLine(lines, "SCSI0000D ZEKTapeCmdChangePartition - RC_CMD_ERROR"));
}

// The driver refuses the first request, made with method 1. The command then sends a second one
// with the partition type, 2, as the method, and that one succeeds.
TEST_F(ZEKDriverControls, CreatePartitionRetriesWithTheTypeAsMethod) {
    openWithCartridge();
    zektest::CaptureStdout out;
    logger->setLogLevel(LOG_LEVEL_DEBUG);
    ZEKTapeCmdCreatePartition create(2, 2);
    create.setSizeUnit(9);
    create.setSize(0, 10);
    create.setSize(1, 0xFFFF);
    create.setSize(2, 77);  // beyond the number of partitions: not sent
    create.setPartitionMethod(1);
    machine.failIoctl({win::IOCTL_CREATE_PARTITION, ERROR_INVALID_PARAMETER, 1, ""});
    EXPECT_EQ(target.scsiExecCmd(create), RC_CMD_OK);

    win::ZEK_PARTITION_DATA record{};
    Bytes request = lastRequest(win::IOCTL_CREATE_PARTITION);
    ASSERT_EQ(request.size(), sizeof record);
    std::memcpy(&record, request.data(), sizeof record);
    EXPECT_EQ(record.Byte0, 2);
    EXPECT_EQ(record.Byte1, 2);
    EXPECT_EQ(record.Byte2, 9);
    EXPECT_EQ(record.Size[0], 10);
    EXPECT_EQ(record.Size[1], 0xFFFF);
    EXPECT_EQ(record.Size[2], 0);
    EXPECT_EQ(record.PartitionMethod, 2);  // the type, in the second request
    // The replacement method goes only into the retried request; the command object keeps the
    // value its caller set.
    EXPECT_EQ(create.getPartitionMethod(), 1);
    std::vector<std::string> lines = zektest::withoutTimes(out.lines());
    EXPECT_TRUE(hasLine(lines, "SCSI0000D ZEKTapeCmdCreatePartition - failed in first run"));
    EXPECT_TRUE(hasLine(
        lines,
        "SCSI0000W ZEKTapeCmdCreatePartition - partition_method set to partitionType - number of "
        "partitions: 2 method:1 rc:1"));

    // Two failures use up both the first request and its retry. A third attempt would succeed, so
    // the error also shows that there is only one retry.
    machine.failIoctl({win::IOCTL_CREATE_PARTITION, ERROR_INVALID_PARAMETER, 2, ""});
    EXPECT_EQ(target.scsiExecCmd(create), RC_CMD_ERROR);
}

TEST_F(ZEKDriverControls, FormatOfOnePartitionAndQueryPartitionOnTheDrive) {
    openWithCartridge();
    TapeCmdFormat format(0, false);
    EXPECT_EQ(target.scsiExecCDB(format), RC_CMD_OK);
    Bytes request = lastRequest(win::IOCTL_CREATE_PARTITION);
    ASSERT_EQ(request.size(), sizeof(win::ZEK_PARTITION_DATA));
    // Comparing the whole record checks that every byte except byte 1 is zero, not just that the
    // expected one is set.
    Bytes expected(sizeof(win::ZEK_PARTITION_DATA), 0);
    expected[1] = 1;
    EXPECT_EQ(request, expected);
    EXPECT_TRUE(machine.passThroughs().empty());

    ZEKTapeCmdQueryPartition query;
    EXPECT_EQ(target.scsiExecCmd(query), RC_CMD_OK);
    EXPECT_EQ(query.getNumberPartitions(), 1u);
    EXPECT_EQ(query.getMaxPartitions(), 4);
    EXPECT_EQ(query.getActivePartition(), 0);

    machine.failIoctl({win::IOCTL_QUERY_PARTITION, ERROR_INVALID_FUNCTION, 1, ""});
    // The same query object is used again on purpose, so that it holds values from a successful
    // run when this one fails.
    EXPECT_EQ(target.scsiExecCmd(query), RC_CMD_ERROR);
    EXPECT_EQ(query.getNumberPartitions(), 1u);  // the last run's values stay
}

TEST_F(ZEKDriverControls, LogicalBlockProtectionSetAndQueriedThroughTheDriver) {
    openWithCartridge();
    ZEKTapeCmdSetLogicalBlockProtection set;
    set.setLbpMethod(1);
    set.setLbpInfoLength(4);
    set.setLbpWrite(1);
    set.setLbpRead(1);
    set.setLbpRBDP(0);
    EXPECT_EQ(target.scsiExecCmd(set), RC_CMD_OK);

    TapeCmdQueryLogicalBlockProtection query;
    // The query is an ordinary CDB command, yet it must be answered by the driver and return the
    // settings made just before.
    EXPECT_EQ(target.scsiExecCDB(query), RC_CMD_OK);
    EXPECT_NE(query.getLbpCapable(), 0);
    EXPECT_EQ(query.getLbpMethod(), 1);
    EXPECT_EQ(query.getLbpInfoLength(), 4);
    EXPECT_TRUE(query.getLbpWrite());
    EXPECT_TRUE(query.getLbpRead());
    EXPECT_FALSE(query.getLbpRBDP());
    EXPECT_TRUE(machine.passThroughs().empty());
}

TEST_F(ZEKDriverControls, EncryptionStatusAndDiagnostic) {
    openWithCartridge();
    ZEKTapeCmdGetEncryptionStatus status;
    // The failure comes first, while the object has no earlier answer, so the values below are
    // what it reports when no state was ever obtained.
    machine.failIoctl({win::IOCTL_GET_ENCRYPTION_STATE, ERROR_INVALID_FUNCTION, 1, ""});
    EXPECT_EQ(target.scsiExecCmd(status), RC_CMD_ERROR);
    EXPECT_FALSE(status.isEncryptionCapable());
    EXPECT_EQ(status.getEncryptionMethod(), 5);
    EXPECT_EQ(status.getEncryptionStatus(), 3);
    tapeDriver->setEncryptionState({1, 2, 1, {}});
    EXPECT_EQ(target.scsiExecCmd(status), RC_CMD_OK);
    EXPECT_TRUE(status.isEncryptionCapable());
    EXPECT_EQ(status.getEncryptionMethod(), 2);
    EXPECT_EQ(status.getEncryptionStatus(), 1);

    // Two different values make an exchange of the error number and the completion code visible.
    tapeDriver->setEncryptionDiagnostic(0x11223344, 0x55667788);
    ZEKTapeCmdDataEncryptionDiag diagnostic(7);
    EXPECT_EQ(target.scsiExecCmd(diagnostic), RC_CMD_OK);
    EXPECT_EQ(diagnostic.getErrno(), 0x11223344u);
    EXPECT_EQ(diagnostic.getCompletionCode(), 0x55667788u);
    EXPECT_EQ(lastRequest(win::IOCTL_DATA_ENCRYPTION_DIAGNOSTIC)[0], 7);
}

win::FAILOVER_DEVICE_DESCRIPTOR pathDescriptor(const char* first, std::uint8_t target, bool flag) {
    win::FAILOVER_DEVICE_DESCRIPTOR descriptor{};
    // strncpy fills the rest of the field with NULs, so a short text ends before the field does.
    std::strncpy(descriptor.FirstText, first, sizeof descriptor.FirstText);
    std::memset(descriptor.SecondText, 'S', sizeof descriptor.SecondText);  // no NUL in the field
    descriptor.PortNumber = 2;
    descriptor.PathId = 1;
    descriptor.TargetId = target;
    descriptor.Lun = 3;
    descriptor.FirstFlag = flag ? 1 : 0;
    descriptor.SecondFlag = 1;
    return descriptor;
}

TEST_F(ZEKDriverControls, DevicePathsOfAChangerComeFromTheChangersCode) {
    changerDriver->setDevicePaths(
        {pathDescriptor("PATH-A", 4, true), pathDescriptor("PATH-B", 5, false)});
    openDrive("\\\\.\\Changer0");
    zektest::CaptureStdout out;
    logger->setLogLevel(LOG_LEVEL_DEBUG);
    ZEKTapeCmdQueryDevicePaths query;
    EXPECT_EQ(target.scsiExecCmd(query), RC_CMD_OK);
    ASSERT_EQ(query.getDevicePathDataSize(), 2);
    // Reading the second entry checks the step from one descriptor to the next, which a test of
    // entry 0 alone would not.
    const DevicePathData& path = *query.getDevicePathData(1);
    EXPECT_EQ(path.firstText, "PATH-B");
    // The text has no terminator, so it must end at the field's width of 72 and not run on into
    // the numbers.
    EXPECT_EQ(path.secondText, std::string(72, 'S'));
    EXPECT_TRUE(path.hostAdapterIdSet && path.addressSet && path.firstFlagSet &&
                path.secondFlagSet);
    EXPECT_EQ(path.hostAdapterId, 2);
    EXPECT_EQ(path.busNumber, 1);
    EXPECT_EQ(path.targetId, 5u);
    EXPECT_EQ(path.lun, 3u);
    EXPECT_FALSE(path.firstFlag);
    EXPECT_TRUE(path.secondFlag);
    EXPECT_TRUE(query.getDevicePathData(0)->firstFlag);
    std::vector<std::string> lines = zektest::withoutTimes(out.lines());
    EXPECT_TRUE(hasLine(lines, "SCSI0019D DeviceIoControl DPF_IOCTL_BUS_QUERY_DEVICES rc0,size:0"));
    // 292 is the 4 bytes at the head of the list plus two descriptors of 144 bytes.
    EXPECT_TRUE(hasLine(lines, "SCSI0019D DeviceIoControl rc1,size:292"));

    // A second run appends.
    EXPECT_EQ(target.scsiExecCmd(query), RC_CMD_OK);
    EXPECT_EQ(query.getDevicePathDataSize(), 4);
    query.clear();
    EXPECT_EQ(query.getDevicePathDataSize(), 0);
}

TEST_F(ZEKDriverControls, DevicePathListsWithoutWholeDescriptorsGiveNoPaths) {
    struct Case {
        const char* name;
        std::uint32_t size;
        std::uint32_t first;
        int paths;
    };
    constexpr std::uint32_t kLargestList = 4 + kZEKMaxDevicePaths * 144;
    // The number of paths comes from the size: 220 bytes less 4 hold one whole descriptor of 144,
    // and the remaining 72 are ignored. The list's first value only has to be at least 4. The low
    // 16 bits of 0xBD000124 are 292, a valid two-path size, so narrowing the size before the limit
    // check would let it through.
    const Case cases[] = {
        {"no descriptor", 4, 4, 0},
        {"part of a descriptor", 100, 100, 0},
        {"one and a half", 4 + 144 + 72, 220, 1},
        {"first value below 4", 4 + 144, 3, 0},
        {"the largest list", kLargestList, 4, int(kZEKMaxDevicePaths)},
        // Larger sizes are not allocated: the list is never asked for.
        {"one byte more", kLargestList + 1, 4, 0},
        {"a size of 3 GB", 0xBD000124, 4, 0},
    };
    openWithCartridge();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        tapeDriver->on(win::DPF_IOCTL_BUS_QUERY_DEVICES, [c](sim::IoctlCall& call, sim::UnitSlot&) {
            // A 4-byte output buffer marks the call that asks for the size; a larger one marks the
            // call that fetches the list.
            std::uint32_t value = call.outSize == 4 ? c.size : c.first;
            std::memcpy(call.out, &value, 4);
            if (call.outSize > 4) std::memset(call.out + 4, 'x', call.outSize - 4);
            return true;
        });
        // Drops the earlier cases' calls, so the count at the end of the loop belongs to this case
        // alone.
        machine.clearRecords();
        ZEKTapeCmdQueryDevicePaths query;
        EXPECT_EQ(target.scsiExecCmd(query), c.paths != 0 ? RC_CMD_OK : RC_CMD_ERROR);
        EXPECT_EQ(query.getDevicePathDataSize(), c.paths);
        if (c.paths != 0) {
            EXPECT_EQ(query.getDevicePathData(0)->firstText, std::string(64, 'x'));
        }
        const std::vector<std::uint32_t> codes = ioctlCodes();
        // Two calls mean size and then list. A size above the limit must end after the first.
        EXPECT_EQ(std::count(codes.begin(), codes.end(), win::DPF_IOCTL_BUS_QUERY_DEVICES),
                  c.size > kLargestList ? 1 : 2);
    }
}

}  // namespace
