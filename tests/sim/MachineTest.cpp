/*
 * Exercises a simulated Windows machine through Win32-style calls: handles, last error, device
 * control, system messages, the clock and the DOS device list. A typical test opens a port by
 * path, fills a PassThrough block, sends it with DeviceIoControl and reads status, sense and
 * length back from that same block, while the machine's logs and counters tell what arrived. The
 * fixture attaches one unit before the test body runs, and tests shape its answers through faults.
 * The machine is a single instance, so handles, faults and clock time are shared state.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <memory>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "platform/scsi.h"
#include "platform/win.h"
#include "sim/Machine.h"
#include "sim/MediumChanger.h"
#include "sim/SpcUnit.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

// A failed open gives INVALID_HANDLE_VALUE, not null, and the reason is in GetLastError. The
// caller closes the handle.
win::HANDLE openDevice(const char* path) {
    return win::CreateFileA(path, GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                            nullptr, OPEN_EXISTING, 0, nullptr);
}

// The 192-byte pass-through block for one CDB, addressed to bus 0, target 0, lun 0.
struct PassThrough {
    // The cdb is copied into the request's fixed 16-byte array, so it may hold no more than that.
    // data is kept as a bare pointer: the caller owns the buffer, which must stay alive through
    // send().
    explicit PassThrough(Bytes cdb, std::uint8_t* data = nullptr, std::uint32_t length = 0,
                         std::uint8_t direction = win::SCSI_IOCTL_DATA_UNSPECIFIED) {
        block.Request.Length = sizeof(win::SCSI_PASS_THROUGH_DIRECT);
        block.Request.CdbLength = static_cast<std::uint8_t>(cdb.size());
        block.Request.SenseInfoLength = 32;
        block.Request.DataIn = direction;
        block.Request.DataTransferLength = length;
        block.Request.TimeOutValue = 33;
        block.Request.DataBuffer = data;
        // Sense bytes come back inside the same block, at an offset counted from the start of the
        // block.
        block.Request.SenseInfoOffset =
            offsetof(win::SCSI_PASS_THROUGH_DIRECT_WITH_SENSE, SenseArea);
        std::memcpy(block.Request.Cdb, cdb.data(), cdb.size());
    }
    // One block is both input and output, so a send overwrites status, length and sense. True
    // means the command was delivered: a unit's BUSY or CHECK CONDITION still returns true and
    // shows in ScsiStatus.
    win::BOOL send(win::HANDLE handle) {
        win::DWORD returned = 0;
        return win::DeviceIoControl(handle, win::IOCTL_SCSI_PASS_THROUGH_DIRECT, &block,
                                    sizeof block, &block, sizeof block, &returned, nullptr);
    }
    // Zeroed first, so PathId, TargetId and Lun address the fixture's unit until a test changes
    // them.
    win::SCSI_PASS_THROUGH_DIRECT_WITH_SENSE block{};
};

class SimMachine : public testing::Test {
  protected:
    void SetUp() override {
        // The test keeps its share of the unit, so faults added later still reach the one attached
        // to the port.
        unit_ = std::make_shared<sim::SpcUnit>();
        machine_.addPort(0).addUnit(0, 0, 0, unit_);
    }
    sim::Machine& machine_ = sim::Machine::instance();
    std::shared_ptr<sim::SpcUnit> unit_;
};

TEST_F(SimMachine, HandleValuesAreNeverReusedAndOpenOnesAreCounted) {
    // Lives across the resets, so values from later rounds must differ from earlier ones too:
    // three rounds give six distinct handles.
    std::set<win::HANDLE> seen;
    for (int round = 0; round < 3; ++round) {
        win::HANDLE first = openDevice("\\\\.\\scsi0:");
        win::HANDLE second = openDevice("\\\\.\\SCSI0:");
        ASSERT_NE(first, INVALID_HANDLE_VALUE);
        ASSERT_NE(second, INVALID_HANDLE_VALUE);
        EXPECT_TRUE(seen.insert(first).second);
        EXPECT_TRUE(seen.insert(second).second);
        EXPECT_EQ(machine_.openHandleCount(), 2u);
        EXPECT_TRUE(win::CloseHandle(first));
        EXPECT_EQ(machine_.openHandleCount(), 1u);
        EXPECT_TRUE(win::CloseHandle(second));
        EXPECT_EQ(machine_.openHandleCount(), 0u);
        // Port 0 is added again after the reset for the next round to open. It gets no unit, as
        // opening a port needs none.
        machine_.reset();
        machine_.addPort(0);
    }
}

TEST_F(SimMachine, ClosingTwiceFailsAndIsCounted) {
    win::HANDLE handle = openDevice("\\\\.\\scsi0:");
    EXPECT_TRUE(win::CloseHandle(handle));
    EXPECT_FALSE(win::CloseHandle(handle));
    EXPECT_EQ(win::GetLastError(), ERROR_INVALID_HANDLE);
    EXPECT_EQ(machine_.failedCloseCount(), 1);
    PassThrough tur(Bytes(6, 0));
    EXPECT_FALSE(tur.send(handle));
    EXPECT_EQ(win::GetLastError(), ERROR_INVALID_HANDLE);
}

TEST_F(SimMachine, UnknownDeviceAndOpenFaultsFailWithTheirErrors) {
    EXPECT_EQ(openDevice("\\\\.\\scsi7:"), INVALID_HANDLE_VALUE);
    EXPECT_EQ(win::GetLastError(), ERROR_FILE_NOT_FOUND);

    // Armed for two opens, so the third succeeds. The path is matched without regard to case: the
    // fault names scsi0 and is hit by Scsi0.
    machine_.failOpen("\\\\.\\scsi0:", ERROR_ACCESS_DENIED, 2);
    for (int attempt = 0; attempt < 2; ++attempt) {
        EXPECT_EQ(openDevice("\\\\.\\Scsi0:"), INVALID_HANDLE_VALUE);
        EXPECT_EQ(win::GetLastError(), ERROR_ACCESS_DENIED);
    }
    win::HANDLE handle = openDevice("\\\\.\\scsi0:");
    EXPECT_NE(handle, INVALID_HANDLE_VALUE);
    win::CloseHandle(handle);
}

TEST_F(SimMachine, SuccessLeavesTheLastErrorAsItWasAndEachThreadHasItsOwn) {
    // Leaves ERROR_FILE_NOT_FOUND behind as a marker, which the successful open, send and close
    // that follow must not clear.
    EXPECT_EQ(openDevice("\\\\.\\scsi9:"), INVALID_HANDLE_VALUE);
    ASSERT_EQ(win::GetLastError(), ERROR_FILE_NOT_FOUND);
    win::HANDLE handle = openDevice("\\\\.\\scsi0:");
    PassThrough tur(Bytes(6, 0));
    EXPECT_TRUE(tur.send(handle));
    EXPECT_TRUE(win::CloseHandle(handle));
    EXPECT_EQ(win::GetLastError(), ERROR_FILE_NOT_FOUND);

    // A value other than 0, so that reading 0 afterwards shows that the new thread really stored
    // its own last error here.
    win::DWORD otherThreads = 0xDEAD;
    std::thread([&] {
        otherThreads = win::GetLastError();
        win::SetLastError(ERROR_BUSY);
    }).join();
    EXPECT_EQ(otherThreads, 0u);
    EXPECT_EQ(win::GetLastError(), ERROR_FILE_NOT_FOUND);
}

TEST_F(SimMachine, IoctlFaultsHitTheirCodePathAndCount) {
    // Port 1 has no unit, yet calls there fail with the timeout and not with
    // ERROR_DEVICE_NOT_CONNECTED, because the fault is applied first.
    machine_.addPort(1);
    win::HANDLE port0 = openDevice("\\\\.\\scsi0:");
    win::HANDLE port1 = openDevice("\\\\.\\scsi1:");
    machine_.failIoctl(sim::IoctlFault{win::IOCTL_SCSI_PASS_THROUGH_DIRECT, ERROR_SEM_TIMEOUT, 2,
                                       "\\\\.\\SCSI1:"});
    // A count of -1 outlasts the three calls below, which fail on both ports.
    machine_.failIoctl(
        sim::IoctlFault{win::IOCTL_SCSI_GET_CAPABILITIES, ERROR_NOT_SUPPORTED, -1, ""});

    PassThrough tur(Bytes(6, 0));
    EXPECT_TRUE(tur.send(port0));
    for (int call = 0; call < 2; ++call) {
        EXPECT_FALSE(tur.send(port1));
        EXPECT_EQ(win::GetLastError(), ERROR_SEM_TIMEOUT);
    }
    EXPECT_EQ(machine_.passThroughs().size(), 1u);  // a failed call never reached the port

    win::IO_SCSI_CAPABILITIES capabilities{};
    win::DWORD returned = 0;
    for (win::HANDLE handle : {port0, port1, port0}) {
        EXPECT_FALSE(win::DeviceIoControl(handle, win::IOCTL_SCSI_GET_CAPABILITIES, &capabilities,
                                          sizeof capabilities, &capabilities, sizeof capabilities,
                                          &returned, nullptr));
        EXPECT_EQ(win::GetLastError(), ERROR_NOT_SUPPORTED);
    }
    // Failed calls are logged here too: one pass-through on port 0, two on port 1 and three
    // capability queries make 6. Entry 1 is the first call on port 1, and its path has the
    // spelling used to open the port, not the fault's SCSI1.
    ASSERT_EQ(machine_.ioctls().size(), 6u);
    EXPECT_EQ(machine_.ioctls()[1].path, "\\\\.\\scsi1:");
    EXPECT_EQ(machine_.ioctls()[5].code, win::IOCTL_SCSI_GET_CAPABILITIES);
    win::CloseHandle(port0);
    win::CloseHandle(port1);
}

TEST_F(SimMachine, SystemMessagesEndInCarriageReturnLineFeedAndUnknownCodesHaveNone) {
    for (win::DWORD code : {1u, 2u, 5u, 6u, 21u, 31u, 87u, 121u, 122u, 1117u, 1167u}) {
        SCOPED_TRACE(code);
        char* text = nullptr;
        // With FORMAT_MESSAGE_ALLOCATE_BUFFER the buffer argument is the address of a pointer,
        // hence the cast. The text must be released with LocalFree, which returns null on success.
        win::DWORD length =
            win::FormatMessageA(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM |
                                    FORMAT_MESSAGE_IGNORE_INSERTS,
                                nullptr, code, MAKELANGID(LANG_NEUTRAL, SUBLANG_DEFAULT),
                                reinterpret_cast<char*>(&text), 0, nullptr);
        ASSERT_NE(text, nullptr);
        std::string message(text, length);
        EXPECT_GT(length, 2u);
        EXPECT_EQ(message.substr(message.size() - 2), "\r\n");
        EXPECT_EQ(win::LocalFree(text), nullptr);
    }
    EXPECT_STREQ(sim::Machine::systemMessage(121), "The semaphore timeout period has expired.\r\n");

    // Starts as null so that the check below can tell that a failed lookup allocated nothing;
    // there is then nothing to free.
    char* text = nullptr;
    EXPECT_EQ(
        win::FormatMessageA(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM, nullptr,
                            0xE0001234u, 0, reinterpret_cast<char*>(&text), 0, nullptr),
        0u);
    EXPECT_EQ(text, nullptr);
    EXPECT_EQ(win::GetLastError(), ERROR_MR_MID_NOT_FOUND);
}

// The clock counts milliseconds, while _time64 cuts to whole seconds: 1500 ms read as start + 1,
// 500 more as start + 2, and the 15-second command leads to start + 17.
TEST_F(SimMachine, ClockStartsFixedAndMovesOnlyBySleepAndCommandTime) {
    win::time64 start = win::_time64(nullptr);
    EXPECT_EQ(start, sim::Machine::kStartSeconds);
    EXPECT_STREQ(win::_ctime64(&start), "Wed Sep 18 10:11:12 2019\n");
    EXPECT_EQ(win::_time64(nullptr), start);

    win::Sleep(1500);
    EXPECT_EQ(win::_time64(nullptr), start + 1);
    win::Sleep(500);
    win::time64 now = 0;
    EXPECT_EQ(win::_time64(&now), start + 2);
    EXPECT_EQ(now, start + 2);

    sim::UnitFault slow;
    slow.seconds = 15;
    unit_->addFault(slow);
    win::HANDLE handle = openDevice("\\\\.\\scsi0:");
    PassThrough tur(Bytes(6, 0));
    EXPECT_TRUE(tur.send(handle));
    EXPECT_EQ(win::_time64(nullptr), start + 17);
    win::CloseHandle(handle);

    machine_.reset();
    EXPECT_EQ(win::_time64(nullptr), start);
}

TEST_F(SimMachine, ClockEndsAtItsLastMomentInsteadOfWrapping) {
    const std::int64_t start = machine_.nowMilliseconds();
    const std::int64_t last = std::numeric_limits<std::int64_t>::max();
    // Zero, negative and not-a-number delays count as no delay, so the moment does not go
    // backwards.
    for (double none : {0.0, -5.0, -1e300, std::nan("")})
        EXPECT_EQ(machine_.momentAfter(none), start) << none;
    EXPECT_EQ(machine_.momentAfter(1.5), start + 1500);
    EXPECT_EQ(machine_.momentAfter(9223372036854775807.0), last);

    sim::MediumChanger changer;
    // The ready time is held at the clock's end. 1e12 seconds are 1e15 ms, far below the limit of
    // about 9.2e18, so the changer must still be waiting.
    changer.becomeReadyIn(1e300);
    machine_.advance(1e12);
    EXPECT_TRUE(changer.isBecomingReady());

    machine_.advance(1e300);
    EXPECT_EQ(machine_.nowMilliseconds(), last);
    // One more second at the last moment must not wrap the clock to a negative time.
    machine_.advance(1);
    EXPECT_EQ(machine_.nowMilliseconds(), last);
    EXPECT_EQ(machine_.momentAfter(1), last);
}

TEST_F(SimMachine, PassThroughIsRoutedByAddressAndRecorded) {
    auto second = std::make_shared<sim::SpcUnit>();
    second->identity().product = "SECOND UNIT";
    machine_.port(0)->addUnit(2, 9, 1, second);
    win::HANDLE handle = openDevice("\\\\.\\scsi0:");
    std::uint8_t data[36] = {};
    PassThrough inquiry(Bytes{0x12, 0, 0, 0, 36, 0}, data, sizeof data, win::SCSI_IOCTL_DATA_IN);
    inquiry.block.Request.PathId = 2;
    inquiry.block.Request.TargetId = 9;
    inquiry.block.Request.Lun = 1;
    ASSERT_TRUE(inquiry.send(handle));
    EXPECT_EQ(inquiry.block.Request.ScsiStatus, 0);
    EXPECT_EQ(inquiry.block.Request.DataTransferLength, 36u);
    // Standard INQUIRY data holds the product in bytes 16 to 31, padded with blanks: here 11
    // characters and 5 blanks.
    EXPECT_EQ(std::string(reinterpret_cast<char*>(data) + 16, 16), "SECOND UNIT     ");

    ASSERT_EQ(machine_.passThroughs().size(), 1u);
    const sim::PassThroughRecord& sent = machine_.passThroughs()[0];
    EXPECT_EQ(sent.port, 0);
    EXPECT_EQ(sent.pathId, 2);
    EXPECT_EQ(sent.targetId, 9);
    EXPECT_EQ(sent.lun, 1);
    EXPECT_EQ(sent.cdb, (Bytes{0x12, 0, 0, 0, 36, 0}));
    EXPECT_EQ(sent.dataIn, win::SCSI_IOCTL_DATA_IN);
    EXPECT_EQ(sent.dataTransferLength, 36u);
    EXPECT_EQ(sent.timeOutValue, 33u);
    win::CloseHandle(handle);
}

TEST_F(SimMachine, AbsentOrDroppedUnitIsNotConnected) {
    win::HANDLE handle = openDevice("\\\\.\\scsi0:");
    PassThrough tur(Bytes(6, 0));
    tur.block.Request.TargetId = 4;
    EXPECT_FALSE(tur.send(handle));
    EXPECT_EQ(win::GetLastError(), ERROR_DEVICE_NOT_CONNECTED);

    // find() gives access to the port's own slot, so clearing present takes the unit away while
    // the handle stays open.
    sim::UnitSlot* dropped = machine_.port(0)->find(0, 0, 0);
    ASSERT_NE(dropped, nullptr);
    dropped->present = false;
    PassThrough again(Bytes(6, 0));
    EXPECT_FALSE(again.send(handle));
    EXPECT_EQ(win::GetLastError(), ERROR_DEVICE_NOT_CONNECTED);
    win::CloseHandle(handle);
}

TEST_F(SimMachine, MalformedRequestsAreRefused) {
    win::HANDLE handle = openDevice("\\\\.\\scsi0:");
    PassThrough longCdb(Bytes(6, 0));
    // The Cdb array holds 16 bytes, so 17 is the smallest length that does not fit.
    longCdb.block.Request.CdbLength = 17;
    EXPECT_FALSE(longCdb.send(handle));
    EXPECT_EQ(win::GetLastError(), ERROR_INVALID_PARAMETER);

    PassThrough senseOutside(Bytes(6, 0));
    // Added to the sense length of 32 in 32 bits, this offset wraps to 0x10 and would seem to lie
    // inside the block. It must be refused all the same.
    senseOutside.block.Request.SenseInfoOffset = 0xFFFFFFF0u;
    EXPECT_FALSE(senseOutside.send(handle));
    EXPECT_EQ(win::GetLastError(), ERROR_INVALID_PARAMETER);

    PassThrough small(Bytes(6, 0));
    win::DWORD returned = 0;
    // The request is judged by the sizes passed, here 40 bytes, and not by the larger block behind
    // the pointer.
    EXPECT_FALSE(win::DeviceIoControl(handle, win::IOCTL_SCSI_PASS_THROUGH_DIRECT, &small.block, 40,
                                      &small.block, 40, &returned, nullptr));
    EXPECT_EQ(win::GetLastError(), ERROR_INVALID_PARAMETER);
    EXPECT_FALSE(
        win::DeviceIoControl(handle, 0x00070000u, nullptr, 0, nullptr, 0, &returned, nullptr));
    EXPECT_EQ(win::GetLastError(), ERROR_INVALID_FUNCTION);
    win::CloseHandle(handle);
}

TEST_F(SimMachine, UnitFaultsAnswerStatusSenseAndLengthForTheirOpcodeAndCount) {
    sim::UnitFault busy;
    busy.opcode = 0x00;
    busy.status = sim::kStatusBusy;
    // Used up by the first two TEST UNIT READY commands, so the third is answered GOOD.
    busy.times = 2;
    unit_->addFault(busy);
    sim::UnitFault shortInquiry;
    shortInquiry.opcode = 0x12;
    shortInquiry.transferred = 5;
    unit_->addFault(shortInquiry);

    win::HANDLE handle = openDevice("\\\\.\\scsi0:");
    std::vector<std::uint8_t> statuses;
    for (int call = 0; call < 3; ++call) {
        PassThrough tur(Bytes(6, 0));
        ASSERT_TRUE(tur.send(handle));
        statuses.push_back(tur.block.Request.ScsiStatus);
    }
    EXPECT_EQ(statuses, (std::vector<std::uint8_t>{0x08, 0x08, 0x00}));

    std::uint8_t data[36] = {};
    PassThrough inquiry(Bytes{0x12, 0, 0, 0, 36, 0}, data, sizeof data, win::SCSI_IOCTL_DATA_IN);
    ASSERT_TRUE(inquiry.send(handle));
    EXPECT_EQ(inquiry.block.Request.DataTransferLength, 5u);
    EXPECT_EQ(data[0], 0x01);

    // An opcode the unit does not serve is still delivered, so send() returns true. The refusal is
    // in the sense data: key 5 with 20/00, 18 bytes in fixed format.
    PassThrough unknown(Bytes{0xE7, 0, 0, 0, 0, 0});
    ASSERT_TRUE(unknown.send(handle));
    EXPECT_EQ(unknown.block.Request.ScsiStatus, sim::kStatusCheckCondition);
    EXPECT_EQ(Bytes(unknown.block.SenseArea, unknown.block.SenseArea + 18),
              sim::fixedSense(0x05, 0x20, 0x00));
    win::CloseHandle(handle);
}

TEST_F(SimMachine, SenseAreaGetsAtMostWhatTheRequestAllows) {
    sim::UnitFault longSense;
    longSense.status = sim::kStatusCheckCondition;
    longSense.sense = Bytes(64, 0x5A);
    unit_->addFault(longSense);
    win::HANDLE handle = openDevice("\\\\.\\scsi0:");
    PassThrough tur(Bytes(6, 0));
    tur.block.Request.SenseInfoLength = 20;
    // Marks the area first: byte 20 still holding 0xEE shows that the copy stopped at the 20 bytes
    // allowed, though the unit offered 64.
    std::memset(tur.block.SenseArea, 0xEE, sizeof tur.block.SenseArea);
    ASSERT_TRUE(tur.send(handle));
    EXPECT_EQ(Bytes(tur.block.SenseArea, tur.block.SenseArea + 20), Bytes(20, 0x5A));
    EXPECT_EQ(tur.block.SenseArea[20], 0xEE);
    win::CloseHandle(handle);
}

TEST_F(SimMachine, DosDeviceListEndsInTwoNulsAndMustFit) {
    machine_.dosDeviceNames() = {"Tape0", "C:"};
    char list[16];
    // Tape0 and its NUL take 6 bytes, C: and its NUL take 3, and the closing NUL makes 10. A
    // buffer of 9 is therefore one byte short and gives 0.
    EXPECT_EQ(win::QueryDosDeviceA(nullptr, list, sizeof list), 10u);
    // The explicit length keeps the NULs inside the literal; without it the string would end after
    // Tape0.
    EXPECT_EQ(std::string(list, 10), std::string("Tape0\0C:\0\0", 10));
    EXPECT_EQ(win::QueryDosDeviceA(nullptr, list, 9), 0u);
    EXPECT_EQ(win::GetLastError(), ERROR_INSUFFICIENT_BUFFER);
}

}  // namespace
