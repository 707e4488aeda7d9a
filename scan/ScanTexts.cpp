/*
 * Builds device address texts and matches wildcard patterns in one loop that backtracks only to
 * the latest run wildcard.
 */
#include "scan/ScanTexts.h"

#include <cstring>

namespace zek {

std::string deviceAddressText(unsigned char host, unsigned char bus, unsigned long long target,
                              unsigned long long lun) {
    return "H" + std::to_string(host) + "-B" + std::to_string(bus) + "-T" + std::to_string(target) +
           "-L" + std::to_string(lun);
}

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
            // On a mismatch the last run wildcard takes one more character and the pattern resumes
            // behind it. For "abcb" against "a*b", the first 'b' uses up the pattern too early, so
            // the run grows to "b", then "bc", and the last 'b' matches.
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
