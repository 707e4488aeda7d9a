// Small helpers shared by the tape command classes: CDB flag bits, length fields and bounded
// reads of the data a drive returned.
#pragma once

#include <algorithm>
#include <cstdint>

#include "core/Bytes.h"
#include "core/ScsiCommand.h"

namespace zek {

// Sets or clears the bits of mask in one CDB or data byte; the other bits keep their values.
inline void setFlag(unsigned char& byte, unsigned char mask, bool on) {
    byte = on ? static_cast<unsigned char>(byte | mask) : static_cast<unsigned char>(byte & ~mask);
}

// A 16-bit length field cannot describe more: a longer length is cut to it in the CDB and in
// the data buffer alike, so that the two never disagree.
constexpr std::uint32_t kMaxLength16 = 0xFFFF;
inline std::uint32_t fitLength16(std::uint32_t length) {
    return std::min(length, kMaxLength16);
}

// Read-only view of a command's data buffer: fields that do not lie wholly inside it read as 0.
class DataView {
public:
    explicit DataView(const ScsiCommand& cmd)
        : data_(cmd.getIoData()), size_(cmd.getIoDataLength()) {}
    DataView(const std::uint8_t* data, std::uint32_t size) : data_(data), size_(size) {}

    std::uint32_t size() const { return size_; }
    bool holds(std::uint32_t offset, std::uint32_t width) const {
        return data_ != nullptr && offset <= size_ && width <= size_ - offset;
    }
    std::uint8_t u8(std::uint32_t offset) const { return holds(offset, 1) ? data_[offset] : 0; }
    std::uint16_t be16(std::uint32_t offset) const {
        return holds(offset, 2) ? getBe16(data_ + offset) : 0;
    }
    std::uint32_t be24(std::uint32_t offset) const {
        return holds(offset, 3) ? getBe24(data_ + offset) : 0;
    }
    std::uint32_t be32(std::uint32_t offset) const {
        return holds(offset, 4) ? getBe32(data_ + offset) : 0;
    }
    std::uint64_t be48(std::uint32_t offset) const {
        return holds(offset, 6)
                   ? (std::uint64_t(getBe16(data_ + offset)) << 32) | getBe32(data_ + offset + 2)
                   : 0;
    }
    std::uint64_t be64(std::uint32_t offset) const {
        return holds(offset, 8) ? getBe64(data_ + offset) : 0;
    }
    bool bit(std::uint32_t offset, unsigned char mask) const { return (u8(offset) & mask) != 0; }

private:
    const std::uint8_t* data_;
    std::uint32_t size_;
};

}  // namespace zek
