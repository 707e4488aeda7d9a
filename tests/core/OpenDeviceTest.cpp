/*
 * Checks how a target finds and opens the right device handle for a host, bus, target and LUN, or
 * for a tape name, on a simulated machine. An unclaimed unit is used through its port, while a
 * claimed one is searched for among the numbered class devices and then the DOS device names. The
 * tests follow the path of the handle that is kept, the log lines, the ioctl and pass-through
 * records, and the count of open handles, which shows whether rejected candidates were closed. The
 * last tests take the DOS name list apart: how its buffer is sized and how it is split into names.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>

#include "CaptureStdout.h"
#include "core/Logger.h"
#include "core/ScsiTarget.h"
#include "core/WinText.h"
#include "platform/scsi.h"
#include "sim/ClassDevice.h"
#include "sim/Machine.h"
#include "sim/Models.h"

namespace {

using zektest::CaptureStdout;
using zektest::withoutTimes;

bool hasLine(const std::vector<std::string>& lines, const std::string& line) {
    return std::find(lines.begin(), lines.end(), line) != lines.end();
}

class OpenDevice : public ::testing::Test {
  protected:
    sim::Machine& machine = sim::Machine::instance();
    std::shared_ptr<sim::SpcUnit> drive = std::make_shared<sim::SpcUnit>(sim::ltoDrive(7));

    void TearDown() override { target.closeDevice(); }

    // Translates the target's handle back to the path it was opened with. This tells a port handle
    // from a class device handle, which getDriverName cannot do, as it keeps the port name in both
    // cases.
    const std::string* handlePath() const { return machine.pathOf(target.getDeviceHandle()); }

    ScsiTarget target;
};

TEST_F(OpenDevice, UnclaimedUnitIsDrivenThroughThePortHandle) {
    machine.addPort(2).addUnit(0, 3, 0, drive);
    ASSERT_EQ(target.openDevice(2, 3, 0, 0, "\\\\.\\scsi2:", 1), RC_CMD_OK);
    ASSERT_NE(handlePath(), nullptr);
    EXPECT_EQ(*handlePath(), "\\\\.\\scsi2:");
    EXPECT_STREQ(target.getDriverName(), "\\\\.\\scsi2:");
    EXPECT_STREQ(target.getDeviceSpecialFile(), "H2-B0-T3-L0 \\\\.\\scsi2:");
    EXPECT_STREQ(target.getTapeDrvVersion(), "WinDefault");
    EXPECT_STREQ(target.getModelName(), "ZEKDRV-FQ7      ");
    EXPECT_STREQ(target.getSerialNumber(), "ZK00000001");
    EXPECT_STREQ(target.getInterfaceType(), "SAS");
    EXPECT_EQ(target.getTimeoutForOpcode(0x19), 27540u);
    EXPECT_GT(target.GetMaximumTransferLength(), 0u);
}

TEST_F(OpenDevice, ClaimedTapeDriveIsFoundAtItsClassDevice) {
    sim::ScsiPort& port = machine.addPort(1);
    // The drive at target 1 is claimed first and becomes tape0, so the search meets a class device
    // with the wrong address before it reaches tape1.
    sim::claimUnit(1, port.addUnit(0, 1, 0, std::make_shared<sim::SpcUnit>(sim::ltoDrive(5))));
    sim::UnitSlot& slot = port.addUnit(0, 4, 0, drive);
    EXPECT_EQ(sim::claimUnit(1, slot), "\\\\.\\tape1");
    CaptureStdout out;
    logger->setLogLevel(LOG_LEVEL_DEBUG);
    ASSERT_EQ(target.openDevice(1, 4, 0, 0, "\\\\.\\scsi1:", 1), RC_CMD_OK);
    logger->setLogLevel(LOG_LEVEL_OFF);
    EXPECT_EQ(*handlePath(), "\\\\.\\tape1");
    // The stored names still refer to the port, although the open handle belongs to tape1.
    EXPECT_STREQ(target.getDriverName(), "\\\\.\\scsi1:");
    EXPECT_STREQ(target.getDeviceSpecialFile(), "H1-B0-T4-L0 \\\\.\\scsi1:");
    auto lines = withoutTimes(out.lines());
    EXPECT_TRUE(hasLine(lines,
                        "SCSI0005D ScsiTarget::openDevice Compare Scsi Address failed: Host:1 "
                        "Bus:0 Target:1 Lun:0 \\\\.\\tape0"));
    EXPECT_TRUE(hasLine(lines, "SCSI0005D  drivername for claimed device is \\\\.\\tape1"));
    EXPECT_TRUE(
        hasLine(lines, "SCSI0000I After ScsiTarget::openDevice H1-B0-T4-L0 \\\\.\\scsi1: rc:0"));
    // Every candidate but the kept one is closed again.
    EXPECT_EQ(machine.openHandleCount(), 1u);
    // The inquiry went to the unit through the class device.
    EXPECT_FALSE(machine.passThroughs().empty());
}

TEST_F(OpenDevice, ClaimedChangerIsFoundAtItsChangerDevice) {
    auto changer = std::make_shared<sim::SpcUnit>(sim::mediumChanger());
    sim::UnitSlot& slot = machine.addPort(0).addUnit(1, 2, 1, changer);
    EXPECT_EQ(sim::claimUnit(0, slot), "\\\\.\\changer0");
    // The argument order differs between the calls: addUnit takes bus, target, LUN (1, 2, 1),
    // while openDevice takes host, target, bus, LUN (0, 2, 1, 1). With no driver name passed, the
    // special file is the address alone.
    ASSERT_EQ(target.openDevice(0, 2, 1, 1, nullptr, 1), RC_CMD_OK);
    EXPECT_EQ(*handlePath(), "\\\\.\\changer0");
    EXPECT_STREQ(target.getDeviceSpecialFile(), "H0-B1-T2-L1");
    EXPECT_EQ(target.getDeviceTyp(), 0x08);
    // Type 0x08 gets no entries from the model time-outs, so the property for opcode 0x12 must not
    // exist.
    EXPECT_EQ(target.getProperty("TIMEOUT_0x12"), nullptr);
}

TEST_F(OpenDevice, TargetIdAndLunKeepOnlyTheirLowByte) {
    machine.addPort(0).addUnit(0, 3, 0, drive);
    // 259 is 0x103 and 256 is 0x100, so the low bytes are 3 and 0, which is the unit added above.
    // The special file text still shows the full numbers.
    ASSERT_EQ(target.openDevice(0, 259, 0, 256, nullptr, 1), RC_CMD_OK);
    EXPECT_EQ(target.getTargetId(), 3u);
    EXPECT_EQ(target.getLun(), 0u);
    EXPECT_STREQ(target.getDeviceSpecialFile(), "H0-B0-T259-L256");
    EXPECT_EQ(machine.passThroughs().back().targetId, 3);
}

TEST_F(OpenDevice, ReopenUsesTheStoredAddress) {
    // No address has been stored yet, so the call has to return before anything is sent to a
    // device.
    EXPECT_EQ(target.openDevice(), RC_CMD_NO_DEVICE_ADDRESS);
    EXPECT_TRUE(machine.ioctls().empty());

    machine.addPort(0).addUnit(0, 3, 0, drive);
    ASSERT_EQ(target.openDevice(0, 3, 0, 0, "\\\\.\\scsi0:", 1), RC_CMD_OK);
    std::size_t ioctls = machine.ioctls().size();
    // Opening a target that is already open succeeds without any further ioctl, hence the
    // unchanged count.
    EXPECT_EQ(target.openDevice(), RC_CMD_OK);
    EXPECT_EQ(machine.ioctls().size(), ioctls);

    target.closeDevice();
    // The records of the first open must go, because its inquiry would otherwise show up in the
    // pass-through check below.
    machine.clearRecords();
    ASSERT_EQ(target.openDevice(), RC_CMD_OK);
    EXPECT_TRUE(target.isOpened());
    // The inquiry data stay from the first open: nothing but the adapter queries is sent.
    EXPECT_TRUE(machine.passThroughs().empty());
    EXPECT_STREQ(target.getDeviceSpecialFile(), "H0-B0-T3-L0 \\\\.\\scsi0:");
}

TEST_F(OpenDevice, FailuresLeaveTheRecordClosed) {
    // Each case is opened at host 0, target 3, LUN 0, and only the bus varies. An empty expected
    // line means that the log is not checked.
    struct Case {
        const char* what;
        std::function<void()> setUp;
        unsigned char bus;
        std::string expectedLine;
    } cases[] = {
        {"no port", [] {}, 0, ""},
        {"bus out of range", [&] { machine.addPort(0).addUnit(0, 3, 0, drive); }, 1,
         "SCSI0005D ScsiTarget::openDevice number of buses invalid 1<-> 1"},
        {"unit missing", [&] { machine.addPort(0).addUnit(0, 5, 0, drive); }, 0,
         "SCSI0005E ScsiTarget::openDevice IOCTL_SCSI_GET_INQUIRY_DATA Device not part of list"},
        {"bus without units",
         [&] {
             // One bus that reports zero units and a record offset of 0, so there is no record to
             // look at.
             machine.addPort(0).setInquiryDataAnswer({1, 0, 0, 0, 0, 7, 0, 0, 0, 0, 0, 0});
         },
         0, "SCSI0005E ScsiTarget::openDevice IOCTL_SCSI_GET_INQUIRY_DATA Device not part of list"},
        {"inquiry data never fit",
         [&] {
             machine.addPort(0).addUnit(0, 3, 0, drive);
             // The count of -1 makes the fault permanent, so the growing buffer has to meet a
             // limit. The expected line shows the failure at 20480 bytes.
             machine.failIoctl(
                 {win::IOCTL_SCSI_GET_INQUIRY_DATA, ERROR_INSUFFICIENT_BUFFER, -1, ""});
         },
         0,
         "SCSI0005D ScsiTarget::openDevice IOCTL_SCSI_GET_INQUIRY_DATA failed, errno=122 (The data "
         "area passed to a "
         "system call is too small.) buffersize:20480"},
    };
    for (const Case& c : cases) {
        machine.reset();
        c.setUp();
        CaptureStdout out;
        logger->setLogLevel(LOG_LEVEL_DEBUG);
        // The record is still alive when the handles are counted, so a count of 0 proves that the
        // failed open closed the port itself and did not leave it to the destructor.
        ScsiTarget record;
        EXPECT_EQ(record.openDevice(0, 3, c.bus, 0, nullptr, 1), RC_CMD_ERROR) << c.what;
        logger->setLogLevel(LOG_LEVEL_OFF);
        EXPECT_FALSE(record.isOpened()) << c.what;
        EXPECT_EQ(machine.openHandleCount(), 0u) << c.what;
        // The port name is derived from the host number even though none was passed and the open
        // failed. The special file, in contrast, stays empty.
        EXPECT_STREQ(record.getDriverName(), "\\\\.\\scsi0:") << c.what;
        EXPECT_STREQ(record.getDeviceSpecialFile(), "") << c.what;
        if (!c.expectedLine.empty()) {
            EXPECT_TRUE(hasLine(withoutTimes(out.lines()), c.expectedLine)) << c.what;
        }
    }
}

TEST_F(OpenDevice, InquiryDataBufferGrowsUntilTheAnswerFits) {
    machine.addPort(0).addUnit(0, 3, 0, drive);
    // Three refusals and then an answer: by that time the buffer has grown to the 8192 bytes named
    // in the log line.
    machine.failIoctl({win::IOCTL_SCSI_GET_INQUIRY_DATA, ERROR_INSUFFICIENT_BUFFER, 3, ""});
    CaptureStdout out;
    logger->setLogLevel(LOG_LEVEL_DEBUG);
    ASSERT_EQ(target.openDeviceNoInq(0, 3, 0, 0, nullptr, 1), RC_CMD_OK);
    EXPECT_TRUE(hasLine(
        withoutTimes(out.lines()),
        "SCSI0005D ScsiTarget::openDevice IOCTL_SCSI_GET_INQUIRY_DATA passed. bufferSize 8192"));
}

TEST_F(OpenDevice, ChainThatPointsBackStopsTheWalk) {
    // One bus, two records at 12 and 60; the second points back at the first.
    std::vector<std::uint8_t> answer(108, 0);
    // The header says one bus with two units, whose first record is at offset 12. Multi-byte
    // fields are little-endian and the values here are below 256, so setting the lowest byte is
    // enough.
    answer[0] = 1;
    answer[4] = 2;
    answer[8] = 12;
    // A record is a 12-byte head, with the target at 1, the inquiry length at 4 and the offset of
    // the next record at 8, followed by 36 bytes of inquiry data. That makes 48 bytes: 12 + 48 =
    // 60 for the second record, and 60 + 48 = 108 for the whole answer.
    auto putRecord = [&](std::size_t at, std::uint8_t targetId, std::uint32_t next) {
        answer[at + 1] = targetId;
        answer[at + 4] = 36;
        answer[at + 8] = std::uint8_t(next);
        answer[at + 12] = 0x01;
    };
    putRecord(12, 1, 60);
    putRecord(60, 2, 12);
    machine.addPort(0).setInquiryDataAnswer(answer);
    // Target 3 is in neither record, so the walk reaches the link from 60 back to 12. Following it
    // would never end; the open must fail and close the port.
    EXPECT_EQ(target.openDeviceNoInq(0, 3, 0, 0, nullptr, 1), RC_CMD_ERROR);
    EXPECT_EQ(machine.openHandleCount(), 0u);
}

TEST_F(OpenDevice, AdapterWithoutPhysicalPagesKeepsThePortHandleButFails) {
    sim::ScsiPort& port = machine.addPort(0);
    port.addUnit(0, 3, 0, drive);
    // Zero pages make the maximum transfer length 0, and the open fails on that before any inquiry
    // data are stored. Unlike the failures in the table above, the handle stays open here, and
    // TearDown closes it.
    port.adapter().maximumPhysicalPages = 0;
    EXPECT_EQ(target.openDevice(0, 3, 0, 0, nullptr, 1), RC_CMD_ERROR);
    EXPECT_TRUE(target.isOpened());
    EXPECT_EQ(*handlePath(), "\\\\.\\scsi0:");
    EXPECT_FALSE(target.isInquiryDataValid());
}

TEST_F(OpenDevice, ClaimedUnitFallsBackToTheDosDeviceNames) {
    sim::ScsiPort& port = machine.addPort(0);
    port.addUnit(0, 3, 0, drive, true);
    // Class device numbers above 255 are not tried by number, only by their DOS name.
    sim::addClassDevice("\\\\.\\Tape300", sim::ScsiAddress{0, 0, 3, 0});
    // Only the last name qualifies: "Tap" is too short to be a tape name, and TAPE300 is accepted
    // despite its upper case. The handle path keeps the spelling from this list.
    machine.dosDeviceNames() = {"C:", "Tap", "TAPE300"};
    CaptureStdout out;
    logger->setLogLevel(LOG_LEVEL_DEBUG);
    ASSERT_EQ(target.openDevice(0, 3, 0, 0, nullptr, 1), RC_CMD_OK);
    logger->setLogLevel(LOG_LEVEL_OFF);
    EXPECT_EQ(*handlePath(), "\\\\.\\TAPE300");
    auto lines = withoutTimes(out.lines());
    EXPECT_TRUE(
        hasLine(lines, "SCSI0005D ScsiTarget::openDevice QueryDosDevice Checking \\\\.\\TAPE300"));
    EXPECT_FALSE(
        hasLine(lines, "SCSI0005D ScsiTarget::openDevice QueryDosDevice Checking \\\\.\\Tap"));
    EXPECT_EQ(machine.openHandleCount(), 1u);
}

TEST_F(OpenDevice, ClaimedUnitWithoutAnyOwnerFailsTheAssociation) {
    machine.addPort(0).addUnit(0, 3, 0, drive, true);
    machine.dosDeviceNames() = {"Tape7"};
    // Tape7 answers with target 4 while target 3 is wanted, so the address comparison has to
    // reject it and close its handle.
    sim::addClassDevice("\\\\.\\Tape7", sim::ScsiAddress{0, 0, 4, 0});
    CaptureStdout out;
    logger->setLogLevel(LOG_LEVEL_DEBUG);
    EXPECT_EQ(target.openDevice(0, 3, 0, 0, "\\\\.\\scsi0:", 1), RC_CMD_ERROR);
    logger->setLogLevel(LOG_LEVEL_OFF);
    EXPECT_FALSE(target.isOpened());
    EXPECT_EQ(machine.openHandleCount(), 0u);
    // The message contains line breaks of its own, so it is searched for in the whole text and not
    // line by line.
    std::string text = out.text();
    EXPECT_NE(text.find("ScsiTarget::Drive association failed Host (0) Bus (0) Target (3) Lun (0) "
                        "[\\\\.\\scsi0:] generic:0\n"),
              std::string::npos);
    EXPECT_NE(text.find("ScsiTarget::Drive association failed detailed information: \n========>"
                        "ScsiTarget::openDevice Host:0 Bus :0 Target:3 Lun:0\n"
                        "Generic Port Driver will be used\n"
                        "Driver Name:\\\\.\\scsi0:\n"),
              std::string::npos);
    EXPECT_NE(text.find("ScsiTarget::openDevice Device is claimed!\n"
                        "ScsiTarget::openDevice Check DosDevices \n<========"),
              std::string::npos);
}

TEST_F(OpenDevice, UnsupportedClaimedTypeTriesThePortName) {
    auto other = std::make_shared<sim::SpcUnit>(sim::UnitIdentity{0x03});
    machine.addPort(0).addUnit(0, 3, 0, other, true);
    CaptureStdout out;
    logger->setLogLevel(LOG_LEVEL_DEBUG);
    EXPECT_EQ(target.openDeviceNoInq(0, 3, 0, 0, nullptr, 1), RC_CMD_ERROR);
    logger->setLogLevel(LOG_LEVEL_OFF);
    auto lines = withoutTimes(out.lines());
    // One line for each class device number from 0 to 255: the unsupported type is reported on
    // every attempt, and no handle may remain from any of them.
    EXPECT_EQ(std::count(lines.begin(), lines.end(),
                         "SCSI0005D ScsiTarget::open try to open unsupporteddevice typ:3"),
              256);
    EXPECT_EQ(machine.openHandleCount(), 0u);
}

// A drive that only a DOS tape name shows (USB): opened through that name, inquired by
// pass-through on it, and opened again later by the stored record.
TEST_F(OpenDevice, GenericTapeBranchOpensAUsbDriveByItsName) {
    auto usb = std::make_shared<sim::SpcUnit>(sim::ltoDrive(6, sim::LtoForm::HalfHeight));
    sim::addStandaloneClassDevice("\\\\.\\Tape5", usb);
    machine.dosDeviceNames() = {"Tape5"};
    // The all-ones address stands for no address, so the device is looked up by its name. The
    // target then stores host 0xFE, which appears as H254 with bus, target and LUN 0 after the
    // reopen.
    ASSERT_EQ(target.openDevice(0xFF, 0xFFFFFFFF, 0xFF, 0xFFFFFFFF, "\\\\.\\Tape5", 1), RC_CMD_OK);
    EXPECT_EQ(*handlePath(), "\\\\.\\Tape5");
    EXPECT_STREQ(target.getDriverName(), "\\\\.\\Tape5");
    EXPECT_STREQ(target.getModelName(), "ZEKDRV-KX6      ");
    EXPECT_TRUE(target.isInquiryDataValid());
    EXPECT_EQ(target.getTimeoutForOpcode(0x04), 3840u);
    EXPECT_EQ(target.getHostAdapterId(), 0xFE);

    target.closeDevice();
    // Host 254 has no port here, so the reopen can succeed only through the stored name.
    ASSERT_EQ(target.openDevice(), RC_CMD_OK);
    EXPECT_EQ(*handlePath(), "\\\\.\\Tape5");
    EXPECT_STREQ(target.getDeviceSpecialFile(), "H254-B0-T0-L0 \\\\.\\Tape5");
}

TEST_F(OpenDevice, GenericTapeBranchLeavesPortDrivesToTheirAddress) {
    sim::UnitSlot& slot = machine.addPort(0).addUnit(0, 3, 0, drive);
    sim::claimUnit(0, slot);
    // Tape0 exists, but it belongs to a unit behind port 0. Such a drive has to be opened by its
    // address, so the open by name is refused and its handle closed.
    EXPECT_EQ(target.openDevice(0xFF, 0xFFFFFFFF, 0xFF, 0xFFFFFFFF, "\\\\.\\Tape0", 1),
              RC_CMD_ERROR);
    EXPECT_FALSE(target.isOpened());
    EXPECT_EQ(machine.openHandleCount(), 0u);
}

TEST_F(OpenDevice, GenericTapeBranchWithoutADeviceFailsTheAssociation) {
    CaptureStdout out;
    logger->setLogLevel(LOG_LEVEL_ERROR);
    // Host 0xFE takes the same branch as 0xFF, as generic:1 in both messages shows. The message
    // leaves out the brackets when there is no name, and prints the all-ones target and LUN as
    // 255.
    EXPECT_EQ(target.openDevice(0xFE, 1, 0, 0, nullptr, 1), RC_CMD_ERROR);
    EXPECT_EQ(target.openDevice(0xFF, 0xFFFFFFFF, 0xFF, 0xFFFFFFFF, "\\\\.\\Tape9", 1),
              RC_CMD_ERROR);
    auto lines = withoutTimes(out.lines());
    EXPECT_TRUE(hasLine(lines,
                        "SCSI0005E ScsiTarget::Drive association failed Host (254) Bus (0) Target "
                        "(1) Lun (0) generic:1"));
    EXPECT_TRUE(hasLine(lines,
                        "SCSI0005E ScsiTarget::Drive association failed Host (255) Bus (255) "
                        "Target (255) Lun (255) [\\\\.\\Tape9] generic:1"));
}

TEST(GetDosDevices, GrowsAfterTooSmallABuffer) {
    auto& machine = sim::Machine::instance();
    machine.dosDeviceNames() = {std::string(70000, 'A'), "Tape0"};
    char* list = nullptr;
    int count = getDosDevices(&list);
    // 70000 characters and a NUL, then "Tape0" and its NUL, then the NUL that closes the list:
    // 70008 bytes. The sizes 65535 and 69631 are too small, and the third, 73727, is enough.
    EXPECT_EQ(count, 70000 + 1 + 6 + 1);
    EXPECT_EQ(machine.dosDeviceQuerySizes(),
              (std::vector<std::uint32_t>{65535, 65535 + 4096, 65535 + 8192}));
    EXPECT_STREQ(list + 70001, "Tape0");
    delete[] list;
}

TEST(GetDosDevices, StopsBeforeTheSizeReachesZero) {
    auto& machine = sim::Machine::instance();
    machine.dosDeviceNames() = {"Tape0"};
    machine.failPlatformCall("QueryDosDeviceA", ERROR_GEN_FAILURE, -1);
    CaptureStdout out;
    logger->setLogLevel(LOG_LEVEL_DEBUG);
    char* list = nullptr;
    EXPECT_EQ(getDosDevices(&list), 0);
    delete[] list;
    EXPECT_EQ(machine.dosDeviceQuerySizes().size(), 16u);
    // An error other than a too small buffer makes the size shrink by 4096 each time. The 16th
    // query asks for 65535 - 61440 = 4095 bytes, and one more step would go below zero.
    EXPECT_EQ(machine.dosDeviceQuerySizes().back(), 65535u - 15 * 4096);
    EXPECT_TRUE(hasLine(withoutTimes(out.lines()), "SCSI0005I getDosDevices size:0"));
}

TEST(GetDosDevices, GivesUpAfterTwentyAttempts) {
    auto& machine = sim::Machine::instance();
    machine.failPlatformCall("QueryDosDeviceA", ERROR_INSUFFICIENT_BUFFER, -1);
    char* list = nullptr;
    EXPECT_EQ(getDosDevices(&list), 0);
    // The buffer is handed over even when the result is 0, so the caller has to delete it after a
    // failure too.
    EXPECT_NE(list, nullptr);
    delete[] list;
    EXPECT_EQ(machine.dosDeviceQuerySizes().size(), 20u);
}

TEST(DosDeviceNames, NamesUpToTheEmptyOneOrTheSize) {
    using Names = std::vector<std::string>;
    // The lists contain NULs, so the strings need an explicit length; without it they would end at
    // the first NUL. For size 6 the bytes are "C:", a NUL and "Tap", which is why the cut name is
    // still returned.
    const struct {
        const char* what;
        std::string list;
        int size;
        Names names;
    } cases[] = {
        {"closed by two NULs", std::string("C:\0Tape0\0\0", 10), 10, {"C:", "Tape0"}},
        {"an empty name ends the list", std::string("A\0\0Tape1\0\0", 11), 11, {"A"}},
        {"without its NULs", "Tape0Tape1", 10, {"Tape0Tape1"}},
        {"the size cuts the last name", std::string("C:\0Tape0\0\0", 10), 6, {"C:", "Tap"}},
        {"size zero", std::string("C:\0\0", 4), 0, {}},
        {"negative size", std::string("C:\0\0", 4), -1, {}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(zek::dosDeviceNames(c.list.data(), c.size), c.names) << c.what;
    EXPECT_EQ(zek::dosDeviceNames(nullptr, 8), Names());
}

// Every size of a list that lacks its closing NULs, each in a buffer of exactly that size: the
// sanitizer build catches a read past it.
TEST(DosDeviceNames, SizeSweepReadsNothingPastTheList) {
    const std::string whole("C:\0Tape0\0Changer1", 18);
    for (std::size_t size = 0; size <= whole.size(); ++size) {
        // An exact heap block per size puts the first byte past the list outside the allocation.
        // Size 0 still gets one byte, which is never filled.
        std::unique_ptr<char[]> exact(new char[size == 0 ? 1 : size]);
        std::copy(whole.begin(), whole.begin() + static_cast<std::ptrdiff_t>(size), exact.get());
        std::string joined;
        for (const std::string& name : zek::dosDeviceNames(exact.get(), static_cast<int>(size)))
            joined += name + '|';
        // The expected text is the same prefix with each NUL turned into a bar, plus a closing bar
        // if the last name was cut: size 3 gives "C:|" and size 6 gives "C:|Tap|". This works
        // because the list has no two NULs in a row, so no empty name ends it early.
        std::string expected = whole.substr(0, size);
        std::replace(expected.begin(), expected.end(), '\0', '|');
        if (!expected.empty() && expected.back() != '|') expected += '|';
        EXPECT_EQ(joined, expected) << size;
    }
}

}  // namespace
