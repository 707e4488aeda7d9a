#include <gtest/gtest.h>

#include <filesystem>

#include "CaptureStdout.h"
#include "ChildProcess.h"
#include "TempWorkDir.h"
#include "core/Logger.h"
#include "sim/MachineDescription.h"
#include "update/ExportedFunctions.h"
#include "update/InventoryReport.h"
#include "update/ProcessObjects.h"
#include "update/XmlEscape.h"

namespace {

namespace fs = std::filesystem;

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

#if !defined(_WIN32)
// The built-in machine and the example configuration: the inventory of its supported drives is
// larger than 1 KiB.
class InventoryFile : public ::testing::Test {
  protected:
    InventoryFile() {
        EXPECT_TRUE(sim::loadDefaultMachine().ok);
        for (const auto& file : fs::directory_iterator(ZEK_EXAMPLES_DIR))
            if (file.is_regular_file())
                fs::copy_file(file.path(), dir.path() / file.path().filename());
    }
    ~InventoryFile() override {
        jorvFini();
        libraryMode = false;
    }

    zektest::TempWorkDir dir;
    zektest::CaptureStdout out;
};

TEST_F(InventoryFile, OnAFullDiskTheEarlierInventoryStaysAndTheLogSaysWhy) {
    const std::string earlier =
        zek::inventoryText({{"C1", 2, 0, 5, 0, "ZEK-ZEKDRV-KX5:SCSI:AutomationReady", "H5A0"}});
    dir.write("scsiInv.txt", earlier);
    const std::string child = zektest::withFileSizeLimit(1024, [this] {
        logger->setLogLevel(LOG_LEVEL_ERROR);
        const int result = scanScsiBus(0);
        std::string said = "returned " + std::to_string(result) + "\n";
        for (const std::string& line : zektest::withoutTimes(out.lines())) said += line + "\n";
        return said;
    });
    EXPECT_EQ(child,
              "returned 0\n"
              "MAIN0000E Inventory file scsiInv.txt cannot be written: flush of scsiInv.txt.tmp "
              "failed, error 112 (There is not enough space on the disk.); the file of that name "
              "is left as it was\n");
    EXPECT_EQ(dir.read("scsiInv.txt"), earlier);
    EXPECT_FALSE(dir.exists("scsiInv.txt.tmp"));
}

// As on Windows, a read-only file is not replaced, whoever runs the scan.
TEST_F(InventoryFile, AReadOnlyEarlierInventoryStays) {
    dir.write("scsiInv.txt", std::string("kept\n"));
    fs::permissions(dir.path() / "scsiInv.txt", fs::perms::owner_read | fs::perms::group_read);
    logger->setLogLevel(LOG_LEVEL_ERROR);
    EXPECT_EQ(scanScsiBus(0), 0);
    logger->setLogLevel(LOG_LEVEL_OFF);
    EXPECT_EQ(zektest::withoutTimes(out.lines()),
              (std::vector<std::string>{
                  "MAIN0000E Inventory file scsiInv.txt cannot be written: rename of "
                  "scsiInv.txt.tmp failed, error 5 (Access is denied.); the file of that name is "
                  "left as it was"}));
    EXPECT_EQ(dir.read("scsiInv.txt"), "kept\n");
    EXPECT_FALSE(dir.exists("scsiInv.txt.tmp"));
}

// Whatever a call that never ended left under the temporary name, a file or a link to another
// file, is replaced and never written through.
TEST_F(InventoryFile, TheNewInventoryTakesTheEarlierOnesPlaceWhole) {
    const struct {
        const char* what;
        bool leftFile;
        bool leftLink;
    } cases[] = {
        {"nothing left", false, false}, {"a file left", true, false}, {"a link left", false, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove(dir.path() / "scsiInv.txt.tmp");
        dir.write("scsiInv.txt", std::string("from an earlier run\n"));
        dir.write("other.txt", std::string("another file\n"));
        if (c.leftFile) dir.write("scsiInv.txt.tmp", std::string("<?xml version="));
        if (c.leftLink) fs::create_symlink("other.txt", dir.path() / "scsiInv.txt.tmp");
        EXPECT_EQ(scanScsiBus(0), 0);
        const std::string inventory = dir.read("scsiInv.txt");
        ASSERT_GT(inventory.size(), 1024u);
        EXPECT_EQ(inventory.rfind("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<KAWInventory", 0),
                  0u);
        EXPECT_EQ(inventory.substr(inventory.size() - 16), "</KAWInventory>\n");
        EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(dir.path() / "scsiInv.txt")));
        EXPECT_FALSE(fs::exists(fs::symlink_status(dir.path() / "scsiInv.txt.tmp")));
        EXPECT_EQ(dir.read("other.txt"), "another file\n");
    }
}
#endif

}  // namespace
