// The README's tables of result codes and of the host's own exit codes, read back against what
// the host prints after a call and in --help, so that neither can change without the other.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "HostRun.h"
#include "host/ResultCodes.h"

namespace {

using Row = std::vector<std::string>;

std::string withoutBackticks(std::string text) {
    text.erase(std::remove(text.begin(), text.end(), '`'), text.end());
    return text;
}

// The cells of a table row "| a | b |", trimmed and without code marks.
Row cells(const std::string& line) {
    Row row;
    std::istringstream stream(line.substr(1));
    for (std::string cell; std::getline(stream, cell, '|');) {
        const std::size_t first = cell.find_first_not_of(' ');
        const std::size_t last = cell.find_last_not_of(' ');
        row.push_back(first == std::string::npos
                          ? ""
                          : withoutBackticks(cell.substr(first, last - first + 1)));
    }
    return row;
}

// The rows under the README table whose header line is `header`.
std::vector<Row> readmeTable(const std::string& header) {
    std::ifstream readme(std::string(ZEK_EXAMPLES_DIR) + "/../README.md");
    std::vector<Row> rows;
    bool inTable = false;
    for (std::string line; std::getline(readme, line);) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line == header) {
            inTable = true;
            std::getline(readme, line);  // the separator row
        } else if (inTable && line.rfind("| ", 0) == 0) {
            rows.push_back(cells(line));
        } else if (inTable) {
            break;
        }
    }
    return rows;
}

TEST(ReadmeCodes, EveryCodeMeansInTheReadmeWhatTheHostSays) {
    const std::string help = hosttest::runHost({"--help"}).out;
    const struct {
        const char* header;
        bool named;  // the library's codes have a name column
        std::string (*describe)(int code);
        bool (*known)(int code);
    } tables[] = {
        {"| Code | Name | The host says | When |", true, jorvhost::describeResult,
         [](int code) {
             return jorvhost::describeResult(code).find("(not a result code") == std::string::npos;
         }},
        {"| Exit code | The host says | When |", false, jorvhost::describeHostExit,
         [](int code) { return !jorvhost::describeHostExit(code).empty(); }},
    };
    for (const auto& table : tables) {
        SCOPED_TRACE(table.header);
        const std::vector<Row> rows = readmeTable(table.header);
        std::set<int> listed;
        for (const Row& row : rows) {
            SCOPED_TRACE(row.empty() ? "" : row[0]);
            ASSERT_EQ(row.size(), table.named ? 4u : 3u);
            const int code = std::stoi(row[0]);
            listed.insert(code);
            const std::string said =
                row[0] + (table.named ? " " + row[1] + ": " + row[2] : ": " + row[1]);
            EXPECT_EQ(table.describe(code), said);
            EXPECT_NE(help.find("\n  " + said + "\n"), std::string::npos) << help;
        }
        // The README lists every code the host knows.
        std::set<int> known;
        for (int code = -1; code < 256; ++code)
            if (table.known(code)) known.insert(code);
        EXPECT_EQ(listed, known);
    }
}

}  // namespace
