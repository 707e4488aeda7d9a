// The process-wide logger: one line per entry on standard output, and hex dumps.
#pragma once

#include <cstdint>
#include <string>
#include <utility>

#include "platform/win.h"

// The printf forms format with the C runtime's printf rules; under MinGW those are its own
// standard ones, which the compiler checks as gnu_printf.
#if defined(__MINGW_PRINTF_FORMAT)
#define ZEK_PRINTF_FORMAT(formatIndex, firstArgument) \
    __attribute__((format(__MINGW_PRINTF_FORMAT, formatIndex, firstArgument)))
#else
#define ZEK_PRINTF_FORMAT(formatIndex, firstArgument) \
    __attribute__((format(printf, formatIndex, firstArgument)))
#endif

enum logLevels : std::int32_t {
    LOG_LEVEL_OFF = -1,
    LOG_LEVEL_ERROR = 0,
    LOG_LEVEL_WARNING = 1,
    LOG_LEVEL_INFO = 2,
    LOG_LEVEL_DEBUG = 3,
};

class Logger {
  public:
    Logger();
    ~Logger();
    Logger(const Logger&) = delete;
    Logger& operator=(const Logger&) = delete;

    static Logger& getLogger();

    void setLogLevel(logLevels level) { level_ = level; }
    logLevels getLogLevel() const { return level_; }
    // Whether a line of `level` is written: a caller skips work only such a line needs.
    bool writes(logLevels level) const { return level <= level_; }
    void setFileName(std::string fileName) { fileName_ = std::move(fileName); }
    const std::string& getFileName() const { return fileName_; }
    // Truncates the log file (when the level is above 0).
    void clear();

    bool logEntry(std::string module, unsigned short id, std::string text, std::string letter,
                  logLevels level);
    bool logDebug(std::string module, unsigned short id, std::string text);
    bool logInfo(std::string module, unsigned short id, std::string text);
    bool logWarning(std::string module, unsigned short id, std::string text);
    bool logError(std::string module, unsigned short id, std::string text);

    // printf forms: text from a device or a file goes in as an argument, never as the format.
    bool logDebug(std::string module, unsigned short id, const char* format, ...)
        ZEK_PRINTF_FORMAT(4, 5);
    bool logInfo(std::string module, unsigned short id, const char* format, ...)
        ZEK_PRINTF_FORMAT(4, 5);
    bool logWarning(std::string module, unsigned short id, const char* format, ...)
        ZEK_PRINTF_FORMAT(4, 5);
    bool logError(std::string module, unsigned short id, const char* format, ...)
        ZEK_PRINTF_FORMAT(4, 5);

    bool logBinary(std::string module, unsigned short id, std::string title, const char* data,
                   win::ULONG length);

  private:
    logLevels level_ = LOG_LEVEL_OFF;
    std::string fileName_ = "logfile.txt";
};

// The address of the one Logger; defined with the other process-wide objects
// (update/ProcessObjects.cpp), which fixes their order at load and unload.
extern "C" {
extern Logger* logger;
}
