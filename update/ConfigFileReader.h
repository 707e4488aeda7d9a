// The reading steps that Config.txt and Devlist.txt share: the file is cut into lines, each line
// cleaned of surrounding blanks and runs of blanks, comments logged, and every other line handed
// to the reader as an entry or a line of invalid format.
#pragma once

#include <cstddef>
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

// Why a line was not taken, or an empty text when it was.
using ConfigLineRefusal = std::string;

// The reason both readers give for a later line with a product key they already hold.
constexpr const char* kKeyAlreadyConfigured = "its product key is already configured";

struct ConfigLineHandlers {
    // A line that passes the file's entry pattern.
    std::function<ConfigLineRefusal(const std::string& line)> entry;
    // A line without control characters that is neither comment nor entry, before it is logged
    // as invalid (Devlist.txt takes its switch lines here).
    std::function<ConfigLineRefusal(const std::string& line)> invalidFormat;
};

// Reads the file named `fileName` and hands each line on; false (and the open failure logged)
// when the file cannot be opened or read. A UTF-8 byte-order mark at the start of the file and a
// carriage return before a line feed are dropped, the byte 1Ah ends the file, a tab counts as a
// blank, and a line with a control character is logged as invalid without being handed on. Every
// line not taken is logged with its file, its line number and the handler's reason.
bool readConfigLines(const char* fileName, const char* entryPattern,
                     const ConfigLineHandlers& handlers);

// `text` trimmed of blanks, carriage returns, line feeds and tabs.
std::string trimmedField(std::string text);

}  // namespace zek
