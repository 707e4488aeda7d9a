#include "update/ConfigFileReader.h"

#include <cstdio>

#include "core/Logger.h"
#include "update/ConfigStrings.h"

namespace zek {

namespace {

constexpr const char* kModule = "CFGC";

// The bytes of the file; false when it cannot be opened or read (a folder of that name opens on
// some systems and fails only when read).
bool readRawFile(const char* fileName, std::string& raw) {
    std::FILE* file = std::fopen(fileName, "rb");
    if (file == nullptr) return false;
    char chunk[4096];
    std::size_t count = 0;
    while ((count = std::fread(chunk, 1, sizeof chunk, file)) > 0) raw.append(chunk, count);
    const bool readWhole = std::ferror(file) == 0;
    std::fclose(file);
    return readWhole;
}

// Windows editors save UTF-8 text with this mark in front; it is no part of the first line.
constexpr char kUtf8ByteOrderMark[] = "\xEF\xBB\xBF";
constexpr std::size_t kUtf8ByteOrderMarkSize = sizeof kUtf8ByteOrderMark - 1;

std::size_t byteOrderMarkSize(const std::string& raw) {
    return raw.compare(0, kUtf8ByteOrderMarkSize, kUtf8ByteOrderMark) == 0 ? kUtf8ByteOrderMarkSize
                                                                           : 0;
}

// The file as the readers see it: without a leading byte-order mark, tabs as blanks, CR LF as
// LF, one line feed appended.
bool readWholeFile(const char* fileName, std::string& buffer) {
    std::string raw;
    if (!readRawFile(fileName, raw)) return false;
    buffer.clear();
    buffer.reserve(raw.size() + 1);
    for (std::size_t i = byteOrderMarkSize(raw); i < raw.size(); ++i) {
        char c = raw[i];
        if (c == '\r' && i + 1 < raw.size() && raw[i + 1] == '\n') continue;
        buffer += c == '\t' ? ' ' : c;
    }
    buffer += '\n';
    return true;
}

std::string cleanLine(std::string segment) {
    char blanks[] = " \n\r\t";
    char blank[] = " ";
    trimString(segment, blanks);
    removeMultiple(segment, blank);
    return segment;
}

bool isControl(unsigned char c) {
    return c < 0x20 || c == 0x7F;
}

bool isReadable(const std::string& line) {
    if (line.size() > kMaxConfigLineLength) return false;
    for (char c : line)
        if (isControl(static_cast<unsigned char>(c))) return false;
    return true;
}

// A line that cannot be an entry, shown without its control characters and cut to the limit.
std::string shownUnreadable(const std::string& line) {
    std::string shown = line.substr(0, kMaxConfigLineLength);
    for (char& c : shown)
        if (isControl(static_cast<unsigned char>(c))) c = '.';
    return shown;
}

void logInvalid(const char* fileName, const std::string& text) {
    logger->logDebug(kModule, 0, "%s invalid format ==>%s<==", fileName, text.c_str());
}

void handleLine(const char* fileName, const char* entryPattern, const std::string& line,
                const ConfigLineHandlers& handlers) {
    if (!isReadable(line)) {
        logInvalid(fileName, shownUnreadable(line));
    } else if (passesWholeLine(line, "#*")) {
        logger->logDebug(kModule, 0, "%s Parsing comment ==>%s<==", fileName, line.c_str());
    } else if (passesWholeLine(line, entryPattern)) {
        handlers.entry(line);
    } else {
        if (handlers.invalidFormat) handlers.invalidFormat(line);
        logInvalid(fileName, line);
    }
}

}  // namespace

bool readConfigLines(const char* fileName, const char* entryPattern,
                     const ConfigLineHandlers& handlers) {
    std::string buffer;
    if (!readWholeFile(fileName, buffer)) {
        logger->logDebug(kModule, 0, "File open fails==>%s<==", fileName);
        return false;
    }
    // Each segment ends with a line feed and holds at least one character before it.
    std::size_t position = 0;
    for (;;) {
        std::size_t start = 0;
        std::size_t length = matchBeginning(buffer.data() + position, buffer.size() - position,
                                            "*?*\n", &start, '*', '?');
        if (length == std::string::npos) break;
        handleLine(fileName, entryPattern,
                   cleanLine(buffer.substr(position + start, length - start)), handlers);
        position += length;
    }
    return true;
}

std::string trimmedField(std::string text) {
    char blanks[] = " \n\r\t";
    trimString(text, blanks);
    return text;
}

}  // namespace zek
