#include "host/LibraryFile.h"

#include <algorithm>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <vector>

#include "core/Bytes.h"

namespace jorvhost {

namespace {

using Bytes = std::vector<std::uint8_t>;

// The bytes at `offset`, fewer (or none) where the file ends first.
Bytes bytesAt(std::istream& file, std::uint64_t offset, std::size_t size) {
    Bytes bytes(size);
    file.clear();
    file.seekg(static_cast<std::streamoff>(offset));
    file.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(size));
    bytes.resize(static_cast<std::size_t>(file.gcount()));
    return bytes;
}

// Where the last part the headers declare ends. A part that starts or reaches past the file's end
// counts as ending at the largest offset, so no sum wraps round.
class DeclaredEnd {
  public:
    explicit DeclaredEnd(std::uint64_t fileSize) : fileSize_(fileSize) {}
    // A part of `size` bytes at `offset`; false when it does not fit the file.
    bool add(std::uint64_t offset, std::uint64_t size) {
        const std::uint64_t end =
            offset > fileSize_ || size > fileSize_ ? ~std::uint64_t(0) : offset + size;
        end_ = std::max(end_, end);
        return end <= fileSize_;
    }
    std::uint64_t end() const { return end_; }

  private:
    std::uint64_t fileSize_;
    std::uint64_t end_ = 0;
};

constexpr std::uint8_t kElfMagic[] = {0x7F, 'E', 'L', 'F'};
constexpr std::uint8_t kElfClass64 = 2;
constexpr std::uint8_t kElfLittleEndian = 1;
constexpr std::size_t kElfHeaderSize = 64;
constexpr std::size_t kElfProgramHeaderSize = 56;

// The ELF header, the program header table with every segment's bytes in the file, and the
// section header table.
void declareElfParts(std::istream& file, const Bytes& start, DeclaredEnd& declared) {
    if (!declared.add(0, kElfHeaderSize) || start.size() < kElfHeaderSize) return;
    const std::uint8_t* h = start.data();
    const std::uint64_t programHeaders = zek::getLe64(h + 0x20);
    const std::uint16_t programHeaderSize = zek::getLe16(h + 0x36);
    const std::uint16_t programHeaderCount = zek::getLe16(h + 0x38);
    const std::uint64_t sectionHeaders = zek::getLe64(h + 0x28);
    const std::uint32_t sectionTableSize =
        std::uint32_t(zek::getLe16(h + 0x3A)) * zek::getLe16(h + 0x3C);
    if (sectionHeaders != 0) declared.add(sectionHeaders, sectionTableSize);
    // The loader refuses a program header of another size before it maps anything.
    if (programHeaderSize != kElfProgramHeaderSize) return;
    const std::uint32_t tableSize = std::uint32_t(programHeaderSize) * programHeaderCount;
    if (!declared.add(programHeaders, tableSize)) return;
    const Bytes table = bytesAt(file, programHeaders, tableSize);
    for (std::size_t at = 0; at + kElfProgramHeaderSize <= table.size();
         at += kElfProgramHeaderSize)
        declared.add(zek::getLe64(table.data() + at + 8), zek::getLe64(table.data() + at + 32));
}

constexpr std::size_t kPeOffsetAt = 0x3C;
constexpr std::uint8_t kPeSignature[] = {'P', 'E', 0, 0};
constexpr std::size_t kPeHeadersSize = 24;  // the signature and the file header
constexpr std::size_t kPeSectionHeaderSize = 40;

// The PE headers, the section table and every section's bytes in the file.
void declarePeParts(std::istream& file, const Bytes& start, DeclaredEnd& declared) {
    if (!declared.add(0, kPeOffsetAt + 4) || start.size() < kPeOffsetAt + 4) return;
    const std::uint32_t peAt = zek::getLe32(start.data() + kPeOffsetAt);
    if (!declared.add(peAt, kPeHeadersSize)) return;
    const Bytes headers = bytesAt(file, peAt, kPeHeadersSize);
    // A DOS program without PE headers is the loader's to refuse.
    if (headers.size() < kPeHeadersSize ||
        !std::equal(std::begin(kPeSignature), std::end(kPeSignature), headers.begin()))
        return;
    const std::uint16_t sectionCount = zek::getLe16(headers.data() + 6);
    const std::uint64_t sectionTable = peAt + kPeHeadersSize + zek::getLe16(headers.data() + 20);
    const std::uint32_t tableSize = std::uint32_t(sectionCount) * kPeSectionHeaderSize;
    if (!declared.add(sectionTable, tableSize)) return;
    const Bytes table = bytesAt(file, sectionTable, tableSize);
    for (std::size_t at = 0; at + kPeSectionHeaderSize <= table.size(); at += kPeSectionHeaderSize)
        declared.add(zek::getLe32(table.data() + at + 20), zek::getLe32(table.data() + at + 16));
}

}  // namespace

std::string whyCutShort(std::istream& file) {
    file.clear();
    file.seekg(0, std::ios::end);
    const std::streamoff size = file.tellg();
    if (size < 0) return "";
    const std::uint64_t fileSize = static_cast<std::uint64_t>(size);
    const Bytes start = bytesAt(file, 0, kElfHeaderSize);
    DeclaredEnd declared(fileSize);
    if (start.size() >= 4 &&
        std::equal(std::begin(kElfMagic), std::end(kElfMagic), start.begin())) {
        if (start.size() > 5 && (start[4] != kElfClass64 || start[5] != kElfLittleEndian))
            return "";
        declareElfParts(file, start, declared);
    } else if (start.size() >= 2 && start[0] == 'M' && start[1] == 'Z') {
        declarePeParts(file, start, declared);
    } else {
        return "";
    }
    if (declared.end() <= fileSize) return "";
    return "the file is cut short: it has " + std::to_string(fileSize) +
           " bytes, and its headers declare parts past its end";
}

std::string whyLibraryFileIsCutShort(const std::string& fileName) {
    std::ifstream file(fileName, std::ios::binary);
    return file.is_open() ? whyCutShort(file) : "";
}

}  // namespace jorvhost
