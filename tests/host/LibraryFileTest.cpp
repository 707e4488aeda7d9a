// The check of a library file's headers before it is loaded, on hand-built ELF and PE headers,
// whole, cut short and lying.
#include <gtest/gtest.h>

#include <cstdint>
#include <sstream>
#include <string>

#include "host/LibraryFile.h"

namespace {

void putLe(std::string& bytes, std::size_t at, std::uint64_t value, int width) {
    if (bytes.size() < at + width) bytes.resize(at + width, '\0');
    for (int i = 0; i < width; ++i) bytes[at + i] = static_cast<char>((value >> (8 * i)) & 0xFF);
}

// An ELF file of 0x280 bytes: one segment of 0x100 bytes at 0x100, two section headers at 0x200.
std::string elfFile(std::uint64_t segmentAt = 0x100, std::uint64_t segmentSize = 0x100,
                    std::uint16_t segments = 1) {
    std::string bytes = std::string(
        "\x7F"
        "ELF\x02\x01\x01",
        7);
    putLe(bytes, 0x20, 0x40, 8);   // program headers
    putLe(bytes, 0x28, 0x200, 8);  // section headers
    putLe(bytes, 0x36, 56, 2);
    putLe(bytes, 0x38, segments, 2);
    putLe(bytes, 0x3A, 64, 2);
    putLe(bytes, 0x3C, 2, 2);
    putLe(bytes, 0x40 + 8, segmentAt, 8);
    putLe(bytes, 0x40 + 32, segmentSize, 8);
    bytes.resize(0x280, '\0');
    return bytes;
}

// A PE file of 0x800 bytes: PE headers at 0x80, two sections of raw data ending at 0x800.
std::string peFile(std::uint32_t lastSectionAt = 0x400, std::uint32_t lastSectionSize = 0x400) {
    std::string bytes = "MZ";
    putLe(bytes, 0x3C, 0x80, 4);
    bytes.resize(0x80, '\0');
    bytes += std::string("PE\0\0", 4);
    putLe(bytes, 0x80 + 6, 2, 2);      // sections
    putLe(bytes, 0x80 + 20, 0xF0, 2);  // optional header size
    const std::size_t table = 0x80 + 24 + 0xF0;
    putLe(bytes, table + 16, 0x200, 4);
    putLe(bytes, table + 20, 0x200, 4);
    putLe(bytes, table + 40 + 16, lastSectionSize, 4);
    putLe(bytes, table + 40 + 20, lastSectionAt, 4);
    bytes.resize(0x800, '\0');
    return bytes;
}

std::string cut(std::string bytes, std::size_t length) {
    bytes.resize(length);
    return bytes;
}

TEST(LibraryFile, AFileIsCutShortWhenAPartItsHeadersDeclareEndsPastItsEnd) {
    const struct {
        const char* what;
        std::string bytes;
        bool cutShort;
    } cases[] = {
        {"whole ELF file", elfFile(), false},
        {"ELF file without its last byte", cut(elfFile(), 0x27F), true},
        {"ELF file cut inside its segment", cut(elfFile(), 0x180), true},
        {"ELF file cut inside its program headers", cut(elfFile(), 0x50), true},
        {"ELF header alone", cut(elfFile(), 0x40), true},
        {"ELF header cut", cut(elfFile(), 0x20), true},
        {"ELF segment said to reach the largest offset", elfFile(0x100, ~std::uint64_t(0)), true},
        {"ELF segment said to lie at the largest offset", elfFile(~std::uint64_t(0), 1), true},
        {"ELF file with 65535 program headers", elfFile(0x100, 0x100, 0xFFFF), true},
        {"32-bit ELF file, the loader's to refuse",
         cut(std::string("\x7F"
                         "ELF\x01\x01",
                         6),
             6),
         false},
        {"whole PE file", peFile(), false},
        {"PE file without its last byte", cut(peFile(), 0x7FF), true},
        {"PE file cut inside its section table", cut(peFile(), 0x1A0), true},
        {"PE file cut before its PE headers", cut(peFile(), 0x60), true},
        {"DOS header cut", cut(peFile(), 0x30), true},
        {"PE section said to reach the largest offset", peFile(0x400, 0xFFFFFFFF), true},
        {"PE section said to lie at the largest offset", peFile(0xFFFFFFFF, 0x400), true},
        {"DOS program without PE headers", cut(peFile(), 0x80) + std::string(0x100, 'x'), false},
        {"text", "hello", false},
        {"empty file", "", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::istringstream file(c.bytes);
        const std::string why = jorvhost::whyCutShort(file);
        if (c.cutShort)
            EXPECT_EQ(why, "the file is cut short: it has " + std::to_string(c.bytes.size()) +
                               " bytes, and its headers declare parts past its end");
        else
            EXPECT_EQ(why, "");
    }
}

}  // namespace
