// Times two commands through the device objects against the bare simulated DeviceIoControl each
// makes, with a request prepared once, and prints how much the library adds: TEST UNIT READY by
// pass-through on a ScsiTarget, and the driver's logical block protection query through
// ZEKScsiTarget::scsiExecCmd, the road every driver-only command takes. Both calls end in one
// SCSI command on the simulated drive (the driver reads the protection by MODE SENSE).
#include <benchmark/benchmark.h>

#include <cstddef>
#include <cstdio>
#include <memory>
#include <string>

#include "bench/CheckingReporter.h"
#include "core/Logger.h"
#include "core/ScsiTarget.h"
#include "core/ZEKScsiTarget.h"
#include "core/ZEKTapeTwins.h"
#include "platform/scsi.h"
#include "platform/zekdriver.h"
#include "sim/DriverDevice.h"
#include "sim/Machine.h"
#include "sim/Models.h"
#include "sim/SpcUnit.h"
#include "sim/TapeDrive.h"

namespace {

constexpr const char* kPort = "\\\\.\\scsi0:";
constexpr const char* kDriverDevice = "Tape0";
// The machine records every call; both loops of a pair empty the record at the same pace.
constexpr std::size_t kRecordBatch = 4096;
// The protection the drive is given before the loops, so that a query that reads nothing shows.
constexpr unsigned char kLbpMethod = 0x01;
constexpr unsigned char kLbpInfoLength = 0x04;
// Mode data byte 10: LBP_W and LBP_R.
constexpr unsigned char kLbpFlags = 0xC0;

// A unit for pass-through at port 0, target 1, and a drive at target 2 that the maker's driver
// owns.
void resetMachine() {
    sim::Machine& machine = sim::Machine::instance();
    machine.reset();
    sim::ScsiPort& port = machine.addPort(0);
    port.addUnit(0, 1, 0, std::make_shared<sim::SpcUnit>());
    port.addUnit(0, 2, 0, std::make_shared<sim::TapeDrive>(sim::ltoDrive(8)));
    sim::addDriverDevice(kDriverDevice, sim::DriverKind::Tape, {0, 0, 2, 0});
    logger->setLogLevel(LOG_LEVEL_OFF);
}

win::HANDLE openSimulated(const std::string& path) {
    resetMachine();
    std::uint32_t error = 0;
    return sim::Machine::instance().open(path, error);
}

void forgetRecordsNowAndThen(std::size_t& calls) {
    if (++calls % kRecordBatch == 0) sim::Machine::instance().clearRecords();
}

// Sets the drive's protection through the driver; false when the driver refused.
bool protectDrive(win::HANDLE handle) {
    win::ZEK_LOGICAL_BLOCK_PROTECTION record{};
    record.LbpMethod = kLbpMethod;
    record.LbpInfoLength = kLbpInfoLength;
    record.LbpWrite = 1;
    record.LbpRead = 1;
    win::DWORD returned = 0;
    return win::DeviceIoControl(handle, win::IOCTL_SET_LOGICAL_BLOCK_PROTECTION, &record,
                                sizeof record, nullptr, 0, &returned, nullptr) != 0;
}

bool answersProtection(unsigned char method, unsigned char infoLength, unsigned char flags) {
    return method == kLbpMethod && infoLength == kLbpInfoLength && flags == kLbpFlags;
}

void ScsiExecCdbTestUnitReady(benchmark::State& state) {
    ScsiTarget target;
    target.setDeviceHandle(openSimulated(kPort));
    target.setBusNumber(0);
    target.setTargetId(1);
    target.setLun(0);
    GenericScsiCommand tur(CDB_LENGTH_6);
    std::size_t calls = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(target.scsiExecCDB(tur));
        forgetRecordsNowAndThen(calls);
    }
    if (tur.getExecutionStatus() != RC_CMD_OK) state.SkipWithError("TEST UNIT READY failed");
    target.closeDevice();
}

void BareDeviceIoControl(benchmark::State& state) {
    win::HANDLE handle = openSimulated(kPort);
    win::SCSI_PASS_THROUGH_DIRECT_WITH_SENSE request{};
    request.Request.Length = sizeof(win::SCSI_PASS_THROUGH_DIRECT);
    request.Request.TargetId = 1;
    request.Request.CdbLength = 6;
    request.Request.SenseInfoLength = 32;
    request.Request.DataIn = win::SCSI_IOCTL_DATA_UNSPECIFIED;
    request.Request.TimeOutValue = 33;
    request.Request.SenseInfoOffset = offsetof(win::SCSI_PASS_THROUGH_DIRECT_WITH_SENSE, SenseArea);
    std::size_t calls = 0;
    win::BOOL succeeded = 0;
    for (auto _ : state) {
        win::DWORD returned = 0;
        succeeded =
            win::DeviceIoControl(handle, win::IOCTL_SCSI_PASS_THROUGH_DIRECT, &request,
                                 sizeof request, &request, sizeof request, &returned, nullptr);
        benchmark::DoNotOptimize(succeeded);
        forgetRecordsNowAndThen(calls);
    }
    if (!succeeded || request.Request.ScsiStatus != 0) state.SkipWithError("pass-through failed");
    win::CloseHandle(handle);
}

void ScsiExecCmdProtectionQuery(benchmark::State& state) {
    resetMachine();
    ZEKScsiTarget target;
    std::string path = sim::dosDevicePath(kDriverDevice);
    if (target.openDevice(path.data(), 1) != RC_CMD_OK || !protectDrive(target.getDeviceHandle())) {
        state.SkipWithError("the driver device did not open or take the protection");
        return;
    }
    sim::Machine::instance().clearRecords();
    ZEKTapeCmdQueryLogicalBlockProtection query;
    query.setIoDataLength(12);
    std::size_t calls = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(target.scsiExecCmd(query));
        forgetRecordsNowAndThen(calls);
    }
    const unsigned char* data = query.getIoData();
    if (query.getExecutionStatus() != RC_CMD_OK || !answersProtection(data[8], data[9], data[10]))
        state.SkipWithError("the protection query failed");
    target.closeDevice();
}

void BareDriverDeviceIoControl(benchmark::State& state) {
    win::HANDLE handle = openSimulated(sim::dosDevicePath(kDriverDevice));
    if (!protectDrive(handle)) {
        state.SkipWithError("the driver did not take the protection");
        return;
    }
    sim::Machine::instance().clearRecords();
    win::ZEK_LOGICAL_BLOCK_PROTECTION record{};
    std::size_t calls = 0;
    win::BOOL succeeded = 0;
    for (auto _ : state) {
        win::DWORD returned = 0;
        succeeded = win::DeviceIoControl(handle, win::IOCTL_QUERY_LOGICAL_BLOCK_PROTECTION, nullptr,
                                         0, &record, sizeof record, &returned, nullptr);
        benchmark::DoNotOptimize(succeeded);
        forgetRecordsNowAndThen(calls);
    }
    unsigned char flags = static_cast<unsigned char>((record.LbpWrite != 0 ? 0x80 : 0) |
                                                     (record.LbpRead != 0 ? 0x40 : 0));
    if (!succeeded || !answersProtection(record.LbpMethod, record.LbpInfoLength, flags))
        state.SkipWithError("the protection query control code failed");
    win::CloseHandle(handle);
}

BENCHMARK(ScsiExecCdbTestUnitReady);
BENCHMARK(BareDeviceIoControl);
BENCHMARK(ScsiExecCmdProtectionQuery);
BENCHMARK(BareDriverDeviceIoControl);

void printRatio(const zekbench::CheckingReporter& reporter, const char* label, const char* library,
                const char* bare) {
    double libraryTime = reporter.nanoseconds(library), bareTime = reporter.nanoseconds(bare);
    if (libraryTime > 0 && bareTime > 0) std::printf("%s: %.2f\n", label, libraryTime / bareTime);
}

}  // namespace

int main(int argc, char** argv) {
    zekbench::CheckingReporter reporter;
    if (!zekbench::runBenchmarks(argc, argv, reporter)) return 1;
    printRatio(reporter, "scsiExecCDB / bare DeviceIoControl", "ScsiExecCdbTestUnitReady",
               "BareDeviceIoControl");
    printRatio(reporter, "scsiExecCmd / bare DeviceIoControl", "ScsiExecCmdProtectionQuery",
               "BareDriverDeviceIoControl");
    return reporter.exitCode();
}
