#include <gtest/gtest.h>

#include "CaptureStdout.h"
#include "TempWorkDir.h"
#include "update/ExecutionReport.h"

namespace {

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

TEST(ExecutionReport, HeaderBeginsTheFileAnewElementsAndTrailerAppend) {
    zektest::TempWorkDir dir;
    dir.write("scsiExe.txt", "left over from an earlier call\n");
    zek::writeExecutionReport(0, zek::executionReportHeader(), true);
    zek::writeExecutionReport(0, zek::executionReportElement(entry("VEN-MODEL:SAS", "7", 0)),
                              false);
    zek::writeExecutionReport(0, zek::executionReportTrailer(), false);
    std::string expected =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<KAWExecution lang=\"en\">\n" +
        zek::executionReportElement(entry("VEN-MODEL:SAS", "7", 0)) + "</KAWExecution>\n";
#if defined(_WIN32)
    std::string crlf;
    for (char c : expected) crlf += c == '\n' ? std::string("\r\n") : std::string(1, c);
    expected = crlf;
#endif
    EXPECT_EQ(dir.read("scsiExe.txt"), expected);
}

TEST(ExecutionReport, ModeTwoGoesToStandardOutputAndLeavesTheFileAlone) {
    zektest::TempWorkDir dir;
    dir.write("scsiExe.txt", "earlier report\n");
    zektest::CaptureStdout out;
    zek::writeExecutionReport(2, zek::executionReportHeader(), true);
    zek::writeExecutionReport(2, zek::executionReportTrailer(), false);
    EXPECT_EQ(out.text(),
              "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<KAWExecution "
              "lang=\"en\">\n</KAWExecution>\n");
    EXPECT_EQ(dir.read("scsiExe.txt"), "earlier report\n");
}

}  // namespace
