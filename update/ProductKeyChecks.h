// The decisions behind the suffixes of a tape drive's product key, over the data the drive
// returned.
#pragma once

#include <cstdint>
#include <string>

namespace zek {

// Where a drive family keeps its automation-ready flag in its vital product data.
struct AutomationReadyModel {
    const char* text;
    const char* alternativeText;  // tested only when `text` is absent; may be null
    std::uint32_t flagOffset;     // kLookUpLibFeature: the named record "lib_feature"
    unsigned char bufferId;
};

constexpr std::uint32_t kLookUpLibFeature = 0xFFFF;

// The entry for a trimmed product identification (the last table row it contains), or null.
const AutomationReadyModel* findAutomationReadyModel(const std::string& model);

// Whether the raw vital product data hold the flag byte at `offset` with bit 3 clear; a byte the
// drive did not return counts as not read (false).
bool isAutomationFlagClear(const unsigned char* data, std::uint32_t length, std::uint32_t offset);

// Whether a third- or fourth-generation drive runs the newer firmware load.
bool isSecondLoad(const std::string& model, std::uint32_t loadId);

}  // namespace zek
