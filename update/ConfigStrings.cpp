#include "update/ConfigStrings.h"

#include <string_view>

namespace {

bool inSet(std::string_view set, char c) {
    return set.find(c) != std::string_view::npos;
}

}  // namespace

char* trimString(std::string& text, char* set) {
    std::string_view characters(set);
    std::size_t first = 0;
    while (first < text.size() && inSet(characters, text[first])) ++first;
    std::size_t last = text.size();
    while (last > first && inSet(characters, text[last - 1])) --last;
    text = text.substr(first, last - first);
    return text.data();
}

char* removeMultiple(std::string& text, char* set) {
    if (text.size() < 2) return text.data();
    std::string_view characters(set);
    std::string folded;
    folded.reserve(text.size());
    for (char c : text)
        if (folded.empty() || c != folded.back() || !inSet(characters, c)) folded += c;
    text = folded;
    return text.data();
}

bool getPatternIndex(std::string& text, char const* pattern, int* start, int* end, char anyRun,
                     char anyOne) {
    if (text == pattern) {
        *start = 0;
        *end = static_cast<int>(text.size());
        return true;
    }
    std::size_t runStart = 0;
    std::size_t matchEnd =
        zek::matchBeginning(text.data(), text.size(), pattern, &runStart, anyRun, anyOne);
    if (matchEnd == std::string::npos) return false;
    *start = static_cast<int>(runStart);
    *end = static_cast<int>(matchEnd);
    return true;
}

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
    return pattern[p] == '\0' && line != pattern;
}

}  // namespace zek
