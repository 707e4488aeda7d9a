// Big-endian field access for CDBs and the data devices return; little-endian access for the
// records of the Windows side.
#pragma once

#include <cstdint>

namespace zek {

// The caller guarantees the bytes, as none of these helpers checks a length. 12h 34h gives 1234h.
inline std::uint16_t getBe16(const std::uint8_t* p) {
    return std::uint16_t((p[0] << 8) | p[1]);
}
inline std::uint32_t getBe24(const std::uint8_t* p) {
    return (std::uint32_t(p[0]) << 16) | (std::uint32_t(p[1]) << 8) | p[2];
}
inline std::uint32_t getBe32(const std::uint8_t* p) {
    // The casts come before the shifts because a byte of 80h or more, promoted to signed int,
    // would not fit after a shift by 24.
    return (std::uint32_t(p[0]) << 24) | (std::uint32_t(p[1]) << 16) | (std::uint32_t(p[2]) << 8) |
           p[3];
}
inline std::uint64_t getBe64(const std::uint8_t* p) {
    return (std::uint64_t(getBe32(p)) << 32) | getBe32(p + 4);
}

inline std::uint16_t getLe16(const std::uint8_t* p) {
    return std::uint16_t(p[0] | (p[1] << 8));
}
inline std::uint32_t getLe32(const std::uint8_t* p) {
    // The low half comes first: 78h 56h 34h 12h reads as 12345678h.
    return std::uint32_t(getLe16(p)) | (std::uint32_t(getLe16(p + 2)) << 16);
}
inline std::uint64_t getLe64(const std::uint8_t* p) {
    return std::uint64_t(getLe32(p)) | (std::uint64_t(getLe32(p + 4)) << 32);
}

inline void putBe16(std::uint8_t* p, std::uint32_t v) {
    p[0] = std::uint8_t(v >> 8);
    p[1] = std::uint8_t(v);
}
inline void putBe24(std::uint8_t* p, std::uint32_t v) {
    // Bits above the low 24 are dropped: 01234567h is stored as 23h 45h 67h.
    p[0] = std::uint8_t(v >> 16);
    putBe16(p + 1, v);
}
inline void putBe32(std::uint8_t* p, std::uint32_t v) {
    putBe16(p, v >> 16);
    putBe16(p + 2, v);
}
inline void putBe64(std::uint8_t* p, std::uint64_t v) {
    // The shift must precede the narrowing cast, or the high half would be lost.
    putBe32(p, std::uint32_t(v >> 32));
    putBe32(p + 4, std::uint32_t(v));
}

}  // namespace zek
