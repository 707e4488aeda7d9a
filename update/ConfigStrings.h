// Text functions of the configuration readers: trimming, folding runs of a character, and the
// wildcard search that cuts a file into lines.
#pragma once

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
