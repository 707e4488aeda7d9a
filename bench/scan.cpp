// Times a scan of a simulated machine with 16 SCSI ports of 8 target ids and 2 luns each
// against one port of the same, and prints the ratio of the CPU time per listed device: the
// cost of a scan should grow linearly with the number of devices, so the ratio stays near 1.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

#include "bench/CheckingReporter.h"
#include "core/Logger.h"
#include "scan/DeviceController.h"
#include "sim/Machine.h"
#include "sim/MachineDescription.h"

namespace {

constexpr int kTargets = 8;
constexpr int kLuns = 2;
constexpr int kFewPorts = 1;
constexpr int kManyPorts = 16;

bool buildMachine(int ports) {
    std::ostringstream text;
    for (int port = 0; port < ports; ++port) {
        text << "port " << port << "\n";
        for (int target = 0; target < kTargets; ++target)
            for (int lun = 0; lun < kLuns; ++lun)
                text << "unit " << port << " 0 " << target << " " << lun
                     << " lto gen=" << 5 + (target + lun) % 5 << " serial=ZK" << port << "T"
                     << target << "L" << lun << "\n";
    }
    sim::Machine::instance().reset();
    logger->setLogLevel(LOG_LEVEL_OFF);
    std::istringstream in(text.str());
    return sim::loadMachineDescription(in).ok;
}

void ScanPorts(benchmark::State& state) {
    int ports = static_cast<int>(state.range(0));
    if (!buildMachine(ports)) {
        state.SkipWithError("machine description rejected");
        return;
    }
    DeviceController controller;
    int listed = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(controller.rediscoverSCSIBus(false, "", "", ""));
        listed = controller.getDeviceCount();
        sim::Machine::instance().clearRecords();
    }
    if (listed != ports * kTargets * kLuns) state.SkipWithError("not every device was listed");
    state.counters["devices"] = listed;
    controller.clearDeviceList();
}

BENCHMARK(ScanPorts)
    ->Arg(kFewPorts)
    ->Arg(kManyPorts)
    ->MeasureProcessCPUTime()
    ->Unit(benchmark::kMillisecond);

// CPU time per listed device of a scan of `ports` ports, 0 when it failed or did not run.
double cpuPerDevice(const zekbench::CheckingReporter& reporter, int ports) {
    const benchmark::BenchmarkReporter::Run* run =
        reporter.held("ScanPorts/" + std::to_string(ports) + "/process_time");
    if (run == nullptr) return 0.0;
    auto devices = run->counters.find("devices");
    if (devices == run->counters.end() || devices->second.value <= 0) return 0.0;
    return run->GetAdjustedCPUTime() / devices->second.value;
}

}  // namespace

int main(int argc, char** argv) {
    zekbench::CheckingReporter reporter;
    if (!zekbench::runBenchmarks(argc, argv, reporter)) return 1;
    double few = cpuPerDevice(reporter, kFewPorts), many = cpuPerDevice(reporter, kManyPorts);
    if (few > 0 && many > 0)
        std::printf("CPU time per listed device, %d devices / %d devices: %.2f\n",
                    kManyPorts * kTargets * kLuns, kFewPorts * kTargets * kLuns, many / few);
    return reporter.exitCode();
}
