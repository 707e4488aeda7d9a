// The host's check of a library file before the loader maps it: ELF or PE headers of any
// length, whose declared parts may lie anywhere and be of any size.
#include <cstdint>
#include <sstream>
#include <string>

#include "FuzzSupport.h"
#include "host/LibraryFile.h"

namespace {

void putLe16(std::string& text, std::size_t at, std::uint16_t value) {
    text[at] = static_cast<char>(value & 0xFF);
    text[at + 1] = static_cast<char>(value >> 8);
}

void putLe32(std::string& text, std::size_t at, std::uint32_t value) {
    putLe16(text, at, static_cast<std::uint16_t>(value & 0xFFFF));
    putLe16(text, at + 2, static_cast<std::uint16_t>(value >> 16));
}

// A 64-bit little-endian ELF header, one program header of a segment inside the file and a
// section header table at its end.
std::string elfModel() {
    std::string file(512, '\0');
    file.replace(0, 6,
                 "\x7F"
                 "ELF\x02\x01");
    putLe32(file, 0x20, 64);      // program headers
    putLe32(file, 0x28, 448);     // section headers
    putLe16(file, 0x36, 56);      // program header size
    putLe16(file, 0x38, 1);       // program header count
    putLe16(file, 0x3A, 64);      // section header size
    putLe16(file, 0x3C, 1);       // section header count
    putLe32(file, 64 + 8, 0);     // the segment's offset
    putLe32(file, 64 + 32, 256);  // its size in the file
    return file;
}

// DOS header, PE signature and file header, one section whose bytes are inside the file.
std::string peModel() {
    std::string file(512, '\0');
    file.replace(0, 2, "MZ");
    putLe32(file, 0x3C, 0x40);
    file.replace(0x40, 4, std::string("PE\0\0", 4));
    putLe16(file, 0x40 + 6, 1);     // one section
    putLe16(file, 0x40 + 20, 0);    // no optional header
    putLe32(file, 0x58 + 16, 128);  // the section's size in the file
    putLe32(file, 0x58 + 20, 256);  // its offset
    return file;
}

void check(zekfuzz::Session& session) {
    const std::string model = session.choice(2) == 0 ? elfModel() : peModel();
    std::istringstream file(session.text(model));
    jorvhost::whyCutShort(file);
}

}  // namespace

ZEK_FUZZ_TARGET(check)
