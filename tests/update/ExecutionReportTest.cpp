#include <gtest/gtest.h>

#include <filesystem>

#include "CaptureStdout.h"
#include "ChildProcess.h"
#include "TempWorkDir.h"
#include "core/Logger.h"
#include "sim/MachineDescription.h"
#include "update/ExecutionReport.h"
#include "update/ExportedFunctions.h"
#include "update/ProcessObjects.h"

namespace {

namespace fs = std::filesystem;

zek::ExecutionReportEntry entry(std::string key, std::string id, int result) {
    zek::ExecutionReportEntry e;
    e.device.componentId = std::move(id);
    e.device.hostAdapterId = 2;
    e.device.busNumber = 1;
    e.device.targetId = 5;
    e.device.lun = 3;
    e.device.productKey = std::move(key);
    e.device.firmwareVersion = "D3I0";
    e.result = result;
    return e;
}

TEST(ExecutionReport, SuccessfulUpdateElementToTheByte) {
    EXPECT_EQ(
        zek::executionReportElement(entry("VEN-MODEL:SAS", "12345", 0)),
        "  <Device componentID=\"12345\" enum=\"2,1,5,3\" display=\"VEN-MODEL\">\n"
        "    <Application display=\"VEN-MODEL:SAS\" componentType=\"FRMW\" version=\"D3I0\">\n"
        "      <SPStatus result=\"true\">\n"
        "        <Message id=\"0\">Firmware update successful</Message>\n"
        "      </SPStatus>\n"
        "    </Application>\n"
        "  </Device>\n");
}

TEST(ExecutionReport, EveryResultHasItsMessageAndOnlyZeroIsTrue) {
    const struct {
        int result;
        const char* status;
        const char* message;
    } cases[] = {
        {0, "<SPStatus result=\"true\">", "<Message id=\"0\">Firmware update successful</Message>"},
        {1, "<SPStatus result=\"false\">",
         "<Message id=\"1\">Device temporary disconnected - RESCAN REQUIRED</Message>"},
        {2, "<SPStatus result=\"false\">", "<Message id=\"2\">Invalid file name</Message>"},
        {3, "<SPStatus result=\"false\">",
         "<Message id=\"3\">Firmware file is corrupted</Message>"},
        {4, "<SPStatus result=\"false\">", "<Message id=\"4\">Firmware update failed</Message>"},
        {5, "<SPStatus result=\"false\">",
         "<Message id=\"5\">Reboot of tape device failed</Message>"},
        {6, "<SPStatus result=\"false\">",
         "<Message id=\"6\">Invalid SCSI address selected</Message>"},
        {7, "<SPStatus result=\"false\">", "<Message id=\"7\">Invalid Microcode level</Message>"},
        {8, "<SPStatus result=\"false\">", "<Message id=\"8\">Configuration invalid</Message>"},
        {9, "<SPStatus result=\"false\">", "<Message id=\"9\">Unknown failure</Message>"},
        {-1, "<SPStatus result=\"false\">", "<Message id=\"-1\">Unknown failure</Message>"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.result);
        std::string text = zek::executionReportElement(entry("VEN-MODEL:SAS", "1", c.result));
        EXPECT_NE(text.find(std::string("\n      ") + c.status + "\n"), std::string::npos) << text;
        EXPECT_NE(text.find(std::string("\n        ") + c.message + "\n"), std::string::npos)
            << text;
    }
}

TEST(ExecutionReport, DisplayTextAndEscapingOfDeviceAndConfigurationTexts) {
    std::string changer = zek::executionReportElement(entry("VEN-CHANGER", "", 4));
    EXPECT_EQ(changer.substr(0, changer.find('\n')),
              "  <Device componentID=\"\" enum=\"2,1,5,3\" display=\"VEN-CHANGER\">");

    zek::ExecutionReportEntry odd = entry("V&N-M<D>L:SAS", "a\"b'c", 0);
    odd.device.firmwareVersion = "1&<2";
    std::string text = zek::executionReportElement(odd);
    EXPECT_EQ(text.substr(0, text.find("<SPStatus")),
              "  <Device componentID=\"a&quot;b&apos;c\" enum=\"2,1,5,3\" "
              "display=\"V&amp;N-M&lt;D&gt;L\">\n"
              "    <Application display=\"V&amp;N-M&lt;D&gt;L:SAS\" componentType=\"FRMW\" "
              "version=\"1&amp;&lt;2\">\n"
              "      ");
}

TEST(ExecutionReport, TheWholeReportReplacesTheFileInTextMode) {
    zektest::TempWorkDir dir;
    dir.write("scsiExe.txt", "left over from an earlier call\n");
    std::string report;
    zek::addToExecutionReport(0, zek::executionReportHeader(), report);
    zek::addToExecutionReport(0, zek::executionReportElement(entry("VEN-MODEL:SAS", "7", 0)),
                              report);
    // Until the report is whole the earlier file stays.
    EXPECT_EQ(dir.read("scsiExe.txt"), "left over from an earlier call\n");
    zek::addToExecutionReport(0, zek::executionReportTrailer(), report);
    EXPECT_TRUE(zek::writeExecutionReportFile(report));
    std::string expected =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<KAWExecution lang=\"en\">\n" +
        zek::executionReportElement(entry("VEN-MODEL:SAS", "7", 0)) + "</KAWExecution>\n";
    EXPECT_EQ(report, expected);
#if defined(_WIN32)
    std::string crlf;
    for (char c : expected) crlf += c == '\n' ? std::string("\r\n") : std::string(1, c);
    expected = crlf;
#endif
    EXPECT_EQ(dir.read("scsiExe.txt"), expected);
    EXPECT_FALSE(dir.exists("scsiExe.txt.tmp"));
}

TEST(ExecutionReport, ModeTwoGoesToStandardOutputAndLeavesTheFileAlone) {
    zektest::TempWorkDir dir;
    dir.write("scsiExe.txt", "earlier report\n");
    zektest::CaptureStdout out;
    std::string report;
    zek::addToExecutionReport(2, zek::executionReportHeader(), report);
    zek::addToExecutionReport(2, zek::executionReportTrailer(), report);
    EXPECT_EQ(out.text(),
              "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<KAWExecution "
              "lang=\"en\">\n</KAWExecution>\n");
    EXPECT_EQ(report, "");
    EXPECT_EQ(dir.read("scsiExe.txt"), "earlier report\n");
}

#if !defined(_WIN32)
// The built-in machine and the example configuration: an update of every supported drive makes a
// report larger than 1 KiB.
class ExecutionReportFile : public ::testing::Test {
  protected:
    ExecutionReportFile() {
        EXPECT_TRUE(sim::loadDefaultMachine().ok);
        for (const auto& file : fs::directory_iterator(ZEK_EXAMPLES_DIR))
            if (file.is_regular_file())
                fs::copy_file(file.path(), dir.path() / file.path().filename());
        EXPECT_EQ(scanScsiBus(0), 0);
    }
    ~ExecutionReportFile() override {
        jorvFini();
        libraryMode = false;
    }

    zektest::TempWorkDir dir;
    zektest::CaptureStdout out;
};

TEST_F(ExecutionReportFile, OnAFullDiskTheEarlierReportStaysAndTheLogSaysWhy) {
    const std::string earlier =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        "<KAWExecution lang=\"en\">\n</KAWExecution>\n";
    dir.write("scsiExe.txt", earlier);
    const std::string child = zektest::withFileSizeLimit(1024, [this] {
        logger->setLogLevel(LOG_LEVEL_ERROR);
        out.clear();
        const int result = updateFirmwareAllDevices(0, false);
        std::string said = "returned " + std::to_string(result) + "\n";
        for (const std::string& line : zektest::withoutTimes(out.lines())) said += line + "\n";
        return said;
    });
    EXPECT_EQ(child,
              "returned 0\n"
              "MAIN0000E Execution report file scsiExe.txt cannot be written: flush of "
              "scsiExe.txt.tmp failed, error 112 (There is not enough space on the disk.); the "
              "file of that name is left as it was\n");
    EXPECT_EQ(dir.read("scsiExe.txt"), earlier);
    EXPECT_FALSE(dir.exists("scsiExe.txt.tmp"));
}

TEST_F(ExecutionReportFile, TheNewReportTakesTheEarlierOnesPlaceWhole) {
    dir.write("scsiExe.txt", std::string("from an earlier run\n"));
    // Left by a call that never ended.
    dir.write("scsiExe.txt.tmp", std::string("<?xml version=\"1.0\""));
    EXPECT_EQ(updateFirmwareAllDevices(0, false), 0);
    const std::string report = dir.read("scsiExe.txt");
    EXPECT_EQ(report.rfind(zek::executionReportHeader(), 0), 0u) << report;
    const std::string trailer = zek::executionReportTrailer();
    ASSERT_GT(report.size(), 1024u);
    EXPECT_EQ(report.substr(report.size() - trailer.size()), trailer);
    EXPECT_EQ(report.find("from an earlier run"), std::string::npos);
    EXPECT_FALSE(dir.exists("scsiExe.txt.tmp"));
}
#endif

}  // namespace
