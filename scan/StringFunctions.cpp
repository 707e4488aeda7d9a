#include "scan/StringFunctions.h"

#include <cstdlib>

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
