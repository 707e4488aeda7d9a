#include "update/InventoryReport.h"

#include <sstream>

#include "update/WholeTextFile.h"
#include "update/XmlEscape.h"

namespace zek {

std::string displayName(const std::string& productKey) { return productKey.substr(0, productKey.find(':')); }

std::string inventoryText(const std::vector<InventoryEntry>& entries) {
    std::ostringstream text;
    text << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
    text << "<KAWInventory lang=\"en\">\n";
    for (const auto& entry : entries) {
        text << "  <Device componentID=\"" << xmlEscape(entry.componentId) << "\" enum=\"" << entry.hostAdapterId
             << ',' << entry.busNumber << ',' << entry.targetId << ',' << entry.lun << "\" display=\""
             << xmlEscape(displayName(entry.productKey)) << "\">\n";
        text << "    <Application display=\"" << xmlEscape(entry.productKey)
             << "\" componentType=\"FRMW\" version=\"" << xmlEscape(entry.firmwareVersion)
             << "\"></Application>\n";
        text << "  </Device>\n";
    }
    text << "</KAWInventory>\n";
    return text.str();
}

bool writeInventoryFile(const std::string& text) {
    return writeWholeTextFile("Inventory file", "scsiInv.txt", text);
}

}  // namespace zek
