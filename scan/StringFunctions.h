// Text helpers of the device list: splitting at a delimiter and reading a leading number.
#pragma once

#include <string>
#include <vector>

// The pieces between delimiters, in order. Two delimiters in a row give an empty piece, a
// leading delimiter an empty first piece; a trailing delimiter gives no empty last piece.
std::vector<std::string> splitString(const std::string& text, char delimiter);

// The number at the start of the text: hexadecimal after a leading "0x", else decimal with an
// optional sign; leading white space is skipped. No number gives 0, an out-of-range one the
// nearest end of the signed 64-bit range.
long long parseIntegerValue(std::string text);
