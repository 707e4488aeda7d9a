/*
 * Edits configuration text in place and searches it for a pattern. The two editing functions
 * return a pointer into the caller's string, which holds only until that string is changed again.
 * The search leaves the matching to zek::matchBeginning and converts its result to int indexes.
 */
#include "update/ConfigStrings.h"

#include <string_view>

#include "update/ConfigPatterns.h"

namespace {

bool inSet(std::string_view set, char c) {
    return set.find(c) != std::string_view::npos;
}

}  // namespace

char* trimString(std::string& text, char* set) {
    std::string_view characters(set);
    std::size_t first = 0;
    while (first < text.size() && inSet(characters, text[first])) ++first;
    // The bound at first keeps a text made up wholly of set characters from being cut twice; it
    // becomes empty.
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
    // Only equal neighbours fold: with blank and tab in the set, two blanks become one, but a
    // blank followed by a tab stays as it is.
    for (char c : text)
        if (folded.empty() || c != folded.back() || !inSet(characters, c)) folded += c;
    text = folded;
    return text.data();
}

bool getPatternIndex(std::string& text, char const* pattern, int* start, int* end, char anyRun,
                     char anyOne) {
    // A text identical to the pattern counts as one whole match, before any wildcard is
    // interpreted.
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
