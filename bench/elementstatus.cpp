// Decodes (and decodes and prints) the element status of libraries of 1,000, 10,000 and 50,000
// elements (data built in memory) against a bare walk over the same bytes that reads only each
// descriptor's address and flags, and prints the cost per element and the ratios to the walk.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "changer/ChangerElementStatusData.h"
#include "core/Bytes.h"
#include "core/Logger.h"

namespace {

constexpr std::uint32_t kDescriptorLength = 12 + 36 + 4 + 32;  // tags and a 32-byte identifier
const std::int64_t kSizes[] = {1000, 10000, 50000};

struct PagePlan {
    std::uint8_t type;
    std::uint16_t first;
    std::uint32_t count;
};

// A library of `elements` elements: 1 robot, 16 station slots, 1 drive per 100 elements, the
// rest storage slots; every other slot holds a tagged cartridge.
std::vector<std::uint8_t> libraryStatus(std::uint32_t elements) {
    std::uint32_t drives = elements / 100;
    PagePlan plan[] = {{1, 1, 1}, {3, 0x10, 16}, {4, 0x100, drives}, {2, 0x1000, elements - 17 - drives}};
    std::vector<std::uint8_t> data(8, 0);
    for (const PagePlan& page : plan) {
        std::size_t header = data.size();
        data.resize(header + 8, 0);
        data[header] = page.type;
        data[header + 1] = 0x80;
        zek::putBe16(&data[header + 2], kDescriptorLength);
        zek::putBe24(&data[header + 5], page.count * kDescriptorLength);
        for (std::uint32_t i = 0; i < page.count; ++i) {
            std::size_t at = data.size();
            data.resize(at + kDescriptorLength, 0);
            std::uint8_t* d = &data[at];
            zek::putBe16(d, page.first + i);
            d[2] = std::uint8_t(0x08 | (i % 2));
            if (i % 2 != 0) {
                std::snprintf(reinterpret_cast<char*>(d + 12), 33, "TAG%05u", unsigned(i));
                d[9] = 0x80;
                zek::putBe16(d + 10, 0x1000 + i);
            }
            if (page.type == 4) {
                d[48] = 0x02;
                d[49] = 0x01;
                d[51] = 30;
                std::snprintf(reinterpret_cast<char*>(d + 52), 32, "ZEK     ULTRIUM-TD8     %06u", unsigned(i % 1000000));
            }
        }
    }
    zek::putBe16(&data[0], 1);
    zek::putBe16(&data[2], elements);
    zek::putBe24(&data[5], std::uint32_t(data.size() - 8));
    return data;
}

void DecodeAndPrint(benchmark::State& state) {
    logger->setLogLevel(LOG_LEVEL_OFF);
    std::vector<std::uint8_t> data = libraryStatus(std::uint32_t(state.range(0)));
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
    std::vector<std::uint8_t> data = libraryStatus(std::uint32_t(state.range(0)));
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
    std::vector<std::uint8_t> data = libraryStatus(std::uint32_t(state.range(0)));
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

BENCHMARK(DecodeAndPrint)->Arg(kSizes[0])->Arg(kSizes[1])->Arg(kSizes[2])->Unit(benchmark::kMicrosecond);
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
                nanoseconds[run.benchmark_name()] = run.GetAdjustedRealTime() * 1000.0;  // reported in us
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
        double printed = find("DecodeAndPrint"), decoded = find("Decode"), walked = find("BareWalk");
        if (printed <= 0 || decoded <= 0 || walked <= 0) continue;
        double elements = double(size);
        std::printf("%6lld elements: decode and print %8.1f ns/element, decode %7.1f ns/element, bare walk %5.2f "
                    "ns/element; decode/walk %.0f, decode and print/walk %.0f\n",
                    static_cast<long long>(size), printed / elements, decoded / elements, walked / elements,
                    decoded / walked, printed / walked);
    }
    return 0;
}
