// Text functions of the configuration readers: trimming, folding runs of a character, and the
// wildcard matching that cuts a file into lines and classifies each line.
#pragma once

#include <cstddef>
#include <string>

// Removes every leading, then every trailing character of `text` that is in `set`; returns the
// text's character data.
char* trimString(std::string& text, char* set);

// Shrinks every run of one repeated character of `set` to a single character; returns the text's
// character data.
char* removeMultiple(std::string& text, char* set);

// Finds the shortest beginning of `text` that `pattern` matches, `anyRun` standing for any run of
// characters and `anyOne` for any one character (a line feed too). True with `start` and `end`
// (the index after the last character matched) written; false leaves both as they were.
bool getPatternIndex(std::string& text, char const* pattern, int* start, int* end, char anyRun,
                     char anyOne);

namespace zek {

// getPatternIndex over `size` bytes at `text`: the end of the shortest matched beginning, or
// npos. `start` receives where the part after a leading anyRun begins.
std::size_t matchBeginning(const char* text, std::size_t size, const char* pattern,
                           std::size_t* start, char anyRun, char anyOne);

// Whether the whole of `line` matches the glob `pattern` ('*' any run, '?' any one character)
// and is not the pattern's own text.
bool passesWholeLine(const std::string& line, const char* pattern);

}  // namespace zek
