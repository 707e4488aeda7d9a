#include <gtest/gtest.h>

#include "update/InventoryReport.h"
#include "update/XmlEscape.h"

namespace {

TEST(InventoryReport, DisplayNameIsTheKeyUpToItsFirstColon) {
    EXPECT_EQ(zek::displayName("VEN-MODEL:SAS:AutomationReady"), "VEN-MODEL");
    EXPECT_EQ(zek::displayName("VEN-MODEL"), "VEN-MODEL");
    EXPECT_EQ(zek::displayName(":SAS"), "");
}

TEST(InventoryReport, EmptyInventoryHasHeadAndClosingLinesOnly) {
    EXPECT_EQ(zek::inventoryText({}),
              "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
              "<KAWInventory lang=\"en\">\n"
              "</KAWInventory>\n");
}

TEST(InventoryReport, OneDeviceElementPerEntryInOrder) {
    std::vector<zek::InventoryEntry> entries{
        {"C1", 2, 0, 5, 0, "VEN-MODEL:SAS:AutomationReady", "B170"},
        {"", 255, 255, 0xFFFFFFFFFFFFFFFFull, 1, "VEN-CHANGER", "0100"},
    };
    EXPECT_EQ(zek::inventoryText(entries),
              "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
              "<KAWInventory lang=\"en\">\n"
              "  <Device componentID=\"C1\" enum=\"2,0,5,0\" display=\"VEN-MODEL\">\n"
              "    <Application display=\"VEN-MODEL:SAS:AutomationReady\" componentType=\"FRMW\" "
              "version=\"B170\"></Application>\n"
              "  </Device>\n"
              "  <Device componentID=\"\" enum=\"255,255,18446744073709551615,1\" display=\"VEN-CHANGER\">\n"
              "    <Application display=\"VEN-CHANGER\" componentType=\"FRMW\" version=\"0100\"></Application>\n"
              "  </Device>\n"
              "</KAWInventory>\n");
}

TEST(InventoryReport, DeviceAndConfigurationTextsAreEscaped) {
    std::vector<zek::InventoryEntry> entries{{"A&B<1>", 0, 0, 1, 0, "R&D \"X\"-'M'>:SAS", "1<2>"}};
    EXPECT_EQ(zek::inventoryText(entries),
              "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
              "<KAWInventory lang=\"en\">\n"
              "  <Device componentID=\"A&amp;B&lt;1&gt;\" enum=\"0,0,1,0\" "
              "display=\"R&amp;D &quot;X&quot;-&apos;M&apos;&gt;\">\n"
              "    <Application display=\"R&amp;D &quot;X&quot;-&apos;M&apos;&gt;:SAS\" componentType=\"FRMW\" "
              "version=\"1&lt;2&gt;\"></Application>\n"
              "  </Device>\n"
              "</KAWInventory>\n");
}

TEST(XmlEscape, OrdinaryTextStaysByteIdentical) {
    std::string ordinary = "ZEK-ZT-FQ5:SAS:AutomationReady 12/34 #x\t\x7f\xc3\xa9";
    EXPECT_EQ(zek::xmlEscape(ordinary), ordinary);
    EXPECT_EQ(zek::xmlEscape("&&"), "&amp;&amp;");
    EXPECT_EQ(zek::xmlEscape(""), "");
}

}  // namespace
