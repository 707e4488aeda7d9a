// The text report of the element status benchmark's library against a golden copy: every
// byte of the report is held.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>

#include "bench/ElementStatusLibrary.h"
#include "changer/ChangerElementStatusData.h"

namespace {

// The golden file's name carries the same count, so a change here needs a matching golden copy.
constexpr std::uint32_t kGoldenElements = 1000;
const char* const kGoldenFile = ZEK_TEST_DATA_DIR "/element-status-report-1000.txt";

// Binary mode keeps the line ends as stored. A file that cannot be opened gives an empty string,
// on which the test stops before comparing.
std::string fileText(const char* name) {
    std::ifstream in(name, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::string reportOf(std::vector<std::uint8_t>& data, const std::string& filter) {
    ChangerElementStatusData report(data.data(), std::uint32_t(data.size()), true);
    report.decodeData();
    return report.toString(filter);
}

TEST(ElementStatusGolden, BenchmarkLibraryReportIsByteIdentical) {
    std::vector<std::uint8_t> data = zekbench::libraryStatus(kGoldenElements);
    std::string golden = fileText(kGoldenFile);
    ASSERT_FALSE(golden.empty()) << kGoldenFile;
    std::string text = reportOf(data, "");
    // The sizes must agree first: std::mismatch with three iterators walks the golden copy as far
    // as the text reaches and would read past the end of a shorter one.
    ASSERT_EQ(text.size(), golden.size());
    EXPECT_TRUE(text == golden) << "first difference at byte "
                                << std::mismatch(text.begin(), text.end(), golden.begin()).first -
                                       text.begin();
}

}  // namespace
