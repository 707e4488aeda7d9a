// Times one TEST UNIT READY through the device object against the bare simulated
// DeviceIoControl with a request prepared once, and prints how much the library adds.
#include <benchmark/benchmark.h>

#include <cstddef>
#include <cstdio>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "core/Logger.h"
#include "core/ScsiTarget.h"
#include "platform/scsi.h"
#include "sim/Machine.h"
#include "sim/SpcUnit.h"

namespace {

constexpr const char* kPort = "\\\\.\\scsi0:";
// The machine records every call; both loops empty the record at the same pace.
constexpr std::size_t kRecordBatch = 4096;

win::HANDLE openSimulatedUnit() {
    sim::Machine& machine = sim::Machine::instance();
    machine.reset();
    machine.addPort(0).addUnit(0, 1, 0, std::make_shared<sim::SpcUnit>());
    logger->setLogLevel(LOG_LEVEL_OFF);
    std::uint32_t error = 0;
    return machine.open(kPort, error);
}

void forgetRecordsNowAndThen(std::size_t& calls) {
    if (++calls % kRecordBatch == 0) sim::Machine::instance().clearRecords();
}

void ScsiExecCdbTestUnitReady(benchmark::State& state) {
    ScsiTarget target;
    target.setDeviceHandle(openSimulatedUnit());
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
    win::HANDLE handle = openSimulatedUnit();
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
        succeeded = win::DeviceIoControl(handle, win::IOCTL_SCSI_PASS_THROUGH_DIRECT, &request, sizeof request,
                                         &request, sizeof request, &returned, nullptr);
        benchmark::DoNotOptimize(succeeded);
        forgetRecordsNowAndThen(calls);
    }
    if (!succeeded || request.Request.ScsiStatus != 0) state.SkipWithError("pass-through failed");
    win::CloseHandle(handle);
}

BENCHMARK(ScsiExecCdbTestUnitReady);
BENCHMARK(BareDeviceIoControl);

// Shows the results as usual and keeps each benchmark's time per iteration for the ratio.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    RatioReporter() : ConsoleReporter(OO_Tabular) {}
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs)
            if (!run.error_occurred) nanoseconds[run.benchmark_name()] = run.GetAdjustedRealTime();
    }
    std::map<std::string, double> nanoseconds;
};

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    auto library = reporter.nanoseconds.find("ScsiExecCdbTestUnitReady");
    auto bare = reporter.nanoseconds.find("BareDeviceIoControl");
    if (library != reporter.nanoseconds.end() && bare != reporter.nanoseconds.end() && bare->second > 0)
        std::printf("scsiExecCDB / bare DeviceIoControl: %.2f\n", library->second / bare->second);
    benchmark::Shutdown();
    return 0;
}
