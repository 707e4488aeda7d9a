// The XML inventory of the supported devices (scsiInv.txt), built whole in memory.
#pragma once

#include <string>
#include <vector>

namespace zek {

struct InventoryEntry {
    std::string componentId;
    unsigned hostAdapterId = 0;
    unsigned busNumber = 0;
    unsigned long long targetId = 0;
    unsigned long long lun = 0;
    std::string productKey;
    std::string firmwareVersion;
};

// The product key up to its first ":", or the whole key when it has none.
std::string displayName(const std::string& productKey);

// The inventory text, one Device element per entry in order; device and configuration texts are
// XML-escaped.
std::string inventoryText(const std::vector<InventoryEntry>& entries);

// scsiInv.txt replaced by the whole text in text mode, or left as it was when the text cannot be
// written whole. Whether it was replaced.
bool writeInventoryFile(const std::string& text);

}  // namespace zek
