#include "update/ConfigFileReader.h"

#include <algorithm>
#include <cstdio>

#include "core/Logger.h"
#include "update/ConfigPatterns.h"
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

// A Windows text stream ends at this byte, and editors of DOS descent still write it after the
// last line; the readers take a file the same way on every platform.
constexpr char kEndOfFileMark = '\x1A';

// The file as the readers see it: without a leading byte-order mark, up to the end-of-file mark,
// tabs as blanks, CR LF as LF, one line feed appended.
bool readWholeFile(const char* fileName, std::string& buffer) {
    std::string raw;
    if (!readRawFile(fileName, raw)) return false;
    const std::size_t end = std::min(raw.find(kEndOfFileMark), raw.size());
    buffer.clear();
    buffer.reserve(end + 1);
    for (std::size_t i = byteOrderMarkSize(raw); i < end; ++i) {
        char c = raw[i];
        if (c == '\r' && i + 1 < end && raw[i + 1] == '\n') continue;
        buffer += c == '\t' ? ' ' : c;
    }
    buffer += '\n';
    return true;
}

constexpr const char* kBlanks = " \n\r\t";

std::string cleanLine(std::string segment) {
    char blanks[] = " \n\r\t";
    char blank[] = " ";
    trimString(segment, blanks);
    removeMultiple(segment, blank);
    return segment;
}

std::size_t linesIn(const char* text, std::size_t size) {
    return static_cast<std::size_t>(std::count(text, text + size, '\n'));
}

// The file's line that holds the segment's first character other than a blank or line end: a
// single empty line is joined to the line after it.
std::size_t lineOfSegment(const std::string& segment, std::size_t firstLine) {
    const std::size_t text = segment.find_first_not_of(kBlanks);
    if (text == std::string::npos) return firstLine;
    return firstLine + linesIn(segment.data(), text);
}

bool isControl(unsigned char c) {
    return c < 0x20 || c == 0x7F;
}

const char* firstControl(const std::string& line) {
    for (const char& c : line)
        if (isControl(static_cast<unsigned char>(c))) return &c;
    return nullptr;
}

// A line that cannot be an entry, shown without its control characters.
std::string shownUnreadable(std::string line) {
    for (char& c : line)
        if (isControl(static_cast<unsigned char>(c))) c = '.';
    return line;
}

std::string controlRefusal(char control) {
    char text[48];
    std::snprintf(text, sizeof text, "holds the control character 0x%02X",
                  static_cast<unsigned>(static_cast<unsigned char>(control)));
    return text;
}

void logInvalid(const char* fileName, const std::string& text) {
    logger->logDebug(kModule, 0, "%s invalid format ==>%s<==", fileName, text.c_str());
}

// The line as it was classified, taken or with the reason it was not.
ConfigLineRefusal classifyLine(const char* fileName, const char* entryPattern,
                               const std::string& line, const ConfigLineHandlers& handlers) {
    if (const char* control = firstControl(line)) {
        logInvalid(fileName, shownUnreadable(line));
        return controlRefusal(*control);
    }
    if (passesWholeLine(line, "#*")) {
        logger->logDebug(kModule, 0, "%s Parsing comment ==>%s<==", fileName, line.c_str());
        return ConfigLineRefusal();
    }
    if (passesWholeLine(line, entryPattern)) return handlers.entry(line);
    ConfigLineRefusal refusal = handlers.invalidFormat(line);
    logInvalid(fileName, line);
    return line.empty() ? "blank line" : refusal;
}

void handleLine(const char* fileName, const char* entryPattern, const std::string& line,
                std::size_t lineNumber, const ConfigLineHandlers& handlers) {
    const ConfigLineRefusal refusal = classifyLine(fileName, entryPattern, line, handlers);
    if (refusal.empty()) return;
    logger->logDebug(kModule, 0, "%s line %d ignored: %s", fileName, static_cast<int>(lineNumber),
                     refusal.c_str());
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
    std::size_t firstLine = 1;
    for (;;) {
        std::size_t start = 0;
        std::size_t length = matchBeginning(buffer.data() + position, buffer.size() - position,
                                            "*?*\n", &start, '*', '?');
        if (length == std::string::npos) break;
        const std::string segment = buffer.substr(position + start, length - start);
        handleLine(fileName, entryPattern, cleanLine(segment), lineOfSegment(segment, firstLine),
                   handlers);
        firstLine += linesIn(buffer.data() + position, length);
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
