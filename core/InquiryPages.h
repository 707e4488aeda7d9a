// The decoders of the initial inquiry's answers: text fields and bytes of an answer, the serial
// number page and the device identification page. The library's own: not installed, not
// exported.
#pragma once

#include <cstdint>
#include <string>

#include "core/ScsiCommand.h"

namespace zek {

// Bytes of the command's data buffer from `offset`, at most `width`, up to the first NUL.
std::string inquiryText(const ScsiCommand& cmd, std::uint32_t offset, std::uint32_t width);
// The byte at `index` of the command's data buffer; 0 past its end.
unsigned char inquiryByte(const ScsiCommand& cmd, std::uint32_t index);

std::string serialNumberFromPage(const ScsiCommand& page);
std::string interfaceFromDeviceIdentification(const ScsiCommand& page, bool sasHint);

}  // namespace zek
