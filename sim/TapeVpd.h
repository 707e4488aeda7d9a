// The vital product data a simulated tape drive keeps in its READ BUFFER buffers, and its
// firmware designation page (INQUIRY page 03h) with the load id.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace sim {

class SpcUnit;

// One named record of the record-form image.
struct VpdRecord {
    std::string name;
    std::vector<std::uint8_t> value;
};

// Where a drive family keeps its automation-ready flag.
struct VpdLayout {
    std::uint8_t bufferId = 3;
    // The flag byte of the raw-offset image (bit 3 set: not ready); none: the record form,
    // whose "lib_feature" value has bit 28 set when not ready.
    std::optional<std::uint32_t> flagOffset;
    std::uint32_t imageSize = 0;  // raw-offset form only
};

// The layout of the family named in a product identification; none for a family without
// vital product data in a buffer.
std::optional<VpdLayout> vpdLayoutFor(const std::string& product);

// The buffer image of a drive of that layout, automation-ready or not.
std::vector<std::uint8_t> vpdImage(const VpdLayout& layout, bool automationReady);

// A raw image of `size` bytes with the flag byte at `offset`.
std::vector<std::uint8_t> rawVpdImage(std::uint32_t size, std::uint32_t offset, bool automationReady);
// A record chain; a zero record length ends it.
std::vector<std::uint8_t> vpdRecordImage(const std::vector<VpdRecord>& records);
std::vector<std::uint8_t> libFeatureValue(bool automationReady);

// READ BUFFER descriptor mode: offset boundary and 24-bit capacity.
std::vector<std::uint8_t> readBufferDescriptor(std::uint32_t capacity);

// INQUIRY page 03h (43 bytes) with the load id at bytes 8 to 11.
std::vector<std::uint8_t> firmwareDesignationPage(std::uint8_t peripheralType, std::uint32_t loadId,
                                                  const std::string& revision);

// The load id of a drive's first firmware load; third- and fourth-generation drives with a
// newer load report one above A1700D75h.
constexpr std::uint32_t kFirstLoadId = 0xA1600000;

// Gives a drive the vital product data of its family, in the READ BUFFER buffer the family keeps
// them in, and its firmware designation page with that load id.
void giveTapeVpd(SpcUnit& drive, bool automationReady, std::uint32_t loadId);

}  // namespace sim
