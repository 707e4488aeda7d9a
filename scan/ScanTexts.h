// The scan's own text helpers: the address text of a device and the whole-text wildcard match of
// the scan address forms. The library's own: not installed, not exported.
#pragma once

#include <string>

namespace zek {

// The address text of a device: H<host>-B<bus>-T<target>-L<lun>, all decimal.
std::string deviceAddressText(unsigned char host, unsigned char bus, unsigned long long target,
                              unsigned long long lun);

// True when the whole text matches the pattern: `anyRun` stands for any run of characters
// (the empty one too), `oneChar` for any one character, every other character for itself.
bool matchWildcardPattern(const std::string& text, const char* pattern, char anyRun, char oneChar);

}  // namespace zek
