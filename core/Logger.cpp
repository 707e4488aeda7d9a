/*
 * Writes log lines to standard output, each with a prefix, the local time and a text. The printf
 * forms test the level before formatting, then hand the finished string to the string overloads,
 * which go through logEntry to writeLine. logBinary has its own level test and prints a title line
 * followed by rows of eight bytes. Output is flushed after each line.
 */
#include "core/Logger.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iomanip>
#include <iostream>
#include <sstream>

#include "platform/win.h"

namespace {

// Pads the module with underscores and the id with zeros: "AB", 7 and "D" give "AB__0007D". The
// widths are minimums, so longer values are not cut.
std::string linePrefix(const std::string& module, unsigned short id, const std::string& letter) {
    std::ostringstream prefix;
    prefix << std::left << std::setw(4) << std::setfill('_') << module;
    prefix << std::right << std::setw(4) << std::setfill('0') << id;
    prefix << letter;
    return prefix.str();
}

std::string timeText() {
    win::time64 now = win::_time64(nullptr);
    const char* text = win::_ctime64(&now);
    // _ctime64 ends its 24 characters with a newline; keeping 24 drops it, so the closing quote
    // stays on the same line.
    return text == nullptr ? std::string() : std::string(text).substr(0, 24);
}

void writeLine(const std::string& prefix, const std::string& text) {
    std::cout << prefix << " '" << timeText() << "' " << text << '\n';
    std::cout.flush();
}

// Formats printf arguments into a growing heap buffer; false when memory runs out.
bool formatText(std::string& text, const char* format, va_list arguments) {
    int size = 100;
    char* buffer = static_cast<char*>(std::malloc(size));
    if (buffer == nullptr) return false;
    for (;;) {
        va_list copy;
        // vsnprintf uses up the list it is given, so each try needs a fresh copy.
        va_copy(copy, arguments);
        int n = std::vsnprintf(buffer, size, format, copy);
        va_end(copy);
        // The terminating NUL needs a byte as well: n = 99 fits the first 100 bytes, while n = 100
        // goes round again with 101. A negative n tells no length, so the size doubles instead.
        if (n >= 0 && size > n) break;
        size = n >= 0 ? n + 1 : size * 2;
        char* larger = static_cast<char*>(std::realloc(buffer, size));
        // A failed realloc leaves the old block allocated, so it still has to be freed.
        if (larger == nullptr) {
            std::free(buffer);
            return false;
        }
        buffer = larger;
    }
    text.assign(buffer);
    std::free(buffer);
    return true;
}

char printable(unsigned char byte) {
    // The range ends at 'z' (7Ah), so braces, the bar and the tilde print as dots too.
    return byte >= 0x20 && byte <= 0x7A ? char(byte) : '.';
}

std::string dumpRow(const unsigned char* row, std::uint32_t offset, std::uint32_t count) {
    std::ostringstream line;
    line << "  " << std::uppercase << std::hex << std::setfill('0') << std::setw(3) << offset
         << "  ";
    for (std::uint32_t i = 0; i < 8; ++i) {
        // The cast to unsigned makes the stream print a number instead of a character. Missing
        // bytes of a short row become three blanks each, which keeps the text column aligned.
        if (i < count)
            line << ' ' << std::setw(2) << unsigned(row[i]);
        else
            line << "   ";
        if (i == 3) line << ' ';
    }
    line << "     ";
    for (std::uint32_t i = 0; i < count; ++i) line << printable(row[i]) << ' ';
    return line.str();
}

}  // namespace

Logger::Logger() = default;
Logger::~Logger() = default;

Logger& Logger::getLogger() {
    // Constructed on the first call, and just once even if several threads arrive together.
    static Logger instance;
    return instance;
}

void Logger::clear() {
    // Opening with trunc empties the file, and the stream closes it on leaving the function. At
    // level 0 or below the file is left as it is.
    if (level_ <= 0) return;
    std::ofstream file(fileName_, std::ios::out | std::ios::trunc);
}

bool Logger::logEntry(std::string module, unsigned short id, std::string text, std::string letter,
                      logLevels level) {
    if (!writes(level)) return false;
    writeLine(linePrefix(module, id, letter), text);
    return true;
}

// Taken for a std::string; a plain literal selects the printf form instead, where a percent sign
// starts a conversion.
bool Logger::logDebug(std::string module, unsigned short id, std::string text) {
    return logEntry(std::move(module), id, std::move(text), "D", LOG_LEVEL_DEBUG);
}
bool Logger::logInfo(std::string module, unsigned short id, std::string text) {
    return logEntry(std::move(module), id, std::move(text), "I", LOG_LEVEL_INFO);
}
bool Logger::logWarning(std::string module, unsigned short id, std::string text) {
    return logEntry(std::move(module), id, std::move(text), "W", LOG_LEVEL_WARNING);
}
bool Logger::logError(std::string module, unsigned short id, std::string text) {
    return logEntry(std::move(module), id, std::move(text), "E", LOG_LEVEL_ERROR);
}

// A line the level stops is not formatted: its result is false either way.
#define ZEK_LOGGER_PRINTF_FORM(name, entryLevel)                                        \
    bool Logger::name(std::string module, unsigned short id, const char* format, ...) { \
        if (!writes(entryLevel)) return false;                                          \
        std::string text;                                                               \
        va_list arguments;                                                              \
        va_start(arguments, format);                                                    \
        bool formatted = formatText(text, format, arguments);                           \
        va_end(arguments);                                                              \
        return formatted && name(std::move(module), id, std::move(text));               \
    }
// In each expansion the inner call passes a std::string, which selects the string overload rather
// than recursing. va_end runs before the result is examined, so a failed format still closes the
// list.
ZEK_LOGGER_PRINTF_FORM(logDebug, LOG_LEVEL_DEBUG)
ZEK_LOGGER_PRINTF_FORM(logInfo, LOG_LEVEL_INFO)
ZEK_LOGGER_PRINTF_FORM(logWarning, LOG_LEVEL_WARNING)
ZEK_LOGGER_PRINTF_FORM(logError, LOG_LEVEL_ERROR)
#undef ZEK_LOGGER_PRINTF_FORM

bool Logger::logBinary(std::string module, unsigned short id, std::string title, const char* data,
                       win::ULONG length) {
    // Dumps need a level above LOG_LEVEL_WARNING. A length of 0 still prints the title line.
    if (level_ <= LOG_LEVEL_WARNING) return false;
    writeLine(linePrefix(module, id, "B"), title + " (" + std::to_string(length) + " bytes):");
    const auto* bytes = reinterpret_cast<const unsigned char*>(data);
    for (std::uint32_t offset = 0; offset < length; offset += 8) {
        // 20 bytes give rows 000, 008 and 010, the offsets being hexadecimal, with 4 bytes in the
        // last.
        std::uint32_t count = length - offset < 8 ? length - offset : 8;
        std::cout << dumpRow(bytes + offset, offset, count) << '\n';
        std::cout.flush();
    }
    return true;
}
