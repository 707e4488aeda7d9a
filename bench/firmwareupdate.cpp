// A clean update of a 16 MiB microcode image on the simulated machine: peak memory of the process
// against the image size, CPU time per MiB, and the virtual seconds of the update against the
// drive's reboot time plus the waits the procedure prescribes.
#include <benchmark/benchmark.h>

#include <ctime>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "bench/CheckingReporter.h"
#include "core/Logger.h"
#include "sim/Machine.h"
#include "sim/Microcode.h"
#include "sim/Models.h"
#include "sim/TapeDrive.h"
#include "update/ExportedFunctions.h"
#include "update/ProcessObjects.h"
#include "update/ProductKey.h"

#if defined(__linux__)
#include <sys/resource.h>
#endif

namespace {

namespace fs = std::filesystem;

constexpr std::uint32_t kImageSize = 16u << 20;
constexpr double kMiB = 1024.0 * 1024.0;
constexpr int kRebootSeconds = 40;
constexpr const char* kNewLevel = "E1A0";

// The procedure's waits around a drive that is silent for `reboot` seconds after the last piece:
// 15 s, then 5 s per silent pass of two TEST UNIT READY commands, 1 s once sense data come back,
// and 1 s at the end of the update.
double prescribedSeconds(int reboot) {
    int silentPasses = reboot <= 15 ? 0 : (reboot - 15 + 4) / 5;
    return 15 + 5 * silentPasses + 1 + 1;
}

// Kilobytes of the resident set at its peak so far (Linux), else 0.
long peakResidentKilobytes() {
#if defined(__linux__)
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);)
        if (line.rfind("VmHWM:", 0) == 0) return std::stol(line.substr(6));
#endif
    return 0;
}

double cpuSeconds() {
    return static_cast<double>(std::clock()) / CLOCKS_PER_SEC;
}

// Writes the image piece by piece, so that making it does not raise the peak.
void writeImage(const fs::path& file, const std::string& product) {
    std::uint32_t bodySize = kImageSize - sim::kMicrocodeHeaderSize;
    std::vector<std::uint8_t> chunk(1 << 16);
    std::uint32_t crc = 0;
    for (std::uint32_t done = 0; done < bodySize; done += chunk.size()) {
        for (std::size_t i = 0; i < chunk.size(); ++i)
            chunk[i] = std::uint8_t((done + i) * 131 >> 3);
        crc = sim::crc32(chunk.data(), std::min<std::size_t>(chunk.size(), bodySize - done), crc);
    }
    std::ofstream out(file, std::ios::binary);
    auto header = sim::microcodeHeader(product, kNewLevel, bodySize, crc);
    out.write(reinterpret_cast<const char*>(header.data()), header.size());
    for (std::uint32_t done = 0; done < bodySize; done += chunk.size()) {
        for (std::size_t i = 0; i < chunk.size(); ++i)
            chunk[i] = std::uint8_t((done + i) * 131 >> 3);
        out.write(
            reinterpret_cast<const char*>(chunk.data()),
            static_cast<std::streamsize>(std::min<std::size_t>(chunk.size(), bodySize - done)));
    }
}

void BM_UpdateSixteenMiBImage(benchmark::State& state) {
    fs::path previous = fs::current_path();
    fs::path work = fs::temp_directory_path() / ("zek-bench-" + std::to_string(std::time(nullptr)));
    fs::create_directories(work);
    fs::current_path(work);

    sim::Machine& machine = sim::Machine::instance();
    machine.reset();
    machine.setRecordDataOut(false);
    logger->setLogLevel(LOG_LEVEL_OFF);
    auto drive = std::make_shared<sim::TapeDrive>(sim::ltoDrive(8));
    drive->microcode().reboot().seconds = kRebootSeconds;
    machine.addPort(0).addUnit(0, 1, 0, drive);
    writeImage("fw.bin", drive->identity().product);
    // Without Config.txt and Devlist.txt every key with "ZEK" in it is supported; the update then
    // takes file and level from Config.txt by the key the scan built.
    scanScsiBus(4);
    std::string key;
    if (!listOfSupportedDevices.empty()) getProductString(listOfSupportedDevices[0], key);
    std::ofstream("Config.txt") << key << " fw.bin " << kNewLevel << "\n";
    if (key.empty()) state.SkipWithError("the scan found no supported drive");

    long baselineKilobytes = peakResidentKilobytes();
    double virtualSeconds = 0;
    double cpu = 0;
    int failures = 0;
    for (auto _ : state) {
        machine.clearRecords();
        std::int64_t started = machine.nowMilliseconds();
        double cpuStarted = cpuSeconds();
        if (updateFirmware(0, 0, true) != 0) ++failures;
        cpu += cpuSeconds() - cpuStarted;
        virtualSeconds = static_cast<double>(machine.nowMilliseconds() - started) / 1000.0;
    }
    long peakKilobytes = peakResidentKilobytes();

    double iterations = static_cast<double>(state.iterations());
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * kImageSize);
    state.counters["image_MiB"] = kImageSize / kMiB;
    state.counters["peak_rise_MiB"] = (peakKilobytes - baselineKilobytes) / 1024.0;
    state.counters["peak_rise_over_image_MiB"] =
        (peakKilobytes - baselineKilobytes) / 1024.0 - kImageSize / kMiB;
    state.counters["cpu_ms_per_MiB"] = cpu * 1000.0 / iterations / (kImageSize / kMiB);
    state.counters["virtual_s"] = virtualSeconds;
    state.counters["reboot_plus_prescribed_s"] = prescribedSeconds(kRebootSeconds);
    state.counters["virtual_over_prescribed"] = virtualSeconds / prescribedSeconds(kRebootSeconds);
    if (failures != 0) state.SkipWithError("an update failed");
    if (drive->identity().revision != kNewLevel)
        state.SkipWithError("the drive did not come back at the new level");

    jorvFini();
    fs::current_path(previous);
    std::error_code ignored;
    fs::remove_all(work, ignored);
}

BENCHMARK(BM_UpdateSixteenMiBImage)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

int main(int argc, char** argv) {
    zekbench::CheckingReporter reporter;
    if (!zekbench::runBenchmarks(argc, argv, reporter)) return 1;
    return reporter.exitCode();
}
