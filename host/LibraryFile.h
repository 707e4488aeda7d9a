// A library file checked before the system loader maps it: the loader maps each part an ELF or
// PE file declares, and touching a mapped part that lies past the end of a file cut short (an
// interrupted copy) kills the program with a bus error instead of failing the load.
#pragma once

#include <istream>
#include <string>

namespace jorvhost {

// "the file is cut short: ..." when a part that the file's ELF (64-bit, little-endian) or PE
// headers declare ends past the end of the file; empty when every declared part is there, or
// when the file is of neither format (the loader then says what is wrong with it). Reads the
// headers only.
std::string whyCutShort(std::istream& file);

// The same for the file of that name; empty when it cannot be opened.
std::string whyLibraryFileIsCutShort(const std::string& fileName);

}  // namespace jorvhost
