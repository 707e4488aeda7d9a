/*
 * Runs the exported scanScsiBus on a simulated machine and checks its result code, the XML
 * inventory, the list of supported devices and the log. Tests add units and write Config.txt and
 * Devlist.txt into a temporary working directory before they scan, because these files decide
 * which devices are supported and under which component ID. The scan() helper also checks that no
 * device handle stays open. Mode flags and the log level are globals that outlive a scan, and
 * several tests rely on that.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <sstream>
#include <memory>
#include <string>
#include <vector>

#include "CaptureStdout.h"
#include "DeletionRecord.h"
#include "LeftOpen.h"
#include "TempWorkDir.h"
#include "VpdTestUnit.h"
#include "core/Logger.h"
#include "scan/DeviceController.h"
#include "sim/Machine.h"
#include "sim/MachineDescription.h"
#include "sim/Models.h"
#include "sim/TapeVpd.h"
#include "update/ProcessObjects.h"
#include "update/ExportedFunctions.h"

namespace {

// The default load id lies below 0xA1700D76, so a drive gets the ":v2" mark only when a test
// raises the id. Both extra fields matter for tape units alone.
struct Unit {
    sim::UnitIdentity identity;
    bool automationReady = true;
    std::uint32_t loadId = 0x10000000;
};

Unit lto(int generation, const std::string& serial) { return {sim::ltoDrive(generation, sim::LtoForm::FullHeight, sim::Transport::Sas, serial)}; }
Unit changer() { return {sim::mediumChanger()}; }
Unit otherType(std::uint8_t type, const std::string& product) {
    Unit unit;
    unit.identity.peripheralType = type;
    unit.identity.product = product;
    return unit;
}

// Inventories are compared as whole texts, so blanks and line ends count. With no supported device
// the head is followed directly by the tail.
const char* const kHead = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<KAWInventory lang=\"en\">\n";
const char* const kTail = "</KAWInventory>\n";

// The address reads port, bus, target, lun: "1,0,2,0" is target 2 on port 1. The id is empty for a
// device that Devlist.txt does not name. Nothing is escaped here, so callers pass special
// characters in their escaped form.
std::string deviceElement(const std::string& id, const std::string& address, const std::string& display,
                          const std::string& key, const std::string& version) {
    return "  <Device componentID=\"" + id + "\" enum=\"" + address + "\" display=\"" + display + "\">\n" +
           "    <Application display=\"" + key + "\" componentType=\"FRMW\" version=\"" + version +
           "\"></Application>\n  </Device>\n";
}

// The bytes of a text file written in text mode.
std::string asWritten(const std::string& text) {
#if defined(_WIN32)
    // Text mode on Windows turns each line feed into CR LF, so the expected text has to grow by
    // one byte per line.
    std::string crlf;
    for (char c : text) crlf += c == '\n' ? std::string("\r\n") : std::string(1, c);
    return crlf;
#else
    return text;
#endif
}

// The temporary directory is the current directory during a test, so the scan finds its files by
// their bare names, and std::remove can use them too.
class ScanScsiBusTest : public ::testing::Test {
protected:
    void SetUp() override {
        automationReadyMode = true;
        libraryMode = false;
    }
    void TearDown() override {
        // Runs before jorvFini so that it sees the devices as the test left them, not as that call
        // leaves them.
        zektest::expectNothingLeftOpen(deviceController);
        jorvFini();
        automationReadyMode = true;
        libraryMode = false;
    }

    std::shared_ptr<zektest::VpdTestUnit> add(int port, std::uint8_t target, const Unit& u) {
        auto unit = std::make_shared<zektest::VpdTestUnit>(u.identity);
        // Other unit types get no firmware page and no buffer, so an attempt to read these from a
        // changer finds nothing prepared.
        if (u.identity.peripheralType == 0x01) {
            unit->setVpdPage(0x03, sim::firmwareDesignationPage(0x01, u.loadId, u.identity.revision));
            // The layout is looked up by product name and tells which buffer holds the data. A
            // tape product without a layout keeps its firmware page but has no buffer image.
            if (auto layout = sim::vpdLayoutFor(u.identity.product)) {
                auto image = sim::vpdImage(*layout, u.automationReady);
                unit->descriptors[layout->bufferId] = sim::readBufferDescriptor(std::uint32_t(image.size()));
                unit->images[layout->bufferId] = image;
            }
        }
        auto& machine = sim::Machine::instance();
        // An existing port is used again, so several units can share port 0, and a port is added
        // only on first use.
        sim::ScsiPort& slotPort = machine.port(port) ? *machine.port(port) : machine.addPort(port);
        slotPort.addUnit(0, target, 0, unit);
        return unit;
    }

    // Tests scan through this helper to get the handle check after each run. The result is passed
    // on unchanged: 0 is success and 6 means that no supported drive was found.
    int scan(int mode = 0) {
        int result = scanScsiBus(mode);
        EXPECT_EQ(sim::Machine::instance().openHandleCount(), 0u) << "every device is closed after a scan";
        return result;
    }
    std::string inventory() { return dir.read("scsiInv.txt"); }
    std::vector<std::string> logLines(const char* module) {
        std::vector<std::string> lines;
        // The prefix test picks one module, and index 8 is the level letter, as in "MAIN0000D".
        // The length is checked first because a captured line may be shorter.
        for (const auto& line : zektest::withoutTimes(out.lines()))
            if (line.rfind(module, 0) == 0 && line.size() > 8 && line[8] == 'D') lines.push_back(line);
        return lines;
    }

    zektest::TempWorkDir dir;
    zektest::CaptureStdout out;
};

const Unit kFq5 = lto(5, "1013000505");
const Unit kFq3 = lto(3, "1013000303");
const Unit kChanger = changer();
// Vendor, product, interface and marks make up the key. The automation mark is there because Unit
// is ready by default.
const std::string kFq5Key = "ZEK-ZEKDRV-FQ5:SAS:AutomationReady";
const std::string kFq3Key = "ZEK-ZEKDRV-FQ3:SAS:AutomationReady";

TEST_F(ScanScsiBusTest, NoPortsAtAllFindsNothing) {
    EXPECT_EQ(scan(), 6);
    // A scan that finds nothing still writes the inventory, as a root element with no devices in
    // it.
    EXPECT_EQ(inventory(), asWritten(std::string(kHead) + kTail));
    EXPECT_TRUE(listOfSupportedDevices.empty());
}

TEST_F(ScanScsiBusTest, OneSupportedDrive) {
    add(0, 3, kFq5);
    // A Config.txt entry is product key, microcode file and level; a Devlist.txt entry is
    // component ID and product key. The version in the inventory is the drive's own revision H5A0,
    // not the level B181 given here.
    dir.write("Config.txt", kFq5Key + " fq5.bin B181\n");
    dir.write("Devlist.txt", "C-FQ5 " + kFq5Key + "\n");
    EXPECT_EQ(scan(), 0);
    EXPECT_EQ(inventory(), asWritten(kHead + deviceElement("C-FQ5", "0,0,3,0", "ZEK-ZEKDRV-FQ5", kFq5Key, "H5A0") + kTail));
    ASSERT_EQ(listOfSupportedDevices.size(), 1u);
    // The supported list holds the same device objects as the controller, not copies of them.
    EXPECT_EQ(listOfSupportedDevices[0], deviceController.getDevice(0));
}

TEST_F(ScanScsiBusTest, ConfigTxtDecidesWhichDevicesAreSupported) {
    struct Case {
        const char* what;
        std::string config;
        std::string devlist;
        std::string devices;
        int result;
    } cases[] = {
        {"only the drive configured", kFq5Key + " fq5.bin B181\n", "C-L9 ZEK-ZEKLIB-C24\nC-FQ5 " + kFq5Key + "\n",
         deviceElement("C-FQ5", "0,0,3,0", "ZEK-ZEKDRV-FQ5", kFq5Key, "H5A0"), 0},
        {"both configured", kFq5Key + " fq5.bin B181\nZEK-ZEKLIB-C24 l9.bin 0200\n", "C-L9 ZEK-ZEKLIB-C24\n",
         deviceElement("", "0,0,3,0", "ZEK-ZEKDRV-FQ5", kFq5Key, "H5A0") +
             deviceElement("C-L9", "0,0,4,0", "ZEK-ZEKLIB-C24", "ZEK-ZEKLIB-C24", "B050"),
         0},
        {"Config.txt missing, Devlist.txt decides", "", "C-L9 ZEK-ZEKLIB-C24\n",
         deviceElement("C-L9", "0,0,4,0", "ZEK-ZEKLIB-C24", "ZEK-ZEKLIB-C24", "B050"), 0},
        {"Config.txt without entries, Devlist.txt decides", "# nothing yet\n", "C-FQ5 " + kFq5Key + "\n",
         deviceElement("C-FQ5", "0,0,3,0", "ZEK-ZEKDRV-FQ5", kFq5Key, "H5A0"), 0},
        {"Devlist.txt without entries", "", "# none\n", "", 6},
    };
    for (const auto& c : cases) {
        sim::Machine::instance().reset();
        add(0, 3, kFq5);
        add(0, 4, kChanger);
        // Files of the previous case would otherwise still count, above all Config.txt, which is
        // not written when its text is empty.
        std::remove("Config.txt");
        std::remove("Devlist.txt");
        if (!c.config.empty()) dir.write("Config.txt", c.config);
        dir.write("Devlist.txt", c.devlist);
        EXPECT_EQ(scan(), c.result) << c.what;
        EXPECT_EQ(inventory(), asWritten(kHead + c.devices + kTail)) << c.what;
        // The controller keeps both devices in each case; support only decides what reaches the
        // inventory.
        EXPECT_EQ(deviceController.getDeviceCount(), 2) << c.what;
    }
}

// Files as DOS-era editors leave them: CR LF, the end-of-file mark after the last entry without a
// line end, and lines far longer than a screen. Every configured drive stays in the inventory, and
// a debug scan says which line was not taken.
TEST_F(ScanScsiBusTest, EveryConfiguredDriveIsKeptFromFilesEndingWithTheMarkAndLongLines) {
    add(0, 3, kFq5);
    add(0, 4, kChanger);
    add(0, 5, kFq3);
    const std::string longFile = std::string(5000, 'f') + ".bin";
    const std::string longId = "C-" + std::string(1100, '9');
    // The second line lacks the product key, so it has two fields instead of three and is skipped.
    // The first and last entries show that neither the 5004-character file name nor the 0x1A mark
    // right after a level costs an entry.
    dir.write("Config.txt", kFq5Key + " " + longFile + " B181\r\nfq3.bin H3B0\r\n" +
                                "ZEK-ZEKLIB-C24 l9.bin 0200\r\n" + kFq3Key + " fq3.bin H3B0\x1A" +
                                "ZEK-ZEKLIB-C24 other.bin 0300\r\n");
    // The component ID of 1102 characters has to arrive in the inventory uncut.
    dir.write("Devlist.txt", "C-FQ5 " + kFq5Key + "\r\n" + longId + " ZEK-ZEKLIB-C24\r\nC-FQ3 " +
                                 kFq3Key + "\x1A");
    // Mode 1 switches on the debug log, which the checks below read.
    EXPECT_EQ(scan(1), 0);
    EXPECT_EQ(listOfSupportedDevices.size(), 3u);
    EXPECT_EQ(
        inventory(),
        asWritten(kHead + deviceElement("C-FQ5", "0,0,3,0", "ZEK-ZEKDRV-FQ5", kFq5Key, "H5A0") +
                  deviceElement(longId, "0,0,4,0", "ZEK-ZEKLIB-C24", "ZEK-ZEKLIB-C24", "B050") +
                  deviceElement("C-FQ3", "0,0,5,0", "ZEK-ZEKDRV-FQ3", kFq3Key, "H3A0") + kTail));
    auto cfgc = logLines("CFGC");
    // Lines are counted from 1, and the ignored line does not stop the reading of those after it.
    for (const char* line :
         {"CFGC0000D Filename Map contains 3 entries", "CFGC0000D Component Map contains 3 entries",
          "CFGC0000D Config.txt line 2 ignored: neither a comment nor an entry of "
          "product key, microcode file and level"})
        EXPECT_NE(std::find(cfgc.begin(), cfgc.end(), line), cfgc.end()) << line;
}

TEST_F(ScanScsiBusTest, WithoutBothFilesEveryZekKeyIsSupported) {
    add(0, 3, kFq5);
    Unit other = kFq3;
    // The drive differs from a supported one in vendor and product, so its key does not start with
    // ZEK and it is left out.
    other.identity.vendor = "ACME";
    other.identity.product = "ACMEDRV-FQ3";
    add(0, 5, other);
    // Set directly because scan() runs in mode 0 here, which does not raise the level itself.
    logger->setLogLevel(LOG_LEVEL_DEBUG);
    EXPECT_EQ(scan(), 0);
    EXPECT_EQ(inventory(), asWritten(kHead + deviceElement("", "0,0,3,0", "ZEK-ZEKDRV-FQ5", kFq5Key, "H5A0") + kTail));
    auto lines = logLines("CFGC");
    EXPECT_NE(std::find(lines.begin(), lines.end(),
                        "CFGC0000D Product is NOT supported through Devlist.txt==>ACME-ACMEDRV-FQ3:SAS:AutomationReady<=="),
              lines.end());
}

TEST_F(ScanScsiBusTest, LogOfADebugScan) {
    add(0, 3, kFq5);
    dir.write("Config.txt", kFq5Key + " fq5.bin B181\n");
    EXPECT_EQ(scan(1), 0);
    auto main = logLines("MAIN");
    // Only Devlist.txt is missing, so only the component IDs fail to load. The scan goes on and
    // still returns 0.
    std::vector<std::string> expected{
        "MAIN0000D ZEK LTO JORV Library Version: 1.95 Sep 18 2019",
        "MAIN0000D Current Working Directory is <" + dir.path().string() + ">",
        "MAIN0000D scanScsiBus (1) launched",
        "MAIN0000D Componet IDs initialization failed (FW_CONFIG_ERROR)",
    };
    // Guards the range of four lines taken below from the start of the log.
    ASSERT_GE(main.size(), expected.size());
    EXPECT_EQ(std::vector<std::string>(main.begin(), main.begin() + 4), expected);
    EXPECT_EQ(main.back(), "MAIN0000D scanScsiBus detected 1 devices,return value is (FW_NO_ERROR)");
    auto cfgc = logLines("CFGC");
    EXPECT_NE(std::find(cfgc.begin(), cfgc.end(), "CFGC0000D Product is supported through Config.txt==>" + kFq5Key + "<=="),
              cfgc.end());
    EXPECT_EQ(logger->getLogLevel(), LOG_LEVEL_DEBUG);
}

TEST_F(ScanScsiBusTest, FailedScanLogsItsResult) {
    logger->setLogLevel(LOG_LEVEL_DEBUG);
    // Both files are missing as well, but the result names the missing drive: FW_CONFIG_ERROR is
    // logged and does not become the return value.
    EXPECT_EQ(scan(), 6);
    auto main = logLines("MAIN");
    ASSERT_FALSE(main.empty());
    EXPECT_EQ(main.back(), "MAIN0000D scanScsiBus failed return value is (FW_NO_DRIVE_CONNECTED)");
    auto expectedFailures = {"MAIN0000D Componet IDs initialization failed (FW_CONFIG_ERROR)",
                             "MAIN0000D Filename table initialization failed (FW_CONFIG_ERROR)"};
    for (const char* line : expectedFailures) EXPECT_NE(std::find(main.begin(), main.end(), line), main.end()) << line;
}

TEST_F(ScanScsiBusTest, SwitchLinesKeepTheirFlagsBetweenScans) {
    auto unit = add(0, 3, kFq5);
    // The drive itself is automation ready, so its key matches this entry without the mark only if
    // the switch works within the same scan.
    dir.write("Devlist.txt", "AutomationReadyCheck=false\nLibraryCheck=true\nC-FQ5 ZEK-ZEKDRV-FQ5:SAS\n");
    EXPECT_EQ(scan(), 0);
    EXPECT_FALSE(automationReadyMode);
    EXPECT_TRUE(libraryMode);
    // 0x3C is READ BUFFER, the command of the automation-ready check; with the check off none may
    // be sent.
    for (const auto& record : sim::Machine::instance().passThroughs()) EXPECT_NE(record.cdb[0], 0x3C);
    EXPECT_EQ(inventory(), asWritten(kHead + deviceElement("C-FQ5", "0,0,3,0", "ZEK-ZEKDRV-FQ5", "ZEK-ZEKDRV-FQ5:SAS", "H5A0") + kTail));

    // Neither flag goes back by itself, and "LibraryCheck=false" changes nothing.
    dir.write("Devlist.txt", "LibraryCheck=false\nC-FQ5 ZEK-ZEKDRV-FQ5:SAS\n");
    EXPECT_EQ(scan(), 0);
    EXPECT_FALSE(automationReadyMode);
    EXPECT_TRUE(libraryMode);

    // A key naming the automation-ready mark turns the check on again.
    dir.write("Devlist.txt", "C-FQ5 " + kFq5Key + "\n");
    EXPECT_EQ(scan(), 0);
    EXPECT_TRUE(automationReadyMode);
    EXPECT_EQ(inventory(), asWritten(kHead + deviceElement("C-FQ5", "0,0,3,0", "ZEK-ZEKDRV-FQ5", kFq5Key, "H5A0") + kTail));
}

TEST_F(ScanScsiBusTest, LibraryModeMarksTheDrivesInsideALibrary) {
    // The last line places the drive named "inside" in the unit named "library". The generation 6
    // drive is in no library and not automation ready, so its key ends after the interface.
    std::istringstream description(
        "port 0\n"
        "unit 0 0 0 0 changer serial=ZKLIB00001 name=library\n"
        "unit 0 0 1 0 lto gen=8 serial=ZK8F000001 name=inside automation=yes\n"
        "unit 0 0 2 0 lto gen=6 serial=ZK6F000002\n"
        "library library inside\n");
    ASSERT_TRUE(sim::loadMachineDescription(description).ok);
    const std::string inside = "ZEK-ZEKDRV-FQ8:SAS:AutomationReady:Library";
    const std::string outside = "ZEK-ZEKDRV-FQ6:SAS";
    dir.write("Config.txt", inside + " fq8.bin J3A0\n" + outside + " fq6.bin H6B0\n");
    dir.write("Devlist.txt", "LibraryCheck=true\nC-FQ8 " + inside + "\n");
    EXPECT_EQ(scan(), 0);
    EXPECT_TRUE(libraryMode);
    // The changer is found too but has no Config.txt entry, so it is missing here. The outer drive
    // has no Devlist.txt line and gets an empty component ID.
    EXPECT_EQ(inventory(), asWritten(kHead + deviceElement("C-FQ8", "0,0,1,0", "ZEK-ZEKDRV-FQ8", inside, "H8A0") +
                                     deviceElement("", "0,0,2,0", "ZEK-ZEKDRV-FQ6", outside, "H6A0") + kTail));
}

TEST_F(ScanScsiBusTest, SecondLoadThresholdInTheInventory) {
    // Both drives are copies of one unit, one load id apart on either side of the threshold. The
    // second gets its own serial number so that they remain two different drives.
    Unit first = kFq3, second = kFq3;
    first.loadId = 0xA1700D75;
    second.loadId = 0xA1700D76;
    second.identity.serial = "1013000304";
    add(0, 1, first);
    add(0, 2, second);
    EXPECT_EQ(scan(), 0);
    EXPECT_EQ(inventory(),
              asWritten(kHead +
                        deviceElement("", "0,0,1,0", "ZEK-ZEKDRV-FQ3", "ZEK-ZEKDRV-FQ3:SAS:AutomationReady", "H3A0") +
                        deviceElement("", "0,0,2,0", "ZEK-ZEKDRV-FQ3", "ZEK-ZEKDRV-FQ3:SAS:AutomationReady:v2", "H3A0") + kTail));
}

TEST_F(ScanScsiBusTest, DevicesOfOtherTypesAreLeftOut) {
    add(0, 1, otherType(0x00, "ZEKDISK"));
    add(0, 2, otherType(0x05, "ZEKOPTICAL"));
    add(0, 3, kFq5);
    EXPECT_EQ(scan(), 0);
    // Disk and optical units do not even enter the controller's list, unlike an unsupported
    // changer, which is counted there.
    EXPECT_EQ(deviceController.getDeviceCount(), 1);
    EXPECT_EQ(inventory(), asWritten(kHead + deviceElement("", "0,0,3,0", "ZEK-ZEKDRV-FQ5", kFq5Key, "H5A0") + kTail));
}

TEST_F(ScanScsiBusTest, SecondScanAfterADeviceWasRemoved) {
    add(0, 3, kFq5);
    add(1, 2, kFq3);
    EXPECT_EQ(scan(), 0);
    EXPECT_EQ(listOfSupportedDevices.size(), 2u);
    sim::UnitSlot* removed = sim::Machine::instance().port(0)->find(0, 3, 0);
    ASSERT_NE(removed, nullptr);
    // The slot stays in the machine but its unit is gone. The next scan has to drop the device
    // from both the supported list and the inventory, while the drive on port 1 remains.
    removed->present = false;
    EXPECT_EQ(scan(), 0);
    ASSERT_EQ(listOfSupportedDevices.size(), 1u);
    EXPECT_EQ(inventory(), asWritten(kHead +
                                     deviceElement("", "1,0,2,0", "ZEK-ZEKDRV-FQ3", "ZEK-ZEKDRV-FQ3:SAS:AutomationReady", "H3A0") +
                                     kTail));
}

TEST_F(ScanScsiBusTest, ModesDecideWhereTheInventoryGoes) {
    add(0, 3, kFq5);
    const std::string xml = kHead + deviceElement("", "0,0,3,0", "ZEK-ZEKDRV-FQ5", kFq5Key, "H5A0") + kTail;
    struct Case {
        int mode;
        bool file;
        bool stdoutXml;
    } cases[] = {{0, true, false}, {3, true, false}, {-1, true, false}, {2, false, true}, {4, false, false}};
    for (const auto& c : cases) {
        // The old text is put back for each mode, so a mode that leaves the file alone is seen by
        // finding "old" again.
        dir.write("scsiInv.txt", std::string("old"));
        out.clear();
        EXPECT_EQ(scan(c.mode), 0) << c.mode;
        EXPECT_EQ(inventory(), c.file ? asWritten(xml) : "old") << c.mode;
        // The captured output has plain line feeds and one more at the end, so asWritten is not
        // used. An empty text also shows that nothing was logged.
        EXPECT_EQ(out.text(), c.stdoutXml ? xml + "\n" : "") << c.mode;
        EXPECT_EQ(logger->getLogLevel(), LOG_LEVEL_OFF) << c.mode;
    }
    EXPECT_EQ(scan(4), scan(0));
}

TEST_F(ScanScsiBusTest, ModeOneRaisesTheLogLevelForGood) {
    EXPECT_EQ(scan(1), 6);
    // Drops the output of the first scan, so the lines found below can only come from the scan in
    // mode 0.
    out.clear();
    EXPECT_EQ(scan(0), 6);
    EXPECT_EQ(logger->getLogLevel(), LOG_LEVEL_DEBUG);
    EXPECT_FALSE(logLines("MAIN").empty());
}

TEST_F(ScanScsiBusTest, InventoryThatCannotBeWrittenIsLoggedAndTheResultStays) {
    add(0, 3, kFq5);
    // A directory with the name of the inventory makes the final rename of the temporary file
    // fail.
    std::filesystem::create_directory(dir.path() / "scsiInv.txt");
    // At this level only the error line is printed, which allows the comparison with the whole
    // output. The scan result stays 0 although no inventory was written.
    logger->setLogLevel(LOG_LEVEL_ERROR);
    EXPECT_EQ(scan(), 0);
    EXPECT_EQ(zektest::withoutTimes(out.lines()),
              (std::vector<std::string>{
                  "MAIN0000E Inventory file scsiInv.txt cannot be written: rename of "
                  "scsiInv.txt.tmp failed, error 5 (Access is denied.); the file of that name is "
                  "left as it was"}));
    EXPECT_FALSE(dir.exists("scsiInv.txt.tmp"));
}

// An observer reacts to a device deletion while scanScsiBus is at work, by scanning again or by
// changing the device list. Afterwards the supported list must hold the controller's current
// devices, in order, and no deleted ones.
TEST_F(ScanScsiBusTest, ObserverThatScansOrChangesTheListLeavesTheSupportedListWhole) {
    add(0, 3, kFq5);
    add(1, 2, kFq3);
    dir.write("Config.txt", kFq5Key + " fq5.bin B181\n" + kFq3Key + " fq3.bin B181\n");
    const std::string xml = kHead + deviceElement("", "0,0,3,0", "ZEK-ZEKDRV-FQ5", kFq5Key, "H5A0") +
                            deviceElement("", "1,0,2,0", "ZEK-ZEKDRV-FQ3", kFq3Key, "H3A0") + kTail;
    const struct {
        const char* name;
        std::function<void()> act;
    } reactions[] = {
        {"the exported scan", [] { EXPECT_EQ(scanScsiBus(4), 0); }},
        {"a rescan of the device list", [] { deviceController.rescanSCSIBus(false, "", "", ""); }},
        {"a clear", [] { deviceController.clearDeviceList(); }},
        {"a removal by address", [] { deviceController.removeDevice(1, 2, 0, 0, ""); }},
    };
    for (const auto& reaction : reactions) {
        SCOPED_TRACE(reaction.name);
        // This first scan fills the device list, so the next one has devices to delete and the
        // observer has something to react to.
        ASSERT_EQ(scan(), 0);
        {
            // The inner block ends the record before the checks, so it no longer watches the
            // controller when the next reaction starts.
            zektest::DeletionRecord record(deviceController);
            record.actOnce(reaction.act);
            EXPECT_EQ(scan(), 0);
            // Without a deletion the reaction would never have run and the checks below would
            // prove nothing.
            EXPECT_FALSE(record.deleted.empty());
        }
        ASSERT_EQ(listOfSupportedDevices.size(), 2u);
        for (int i = 0; i < 2; ++i) EXPECT_EQ(listOfSupportedDevices[i], deviceController.getDevice(i));
        EXPECT_EQ(deviceController.getDeviceCount(), 2);
        EXPECT_EQ(inventory(), asWritten(xml));
    }
}

TEST_F(ScanScsiBusTest, DeviceAndDevlistTextsAreEscaped) {
    Unit odd = kFq5;
    odd.identity.vendor = "R&D";
    odd.identity.revision = "<1>&";
    add(0, 3, odd);
    // The files hold plain text, so the key is matched with a bare "&". Escaping belongs to the
    // output alone, where & becomes &amp; and a quote becomes &quot;.
    dir.write("Devlist.txt", "C&\"1\" R&D-ZEKDRV-FQ5:SAS:AutomationReady\n");
    EXPECT_EQ(scan(), 0);
    EXPECT_EQ(inventory(), asWritten(kHead +
                                     deviceElement("C&amp;&quot;1&quot;", "0,0,3,0", "R&amp;D-ZEKDRV-FQ5",
                                                   "R&amp;D-ZEKDRV-FQ5:SAS:AutomationReady", "&lt;1&gt;&amp;") +
                                     kTail));
}

}  // namespace
