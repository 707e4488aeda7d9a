/*
 * Turns the captured standard output into lines and strips the time stamps from log lines, so that
 * tests can compare log text exactly.
 */
#include "CaptureStdout.h"

#include "core/Logger.h"

namespace zektest {

std::vector<std::string> CaptureStdout::lines() const {
    std::vector<std::string> result;
    std::istringstream in(buffer_.str());
    for (std::string line; std::getline(in, line);) result.push_back(line);
    return result;
}

std::vector<std::string> withoutTimes(const std::vector<std::string>& lines) {
    std::vector<std::string> result;
    for (const std::string& line : lines) {
        // Prefix, " '", 24 characters of time, "' ", text.
        std::size_t quote = line.find(" '");
        // For "SCSI0019E" the quote is at 9, the closing "' " at 35 and the text at 37. The size
        // test comes first because compare throws when its start lies past the end.
        if (quote != std::string::npos && line.size() >= quote + 28 &&
            line.compare(quote + 26, 2, "' ") == 0)
            result.push_back(line.substr(0, quote) + " " + line.substr(quote + 28));
        else
            result.push_back(line);
    }
    return result;
}

std::vector<std::string> debugLogOf(const std::function<void()>& run) {
    CaptureStdout out;
    logger->setLogLevel(LOG_LEVEL_DEBUG);
    run();
    logger->setLogLevel(LOG_LEVEL_OFF);
    return withoutTimes(out.lines());
}

}  // namespace zektest
