// Decodes (and decodes and prints) the element status of libraries of 1,000, 10,000 and 50,000
// elements (data built in memory) against a bare walk over the same bytes that reads only each
// descriptor's address and flags, and prints the cost per element and the ratios to the walk.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "bench/ElementStatusLibrary.h"
#include "changer/ChangerElementStatusData.h"
#include "core/Bytes.h"
#include "core/Logger.h"

namespace {

const std::int64_t kSizes[] = {1000, 10000, 50000};

void DecodeAndPrint(benchmark::State& state) {
    logger->setLogLevel(LOG_LEVEL_OFF);
    std::vector<std::uint8_t> data = zekbench::libraryStatus(std::uint32_t(state.range(0)));
    std::size_t textLength = 0;
    for (auto _ : state) {
        ChangerElementStatusData report(data.data(), std::uint32_t(data.size()), true);
        report.decodeData();
        std::string text = report.toString("");
        textLength = text.size();
        benchmark::DoNotOptimize(text.data());
    }
    if (textLength == 0) state.SkipWithError("no text");
}

void Decode(benchmark::State& state) {
    logger->setLogLevel(LOG_LEVEL_OFF);
    std::vector<std::uint8_t> data = zekbench::libraryStatus(std::uint32_t(state.range(0)));
    unsigned pages = 0;
    for (auto _ : state) {
        ChangerElementStatusData report(data.data(), std::uint32_t(data.size()), true);
        report.decodeData();
        pages = report.getNumberElementStatusPages();
        benchmark::DoNotOptimize(pages);
    }
    if (pages != 4) state.SkipWithError("not four pages");
}

void BareWalk(benchmark::State& state) {
    std::vector<std::uint8_t> data = zekbench::libraryStatus(std::uint32_t(state.range(0)));
    std::uint64_t seen = 0;
    for (auto _ : state) {
        std::uint64_t sum = 0;
        std::size_t cursor = 8;
        while (cursor + 8 <= data.size()) {
            std::uint32_t length = zek::getBe16(&data[cursor + 2]);
            std::size_t end = std::min(data.size(), cursor + 8 + zek::getBe24(&data[cursor + 5]));
            for (std::size_t d = cursor + 8; length != 0 && d + length <= end; d += length)
                sum += zek::getBe16(&data[d]) + (data[d + 2] & 0x0D);
            cursor = end;
        }
        seen = sum;
        benchmark::DoNotOptimize(sum);
    }
    if (seen == 0) state.SkipWithError("nothing walked");
}

BENCHMARK(DecodeAndPrint)
    ->Arg(kSizes[0])
    ->Arg(kSizes[1])
    ->Arg(kSizes[2])
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(Decode)->Arg(kSizes[0])->Arg(kSizes[1])->Arg(kSizes[2])->Unit(benchmark::kMicrosecond);
BENCHMARK(BareWalk)->Arg(kSizes[0])->Arg(kSizes[1])->Arg(kSizes[2])->Unit(benchmark::kMicrosecond);

// Shows the results as usual and keeps each run's time per iteration, in nanoseconds.
class PerElementReporter : public benchmark::ConsoleReporter {
  public:
    PerElementReporter() : ConsoleReporter(OO_Tabular) {}
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs)
            if (!run.error_occurred)
                nanoseconds[run.benchmark_name()] =
                    run.GetAdjustedRealTime() * 1000.0;  // reported in us
    }
    std::map<std::string, double> nanoseconds;
};

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    PerElementReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    for (std::int64_t size : kSizes) {
        std::string suffix = "/" + std::to_string(size);
        auto find = [&reporter, &suffix](const char* name) {
            auto found = reporter.nanoseconds.find(name + suffix);
            return found == reporter.nanoseconds.end() ? 0.0 : found->second;
        };
        double printed = find("DecodeAndPrint"), decoded = find("Decode"),
               walked = find("BareWalk");
        if (printed <= 0 || decoded <= 0 || walked <= 0) continue;
        double elements = double(size);
        std::printf(
            "%6lld elements: decode and print %8.1f ns/element, decode %7.1f ns/element, bare walk "
            "%5.2f "
            "ns/element; decode/walk %.0f, decode and print/walk %.0f\n",
            static_cast<long long>(size), printed / elements, decoded / elements, walked / elements,
            decoded / walked, printed / walked);
    }
    return 0;
}
