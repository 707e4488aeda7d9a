#include "scan/StringFunctions.h"

#include <cstdlib>
#include <cstring>

std::vector<std::string> splitString(const std::string& text, char delimiter) {
    std::vector<std::string> pieces;
    std::string piece;
    for (char c : text) {
        if (c == delimiter) {
            pieces.push_back(piece);
            piece.clear();
        } else {
            piece += c;
        }
    }
    if (!piece.empty()) pieces.push_back(piece);
    return pieces;
}

long long parseIntegerValue(std::string text) {
    int base = text.compare(0, 2, "0x") == 0 ? 16 : 10;
    // strtoll already saturates at the ends of the range and gives 0 when there is no number.
    return std::strtoll(text.c_str(), nullptr, base);
}

namespace zek {

bool matchWildcardPattern(const std::string& text, const char* pattern, char anyRun, char oneChar) {
    std::size_t t = 0;
    std::size_t p = 0;
    std::size_t patternLength = std::strlen(pattern);
    // The last run wildcard met: where the pattern resumes and the text position it last took.
    std::size_t resumePattern = std::string::npos;
    std::size_t resumeText = 0;
    while (t < text.size()) {
        if (p < patternLength && pattern[p] == anyRun) {
            resumePattern = ++p;
            resumeText = t;
        } else if (p < patternLength && (pattern[p] == oneChar || pattern[p] == text[t])) {
            ++p;
            ++t;
        } else if (resumePattern != std::string::npos) {
            p = resumePattern;
            t = ++resumeText;
        } else {
            return false;
        }
    }
    while (p < patternLength && pattern[p] == anyRun) ++p;
    return p == patternLength;
}

}  // namespace zek
