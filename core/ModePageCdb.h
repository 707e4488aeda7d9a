// CDB fields that the mode and log page commands share.
#pragma once

#include <cstdint>

namespace zek {

// Page control in the top two bits, the page code in the low six.
inline void setPageControlField(std::uint8_t& byte, unsigned char pageControl) {
    byte = static_cast<std::uint8_t>((byte & 0x3F) | (pageControl << 6));
}
inline void setPageCodeField(std::uint8_t& byte, unsigned char pageCode) {
    byte = static_cast<std::uint8_t>((byte & 0xC0) | pageCode);
}
// The 8-bit length of the 6-byte mode commands, where 0 stands for 255.
inline unsigned char modeLength(unsigned char length) {
    return length == 0 ? 255 : length;
}

}  // namespace zek
