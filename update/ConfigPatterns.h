// The wildcard matching of the configuration readers: the search that cuts a file into lines and
// the whole-line test that classifies each line. The library's own: not installed, not
// exported.
#pragma once

#include <cstddef>
#include <string>

namespace zek {

// getPatternIndex over `size` bytes at `text`: the end of the shortest matched beginning, or
// npos. `start` receives where the part after a leading anyRun begins.
std::size_t matchBeginning(const char* text, std::size_t size, const char* pattern,
                           std::size_t* start, char anyRun, char anyOne);

// Whether the whole of `line` matches the glob `pattern` ('*' any run, '?' any one character)
// and is not the pattern's own text.
bool passesWholeLine(const std::string& line, const char* pattern);

}  // namespace zek
