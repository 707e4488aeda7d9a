// The reading steps that Config.txt and Devlist.txt share: the file is cut into lines, each line
// cleaned of surrounding blanks and runs of blanks, comments logged, and every other line handed
// to the reader as an entry or a line of invalid format.
#pragma once

#include <functional>
#include <string>

namespace zek {

// Status of a configuration reader.
enum ConfigReaderStatus : int {
    CONFIG_READ = 0,
    CONFIG_OPEN_FAILED = 1,
    CONFIG_NO_ENTRY = 2,
    CONFIG_NOT_READ = 3,
};

// Lines longer than this are no entry of any kind; they are logged as invalid.
constexpr std::size_t kMaxConfigLineLength = 1024;

struct ConfigLineHandlers {
    // A line that passes the file's entry pattern.
    std::function<void(const std::string& line)> entry;
    // A readable line that is neither comment nor entry, before it is logged as invalid.
    std::function<void(const std::string& line)> invalidFormat;
};

// Reads the file named `fileName` and hands each line on; false (and the open failure logged)
// when the file cannot be opened or read. A UTF-8 byte-order mark at the start of the file and a
// carriage return before a line feed are dropped, a tab counts as a blank, and a line with a
// control character or longer than kMaxConfigLineLength is logged as invalid without being handed
// on.
bool readConfigLines(const char* fileName, const char* entryPattern,
                     const ConfigLineHandlers& handlers);

// `text` trimmed of blanks, carriage returns, line feeds and tabs.
std::string trimmedField(std::string text);

}  // namespace zek
