// Times a scan of a simulated machine with 16 SCSI ports of 8 target ids and 2 luns each
// against one port of the same, and prints the ratio of the CPU time per listed device: the
// cost of a scan should grow linearly with the number of devices, so the ratio stays near 1.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "core/Logger.h"
#include "scan/DeviceController.h"
#include "sim/Machine.h"
#include "sim/MachineDescription.h"

namespace {

constexpr int kTargets = 8;
constexpr int kLuns = 2;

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

BENCHMARK(ScanPorts)->Arg(1)->Arg(16)->MeasureProcessCPUTime()->Unit(benchmark::kMillisecond);

// Shows the results as usual and keeps the CPU time per listed device of each run.
class PerDeviceReporter : public benchmark::ConsoleReporter {
  public:
    PerDeviceReporter() : ConsoleReporter(OO_Tabular) {}
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            auto devices = run.counters.find("devices");
            if (run.error_occurred || devices == run.counters.end() || devices->second.value <= 0)
                continue;
            perDevice[static_cast<int>(devices->second.value)] =
                run.GetAdjustedCPUTime() / devices->second.value;
        }
    }
    std::map<int, double> perDevice;  // by the number of devices listed
};

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    PerDeviceReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    if (reporter.perDevice.size() == 2 && reporter.perDevice.begin()->second > 0)
        std::printf("CPU time per listed device, %d devices / %d devices: %.2f\n",
                    reporter.perDevice.rbegin()->first, reporter.perDevice.begin()->first,
                    reporter.perDevice.rbegin()->second / reporter.perDevice.begin()->second);
    benchmark::Shutdown();
    return 0;
}
