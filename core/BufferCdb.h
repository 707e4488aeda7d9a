// The CDB fields READ BUFFER and WRITE BUFFER share: mode, buffer id, 24-bit offset and length.
#pragma once

#include <cstdint>

#include "core/Bytes.h"

namespace zek {

inline void setBufferMode(std::uint8_t* cdb, unsigned char mode) {
    cdb[1] = mode & 0x07;
}
inline void setBufferId(std::uint8_t* cdb, unsigned char id) {
    cdb[2] = id;
}
inline void setBufferOffset(std::uint8_t* cdb, std::uint32_t offset) {
    putBe24(cdb + 3, offset & 0xFFFFFF);
}
inline void setBufferLength(std::uint8_t* cdb, std::uint32_t length) {
    putBe24(cdb + 6, length & 0xFFFFFF);
}

}  // namespace zek
