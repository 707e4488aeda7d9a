/*
 * Matches text against wildcard patterns without recursion. Both functions remember only the
 * latest run wildcard and, on a mismatch, let it absorb one more character and retry the pattern
 * part after it. matchBeginning stops as soon as the pattern is used up, while passesWholeLine
 * must also use up the line.
 */
#include "update/ConfigPatterns.h"

namespace zek {

std::size_t matchBeginning(const char* text, std::size_t size, const char* pattern,
                           std::size_t* start, char anyRun, char anyOne) {
    constexpr std::size_t kNone = std::string::npos;
    std::size_t p = 0;
    std::size_t t = 0;
    std::size_t lastRun = kNone;  // pattern index of the last anyRun seen
    std::size_t runEnd = 0;       // text index where the part after that anyRun begins
    std::size_t afterLeadingRun = 0;
    while (pattern[p] != '\0') {
        // With "*" as anyRun, pattern "*\n" on "ab\ncd" moves runEnd from 0 to 2, then matches the
        // line feed: start is 2 and the result 3.
        if (pattern[p] == anyRun) {
            lastRun = p++;
            runEnd = t;
        } else if (t < size && (pattern[p] == anyOne || pattern[p] == text[t])) {
            ++p;
            ++t;
            continue;
        } else if (lastRun != kNone && runEnd < size) {
            t = ++runEnd;
            p = lastRun + 1;
        } else {
            return kNone;
        }
        // Only a wildcard at pattern index 0 moves the start; once a later one is seen, the value
        // stays put.
        if (lastRun == 0) afterLeadingRun = runEnd;
    }
    *start = afterLeadingRun;
    return t;
}

bool passesWholeLine(const std::string& line, const char* pattern) {
    std::size_t p = 0;
    std::size_t t = 0;
    std::size_t lastRun = std::string::npos;
    std::size_t runEnd = 0;
    while (t < line.size()) {
        if (pattern[p] == '*') {
            lastRun = p++;
            runEnd = t;
        } else if (pattern[p] != '\0' && (pattern[p] == '?' || pattern[p] == line[t])) {
            ++p;
            ++t;
        } else if (lastRun != std::string::npos) {
            t = ++runEnd;
            p = lastRun + 1;
        } else {
            return false;
        }
    }
    while (pattern[p] == '*') ++p;
    // Trailing stars may stand for nothing, so they are skipped before this test.
    return pattern[p] == '\0' && line != pattern;
}

}  // namespace zek
