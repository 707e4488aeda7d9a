// Decodes the element status of libraries of 1,000, 10,000 and 50,000 elements (data built in
// memory) and prints the decoded report as text, against two references written for this
// benchmark alone: a minimal decoder that reads each descriptor into a plain struct, and a
// minimal printer that writes the same text from those structs with snprintf into one string.
// Prints the cost per element, the ratios to the references and how the cost per element
// drifts from the smallest library to the largest.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "bench/ElementStatusLibrary.h"
#include "changer/ChangerElementStatusData.h"
#include "core/Bytes.h"
#include "core/Logger.h"

namespace {

const std::int64_t kSizes[] = {1000, 10000, 50000};

// ---------------------------------------------------------------- the references

struct PlainDescriptor {
    std::uint8_t type;
    std::uint16_t address;
    std::uint8_t flags;  // byte 2
    std::uint8_t asc;
    std::uint8_t ascq;
    std::uint8_t driveFlags;  // byte 6
    std::uint8_t busAddress;
    std::uint8_t sourceFlags;  // byte 9
    std::uint16_t source;
    std::uint8_t volumeTagLength;
    char volumeTag[36];
    std::uint8_t identifierLength;
    unsigned char identifier[64];
};

// Every page, every descriptor that lies whole inside the data; tags and identifiers as the
// page header says.
std::vector<PlainDescriptor> minimalDecode(const std::vector<std::uint8_t>& data) {
    std::vector<PlainDescriptor> out;
    std::size_t size = data.size();
    std::size_t cursor = 8;
    for (int page = 0; page < 4 && cursor + 8 <= size; ++page) {
        const std::uint8_t* header = &data[cursor];
        bool tagged = (header[1] & 0x80) != 0;
        std::uint32_t length = zek::getBe16(header + 2);
        std::size_t end = std::min(size, cursor + 8 + zek::getBe24(header + 5));
        std::size_t identifierAt = tagged ? 48 : 12;
        if (length != 0) out.reserve(out.size() + (end - cursor - 8) / length);
        for (std::size_t at = cursor + 8; length != 0 && at + length <= end; at += length) {
            const std::uint8_t* d = &data[at];
            PlainDescriptor plain;
            plain.type = header[0];
            plain.address = zek::getBe16(d);
            plain.flags = d[2];
            plain.asc = d[4];
            plain.ascq = d[5];
            plain.driveFlags = d[6];
            plain.busAddress = d[7];
            plain.sourceFlags = d[9];
            plain.source = zek::getBe16(d + 10);
            plain.volumeTagLength = 0;
            if (tagged && length >= 48) {
                const void* zero = std::memchr(d + 12, 0, 36);
                plain.volumeTagLength = std::uint8_t(
                    zero != nullptr ? static_cast<const std::uint8_t*>(zero) - (d + 12) : 36);
                std::memcpy(plain.volumeTag, d + 12, plain.volumeTagLength);
            }
            plain.identifierLength = 0;
            if (length >= identifierAt + 4) {
                std::size_t left = length - identifierAt - 4;
                plain.identifierLength =
                    std::uint8_t(std::min<std::size_t>({d[identifierAt + 3], 64, left}));
                std::memcpy(plain.identifier, d + identifierAt + 4, plain.identifierLength);
            }
            out.push_back(plain);
        }
        cursor = end;
    }
    return out;
}

const char* yesNo(bool flag) {
    return flag ? "Yes" : "No";
}

// The source lines of a descriptor into `out`.
void sourceLines(const PlainDescriptor& d, char* out, std::size_t size) {
    if ((d.sourceFlags & 0x80) != 0) {
        std::snprintf(out, size,
                      "\n Source Element Address Valid .. Yes\n Source Element Address ........ %u",
                      unsigned(d.source));
        return;
    }
    std::snprintf(out, size,
                  "\n Source Element Address ........ N/A\n Location (Fra/Col/Row/Acc)..... "
                  "%u/%u/%u/%c (RX7100/8100 only)",
                  unsigned(d.source >> 11), unsigned((d.source >> 8) & 7),
                  unsigned((d.source >> 4) & 15), (d.source & 1) != 0 ? 'B' : 'A');
}

// The text of one descriptor of the benchmark's library (its stations connect no other
// changer), printed into a block and appended to `text`.
void printDescriptor(const PlainDescriptor& d, std::string& text) {
    char block[1024];
    char source[160];
    sourceLines(d, source, sizeof source);
    int tagLength = d.volumeTagLength;
    while (tagLength > 0 && d.volumeTag[tagLength - 1] == ' ') --tagLength;
    const char* tag = tagLength != 0 ? d.volumeTag : " ";
    if (tagLength == 0) tagLength = 1;
    const char* state = (d.flags & 0x04) != 0 ? "Abnormal" : "Normal";
    bool full = (d.flags & 0x01) != 0, access = (d.flags & 0x08) != 0;
    const char* inverted = yesNo((d.sourceFlags & 0x40) != 0);
    char* at = block;
    std::size_t left = sizeof block;
    int n = 0;
    switch (d.type) {
        case 1:
            n = std::snprintf(at, left,
                              "\n\nRobot Address %u\n Robot State ................... %s"
                              "\n ASC/ASCQ ...................... %02X%02X"
                              "\n Media Present ................. %s%s"
                              "\n Media Inverted ................ %s"
                              "\n Volume Tag .................... %.*s",
                              unsigned(d.address), state, d.asc, d.ascq, yesNo(full), source,
                              inverted, tagLength, tag);
            break;
        case 2: {
            const void* zero = std::memchr(d.identifier, 0, d.identifierLength);
            int location =
                int(zero != nullptr ? static_cast<const unsigned char*>(zero) - d.identifier
                                    : d.identifierLength);
            n = std::snprintf(at, left,
                              "\n\nSlot Address ................... %u"
                              "\n Slot State .................... %s"
                              "\n ASC/ASCQ ...................... %02X%02X"
                              "\n Media Present ................. %s"
                              "\n Robot Access Allowed .......... %s%s"
                              "\n Media Inverted ................ %s"
                              "\n Volume Tag .................... %.*s"
                              "\n Cartridge Location............. %.*s",
                              unsigned(d.address), state, d.asc, d.ascq, yesNo(full), yesNo(access),
                              source, inverted, tagLength, tag, location,
                              reinterpret_cast<const char*>(d.identifier));
            break;
        }
        case 3:
            n = std::snprintf(
                at, left,
                "\n\nImport/Export Station Address %u\n Import/Export State ........... %s"
                "\n ASC/ASCQ ...................... %02X%02X"
                "\n Media Present ................. %s%s%s"
                "\n Import Enabled ................ %s"
                "\n Export Enabled ................ %s"
                "\n Robot Access Allowed .......... %s%s"
                "\n Media Inverted ................ %s"
                "\n Volume Tag .................... %.*s",
                unsigned(d.address), state, d.asc, d.ascq, yesNo(full),
                full ? "\n Media Placed by Operator ...... " : "",
                full ? yesNo((d.flags & 0x02) != 0) : "", yesNo((d.flags & 0x20) != 0),
                yesNo((d.flags & 0x10) != 0), yesNo(access), source, inverted, tagLength, tag);
            break;
        case 4: {
            const char* note = "";
            if (d.ascq == 0 && d.asc == 0x81) note = " (Drive Present)";
            if (d.ascq == 0 && d.asc == 0x82) note = " (Drive Not Present)";
            char bus[8] = "N/A", lun[8] = "N/A";
            if ((d.driveFlags & 0x20) != 0)
                std::snprintf(bus, sizeof bus, "%u", unsigned(d.busAddress));
            if ((d.driveFlags & 0x10) != 0)
                std::snprintf(lun, sizeof lun, "%u", unsigned(d.driveFlags & 7));
            n = std::snprintf(at, left,
                              "\n\nDrive Address %u\n Drive State ................... %s"
                              "\n ASC/ASCQ ...................... %02X%02X%s"
                              "\n Media Present ................. %s"
                              "\n Robot Access Allowed .......... %s%s"
                              "\n Media Inverted ................ %s"
                              "\n Same Bus as Medium Changer .... %s"
                              "\n SCSI Bus Address .............. %s"
                              "\n Logical Unit Number ........... %s"
                              "\n Volume Tag .................... %.*s",
                              unsigned(d.address), state, d.asc, d.ascq, note, yesNo(full),
                              yesNo(access), source, inverted,
                              (d.driveFlags & 0x80) != 0 ? "No" : "Yes", bus, lun, tagLength, tag);
            break;
        }
    }
    text.append(block, std::size_t(std::clamp(n, 0, int(sizeof block) - 1)));
}

std::string minimalPrint(const std::vector<PlainDescriptor>& descriptors) {
    std::string text;
    for (const PlainDescriptor& d : descriptors) printDescriptor(d, text);
    return text;
}

// ---------------------------------------------------------------- the benchmarks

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

void MinimalDecoder(benchmark::State& state) {
    std::vector<std::uint8_t> data = zekbench::libraryStatus(std::uint32_t(state.range(0)));
    std::size_t decoded = 0;
    for (auto _ : state) {
        std::vector<PlainDescriptor> descriptors = minimalDecode(data);
        decoded = descriptors.size();
        benchmark::DoNotOptimize(descriptors.data());
    }
    if (decoded != std::size_t(state.range(0))) state.SkipWithError("not every element decoded");
}

// The text of a report decoded once, before the loop.
void Report(benchmark::State& state) {
    logger->setLogLevel(LOG_LEVEL_OFF);
    std::vector<std::uint8_t> data = zekbench::libraryStatus(std::uint32_t(state.range(0)));
    ChangerElementStatusData report(data.data(), std::uint32_t(data.size()), true);
    report.decodeData();
    std::string text;
    for (auto _ : state) {
        text = report.toString("");
        benchmark::DoNotOptimize(text.data());
    }
    if (text != minimalPrint(minimalDecode(data)))
        state.SkipWithError("the minimal printer's text differs from the report");
}

void MinimalPrinter(benchmark::State& state) {
    std::vector<std::uint8_t> data = zekbench::libraryStatus(std::uint32_t(state.range(0)));
    std::vector<PlainDescriptor> descriptors = minimalDecode(data);
    std::size_t textLength = 0;
    for (auto _ : state) {
        std::string text = minimalPrint(descriptors);
        textLength = text.size();
        benchmark::DoNotOptimize(text.data());
    }
    if (textLength == 0) state.SkipWithError("no text");
}

BENCHMARK(Decode)->Arg(kSizes[0])->Arg(kSizes[1])->Arg(kSizes[2])->Unit(benchmark::kMicrosecond);
BENCHMARK(MinimalDecoder)
    ->Arg(kSizes[0])
    ->Arg(kSizes[1])
    ->Arg(kSizes[2])
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(Report)->Arg(kSizes[0])->Arg(kSizes[1])->Arg(kSizes[2])->Unit(benchmark::kMicrosecond);
BENCHMARK(MinimalPrinter)
    ->Arg(kSizes[0])
    ->Arg(kSizes[1])
    ->Arg(kSizes[2])
    ->Unit(benchmark::kMicrosecond);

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
    // Nanoseconds per element of a benchmark at a size, 0 when it did not run.
    double perElement(const char* name, std::int64_t size) const {
        auto found = nanoseconds.find(name + ("/" + std::to_string(size)));
        return found == nanoseconds.end() ? 0.0 : found->second / double(size);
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
        double decoded = reporter.perElement("Decode", size);
        double minimalDecoded = reporter.perElement("MinimalDecoder", size);
        double reported = reporter.perElement("Report", size);
        double minimalPrinted = reporter.perElement("MinimalPrinter", size);
        if (decoded <= 0 || minimalDecoded <= 0 || reported <= 0 || minimalPrinted <= 0) continue;
        std::printf(
            "%6lld elements: decode %.1f ns/element, minimal decoder %.1f ns/element, report %.1f "
            "ns/element, minimal printer %.1f ns/element\n",
            static_cast<long long>(size), decoded, minimalDecoded, reported, minimalPrinted);
        std::printf("decode / minimal decoder: %.2f\n", decoded / minimalDecoded);
        std::printf("report / minimal printer: %.2f\n", reported / minimalPrinted);
    }
    std::int64_t smallest = kSizes[0], largest = kSizes[std::size(kSizes) - 1];
    for (const char* name : {"Decode", "Report"}) {
        double first = reporter.perElement(name, smallest),
               last = reporter.perElement(name, largest);
        if (first > 0 && last > 0)
            std::printf("%s per element, %lld / %lld elements: %.2f\n", name,
                        static_cast<long long>(largest), static_cast<long long>(smallest),
                        last / first);
    }
    return 0;
}
