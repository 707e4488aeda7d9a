// The MODE SENSE(6) and MODE SELECT(6) steps of the tape parameter, protection and partition
// operations: one page read with 255 bytes, and the page written back from what was read.
#pragma once

#include <cstdint>

#include "core/ScsiCmdModeSelect6.h"
#include "core/ScsiCmdModeSense6.h"

class ScsiTarget;

namespace zek {

constexpr std::uint8_t kModeAllocationLength = 255;

struct ModePageAddress {
    bool disableBlockDescriptors;
    std::uint8_t page;
    std::uint8_t subpage;
};

// MODE SENSE(6) of one page or subpage with 255 bytes; a sense length of 0 keeps the default.
class ModePageSense : public ScsiCmdModeSense6 {
  public:
    ModePageSense(const ModePageAddress& address, unsigned char senseLength);
};

// MODE SELECT(6) in page format carrying the first `length` bytes (8 bits, 0 meaning 255) of
// what a MODE SENSE read, with the mode data length byte set to 0; a sense length of 0 keeps
// the default.
class ModePageSelect : public ScsiCmdModeSelect6 {
  public:
    ModePageSelect(const ScsiCommand& sense, unsigned char length, unsigned char senseLength);

    // Whether the parameter list holds `width` bytes at `offset`: a page shorter than the
    // fields a change writes is not written beyond its end.
    bool holds(std::uint32_t offset, std::uint32_t width) const;
    // Save pages without the page format bit.
    void selectSavePagesOnly();
};

// The mode data a MODE SENSE returned as far as its mode data length reaches (for dumps).
std::uint32_t modeDataLength(const ScsiCommand& sense);

void dumpData(const char* module, const char* title, const ScsiCommand& cmd, std::uint32_t length);
void dumpModeData(const char* module, const char* title, const ScsiCommand& sense);
void dumpSense(const char* module, const char* title, const ScsiCommand& cmd);

}  // namespace zek
