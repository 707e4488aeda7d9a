// Decodes the element status of libraries of 1,000, 10,000 and 50,000 elements (data built in
// memory) and prints the decoded report as text, against two references written for this
// benchmark alone: a minimal decoder that reads each descriptor into a plain struct, and the
// plainest printer of the same text from those structs, which appends each piece into one
// reserved string without formatted output. Each checks its text byte for byte against the
// library's. Prints the cost per element, the ratios to the references and how the cost per
// element drifts from the smallest library to the largest.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "bench/CheckingReporter.h"
#include "bench/ElementStatusLibrary.h"
#include "changer/ChangerElementStatusData.h"
#include "core/Bytes.h"
#include "core/Logger.h"

namespace {

// Ascending order matters: main takes the first entry as the smallest library and the last as the
// largest when it prints the drift. The registrations below pick the entries by index, so a fourth
// size needs its own Arg in each of them or its lookups give 0.
const std::int64_t kSizes[] = {1000, 10000, 50000};

// ---------------------------------------------------------------- the references

struct PlainDescriptor {
    // Copied from byte 0 of the page header, not from the descriptor; PlainPrinter chooses the
    // layout of the text by it.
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
    // Not terminated: only the first volumeTagLength bytes are written, the rest stay
    // uninitialised. The same holds for identifier and identifierLength, so readers must stay
    // within the lengths.
    char volumeTag[36];
    std::uint8_t identifierLength;
    unsigned char identifier[64];
};

// Every page, every descriptor that lies whole inside the data; tags and identifiers as the
// page header says.
std::vector<PlainDescriptor> minimalDecode(const std::vector<std::uint8_t>& data) {
    std::vector<PlainDescriptor> out;
    std::size_t size = data.size();
    // The first page header follows the 8-byte header of the whole status data.
    std::size_t cursor = 8;
    // libraryStatus writes four pages, one per element type. The second condition makes sure a
    // whole page header can be read.
    for (int page = 0; page < 4 && cursor + 8 <= size; ++page) {
        const std::uint8_t* header = &data[cursor];
        bool tagged = (header[1] & 0x80) != 0;
        std::uint32_t length = zek::getBe16(header + 2);
        // The page's byte count is cut off at the end of the data. For the robot page, at offset 8
        // with one 84-byte descriptor, this gives 8 + 8 + 84 = 100, where the next header starts.
        std::size_t end = std::min(size, cursor + 8 + zek::getBe24(header + 5));
        // Descriptors with a tag hold it in bytes 12 to 47, which moves the identifier's 4-byte
        // header from 12 to 48.
        std::size_t identifierAt = tagged ? 48 : 12;
        // A descriptor length of 0 would divide by zero here and keep the loop below from
        // advancing, so both test for it. The subtraction cannot wrap, because the page header is
        // known to lie inside the data and end is never before its last byte.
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
            // The tag field ends at byte 48, so a shorter descriptor is left with an empty tag
            // instead of reading into the next one.
            if (tagged && length >= 48) {
                const void* zero = std::memchr(d + 12, 0, 36);
                // The tag ends at its first zero byte or fills all 36 bytes. TAG00001 in the
                // library's data gives 8.
                plain.volumeTagLength = std::uint8_t(
                    zero != nullptr ? static_cast<const std::uint8_t*>(zero) - (d + 12) : 36);
                std::memcpy(plain.volumeTag, d + 12, plain.volumeTagLength);
            }
            plain.identifierLength = 0;
            if (length >= identifierAt + 4) {
                std::size_t left = length - identifierAt - 4;
                // The smallest of three bounds: the length the descriptor states, the 64 bytes of
                // the array and what is left of the descriptor. A drive of the library states 30
                // and has 84 - 48 - 4 = 32 left, so 30 are copied.
                plain.identifierLength =
                    std::uint8_t(std::min<std::size_t>({d[identifierAt + 3], 64, left}));
                std::memcpy(plain.identifier, d + identifierAt + 4, plain.identifierLength);
            }
            out.push_back(plain);
        }
        // The next header is found from the page's byte count, not from where the loop stopped, so
        // leftover bytes too short for a descriptor are passed over.
        cursor = end;
    }
    return out;
}

// Room for the text of any descriptor of the benchmark's library, so that the printer's one
// string is reserved once.
constexpr std::size_t kReservedPerDescriptor = 512;

// The report's text from the plain structs, appended piece by piece into one reserved string:
// no formatted output, no string but the result. The benchmark's stations connect no other
// changer, so it prints no connected changer lines.
class PlainPrinter {
  public:
    std::string print(const std::vector<PlainDescriptor>& descriptors) {
        text_.clear();
        text_.reserve(descriptors.size() * kReservedPerDescriptor);
        for (const PlainDescriptor& d : descriptors) descriptor(d);
        // A member is not moved by a plain return, which would copy the whole text. The buffer
        // leaves with the result, so the next call has to reserve again, and that allocation is
        // part of what PlainPrint times.
        return std::move(text_);
    }

  private:
    void add(std::string_view piece) { text_.append(piece.data(), piece.size()); }
    void yesNo(bool flag) { add(flag ? "Yes" : "No"); }

    void decimal(unsigned value) {
        // Ten digits hold the largest 32-bit value, 4294967295.
        char digits[10];
        char* start = digits + sizeof digits;
        // Digits come out lowest first and are therefore written from the end of the buffer: 16
        // stores 6, then 1 before it. The test stands at the end so that 0 still prints one digit.
        do {
            *--start = char('0' + value % 10);
            value /= 10;
        } while (value != 0);
        text_.append(start, std::size_t(digits + sizeof digits - start));
    }

    void hexByte(std::uint8_t value) {
        static const char kHex[] = "0123456789ABCDEF";
        text_ += kHex[value >> 4];
        text_ += kHex[value & 0x0F];
    }

    // The labels carry their own line breaks, since the text before them ends without one. Only a
    // drive passes a note other than the empty one.
    void head(const PlainDescriptor& d, std::string_view address, std::string_view state,
              std::string_view ascNote) {
        add(address);
        decimal(d.address);
        add(state);
        add((d.flags & 0x04) != 0 ? "Abnormal" : "Normal");
        add("\n ASC/ASCQ ...................... ");
        hexByte(d.asc);
        hexByte(d.ascq);
        add(ascNote);
        add("\n Media Present ................. ");
        yesNo((d.flags & 0x01) != 0);
    }

    void source(const PlainDescriptor& d) {
        if ((d.sourceFlags & 0x80) != 0) {
            add("\n Source Element Address Valid .. Yes\n Source Element Address ........ ");
            decimal(d.source);
            return;
        }
        add("\n Source Element Address ........ N/A\n Location (Fra/Col/Row/Acc)..... ");
        // Without the valid bit the same 16 bits are unpacked as a location: 0x0A35 prints
        // 1/2/3/B, from the top 5 bits, the next 3, the next 4 and bit 0. Bits 1 to 3 are not
        // printed. The library's even-numbered descriptors hold 0 here and print 0/0/0/A.
        decimal(d.source >> 11);
        text_ += '/';
        decimal((d.source >> 8) & 7);
        text_ += '/';
        decimal((d.source >> 4) & 15);
        add((d.source & 1) != 0 ? "/B" : "/A");
        add(" (RX7100/8100 only)");
    }

    void robotAccess(const PlainDescriptor& d) {
        add("\n Robot Access Allowed .......... ");
        yesNo((d.flags & 0x08) != 0);
    }

    void sourceAndInversion(const PlainDescriptor& d) {
        source(d);
        add("\n Media Inverted ................ ");
        yesNo((d.sourceFlags & 0x40) != 0);
    }

    // Without its trailing blanks; " " when none is left.
    void volumeTag(const PlainDescriptor& d) {
        add("\n Volume Tag .................... ");
        std::size_t length = d.volumeTagLength;
        while (length > 0 && d.volumeTag[length - 1] == ' ') --length;
        add(length != 0 ? std::string_view(d.volumeTag, length) : std::string_view(" "));
    }

    // The last lines of every descriptor but a drive's.
    void tail(const PlainDescriptor& d) {
        sourceAndInversion(d);
        volumeTag(d);
    }

    void numberOrNone(bool valid, unsigned value) {
        if (valid)
            decimal(value);
        else
            add("N/A");
    }

    void descriptor(const PlainDescriptor& d) {
        // A type other than 1 to 4 prints nothing. The order of the calls in each case is the
        // order of the lines in the library's report, so swapping two of them fails the byte
        // comparison.
        switch (d.type) {
            case 1:
                head(d, "\n\nRobot Address ", "\n Robot State ................... ", "");
                tail(d);
                break;
            case 2: {
                head(d, "\n\nSlot Address ................... ",
                     "\n Slot State .................... ", "");
                robotAccess(d);
                tail(d);
                add("\n Cartridge Location............. ");
                // The text stops at the first zero byte or at the identifier's length. The
                // library's slots state length 0, so nothing follows the label.
                const void* zero = std::memchr(d.identifier, 0, d.identifierLength);
                std::size_t length =
                    zero != nullptr
                        ? std::size_t(static_cast<const unsigned char*>(zero) - d.identifier)
                        : d.identifierLength;
                add(std::string_view(reinterpret_cast<const char*>(d.identifier), length));
                break;
            }
            case 3:
                head(d, "\n\nImport/Export Station Address ", "\n Import/Export State ........... ",
                     "");
                // This line appears only for a station that holds media.
                if ((d.flags & 0x01) != 0) {
                    add("\n Media Placed by Operator ...... ");
                    yesNo((d.flags & 0x02) != 0);
                }
                add("\n Import Enabled ................ ");
                yesNo((d.flags & 0x20) != 0);
                add("\n Export Enabled ................ ");
                yesNo((d.flags & 0x10) != 0);
                robotAccess(d);
                tail(d);
                break;
            case 4:
                drive(d);
                break;
        }
    }

    void drive(const PlainDescriptor& d) {
        std::string_view note;
        // The note needs a zero second code byte as well as the matching first one. The library's
        // drives have both at 0 and print no note.
        if (d.ascq == 0 && d.asc == 0x81) note = " (Drive Present)";
        if (d.ascq == 0 && d.asc == 0x82) note = " (Drive Not Present)";
        head(d, "\n\nDrive Address ", "\n Drive State ................... ", note);
        robotAccess(d);
        sourceAndInversion(d);
        add("\n Same Bus as Medium Changer .... ");
        // Inverted against the other flags: a set bit prints No.
        yesNo((d.driveFlags & 0x80) == 0);
        add("\n SCSI Bus Address .............. ");
        numberOrNone((d.driveFlags & 0x20) != 0, d.busAddress);
        add("\n Logical Unit Number ........... ");
        // The low three bits of the same byte hold the number, which counts only when bit 0x10 is
        // set.
        numberOrNone((d.driveFlags & 0x10) != 0, d.driveFlags & 7u);
        // A drive prints its tag after the bus lines, which is why it cannot use tail. Its
        // identifier is decoded but not printed.
        volumeTag(d);
    }

    std::string text_;
};

// The text the plain printer writes for the library's data, which the library's report must
// equal byte for byte.
std::string plainText(const std::vector<std::uint8_t>& data) {
    return PlainPrinter().print(minimalDecode(data));
}

std::string reportText(std::vector<std::uint8_t>& data) {
    ChangerElementStatusData report(data.data(), std::uint32_t(data.size()), true);
    // The text is built from decoded pages, so decoding has to come before toString.
    report.decodeData();
    return report.toString("");
}

// ---------------------------------------------------------------- the benchmarks

void Decode(benchmark::State& state) {
    logger->setLogLevel(LOG_LEVEL_OFF);
    std::vector<std::uint8_t> data = zekbench::libraryStatus(std::uint32_t(state.range(0)));
    for (auto _ : state) {
        // Building and destroying the report object is timed along with the decoding, just as
        // MinimalDecoder builds and frees its vector in each iteration.
        ChangerElementStatusData report(data.data(), std::uint32_t(data.size()), true);
        report.decodeData();
        benchmark::DoNotOptimize(report.getNumberElementStatusPages());
    }
    // Runs after the loop and so outside the measured time. It decodes the data afresh, since the
    // loop's reports are gone by now.
    if (reportText(data) != plainText(data))
        state.SkipWithError("the decoded report's text differs from the plain printer's");
}

void MinimalDecoder(benchmark::State& state) {
    std::vector<std::uint8_t> data = zekbench::libraryStatus(std::uint32_t(state.range(0)));
    std::size_t decoded = 0;
    for (auto _ : state) {
        std::vector<PlainDescriptor> descriptors = minimalDecode(data);
        decoded = descriptors.size();
        benchmark::DoNotOptimize(descriptors.data());
    }
    // Only the count is checked here, for 1,000 elements 1 + 16 + 10 + 973. The decoded fields are
    // checked through the text comparisons of the other benchmarks.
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
    // Compares the text of the last iteration.
    if (text != plainText(data))
        state.SkipWithError("the report's text differs from the plain printer's");
}

// The same text from structs decoded once, before the loop.
void PlainPrint(benchmark::State& state) {
    std::vector<std::uint8_t> data = zekbench::libraryStatus(std::uint32_t(state.range(0)));
    std::vector<PlainDescriptor> descriptors = minimalDecode(data);
    PlainPrinter printer;
    std::string text;
    for (auto _ : state) {
        // The printer outlives the loop but gives its string away each time, so every iteration
        // reserves a new one.
        text = printer.print(descriptors);
        benchmark::DoNotOptimize(text.data());
    }
    if (text != reportText(data))
        state.SkipWithError("the plain printer's text differs from the report");
}

// The function name and the argument form the run's name, such as Decode/1000, by which perElement
// finds it. An option that adds to that name, such as MinTime, would make the lookup give 0 and
// the ratios vanish without an error.
BENCHMARK(Decode)->Arg(kSizes[0])->Arg(kSizes[1])->Arg(kSizes[2])->Unit(benchmark::kMicrosecond);
BENCHMARK(MinimalDecoder)
    ->Arg(kSizes[0])
    ->Arg(kSizes[1])
    ->Arg(kSizes[2])
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(Report)->Arg(kSizes[0])->Arg(kSizes[1])->Arg(kSizes[2])->Unit(benchmark::kMicrosecond);
BENCHMARK(PlainPrint)
    ->Arg(kSizes[0])
    ->Arg(kSizes[1])
    ->Arg(kSizes[2])
    ->Unit(benchmark::kMicrosecond);

// Nanoseconds per element of a benchmark at a size, 0 when it failed or did not run.
double perElement(const zekbench::CheckingReporter& reporter, const char* name, std::int64_t size) {
    // The inner parentheses build a std::string first, as two character pointers cannot be added.
    // A run of 84,000 ns at size 1000 gives 84.
    return reporter.nanoseconds(name + ("/" + std::to_string(size))) / double(size);
}

}  // namespace

int main(int argc, char** argv) {
    zekbench::CheckingReporter reporter;
    if (!zekbench::runBenchmarks(argc, argv, reporter)) return 1;
    for (std::int64_t size : kSizes) {
        double decoded = perElement(reporter, "Decode", size);
        double minimalDecoded = perElement(reporter, "MinimalDecoder", size);
        double reported = perElement(reporter, "Report", size);
        double plainPrinted = perElement(reporter, "PlainPrint", size);
        // The ratios of a size need all four results, which also keeps zero out of the divisions.
        // With a filter that runs Report alone, no size prints here, yet Report's drift below
        // still does.
        if (decoded <= 0 || minimalDecoded <= 0 || reported <= 0 || plainPrinted <= 0) continue;
        std::printf(
            "%6lld elements: decode %.1f ns/element, minimal decoder %.1f ns/element, report %.1f "
            "ns/element, plain printer %.1f ns/element\n",
            static_cast<long long>(size), decoded, minimalDecoded, reported, plainPrinted);
        std::printf("decode / minimal decoder: %.2f\n", decoded / minimalDecoded);
        std::printf("report / plain printer: %.2f\n", reported / plainPrinted);
    }
    std::int64_t smallest = kSizes[0], largest = kSizes[std::size(kSizes) - 1];
    for (const char* name : {"Decode", "Report"}) {
        // Near 1.00 the cost grows in step with the number of elements; 80 ns at the smallest size
        // and 100 ns at the largest print 1.25.
        double first = perElement(reporter, name, smallest),
               last = perElement(reporter, name, largest);
        if (first > 0 && last > 0)
            std::printf("%s per element, %lld / %lld elements: %.2f\n", name,
                        static_cast<long long>(largest), static_cast<long long>(smallest),
                        last / first);
    }
    // Asked last, so a failed self-check gives exit code 1 even when other ratios were printed.
    return reporter.exitCode();
}
