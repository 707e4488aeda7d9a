/*
 * Turns update results into XML text and delivers it. The header, element and trailer functions
 * only return strings; addToExecutionReport either prints such a part or appends it to the
 * caller's report, and writeExecutionReportFile stores a collected report as a file. Nothing here
 * checks the order, so the caller must add the header first and the trailer last.
 */
#include "update/ExecutionReport.h"

#include <iostream>
#include <sstream>

#include "update/ApiCodes.h"
#include "update/WholeTextFile.h"
#include "update/XmlEscape.h"

namespace zek {

namespace {

struct ResultMessage {
    int result;
    const char* text;
};

// These texts go into the XML without escaping, so a new one must not contain markup characters
// such as & or <.
constexpr ResultMessage kMessages[] = {
    {0, "Firmware update successful"},
    {1, "Device temporary disconnected - RESCAN REQUIRED"},
    {2, "Invalid file name"},
    {3, "Firmware file is corrupted"},
    {4, "Firmware update failed"},
    {5, "Reboot of tape device failed"},
    {6, "Invalid SCSI address selected"},
    {7, "Invalid Microcode level"},
    {8, "Configuration invalid"},
};

}  // namespace

const char* executionReportMessage(int result) {
    for (const ResultMessage& message : kMessages)
        if (message.result == result) return message.text;
    // A code outside the table still appears as the message id, only with this general text.
    return "Unknown failure";
}

std::string executionReportHeader() {
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<KAWExecution lang=\"en\">\n";
}

// The host adapter, bus, target and LUN are joined by commas into one attribute, so adapter 1, bus
// 0, target 4, LUN 0 gives "1,0,4,0".
std::string executionReportElement(const ExecutionReportEntry& entry) {
    const InventoryEntry& device = entry.device;
    std::ostringstream text;
    text << "  <Device componentID=\"" << xmlEscape(device.componentId) << "\" enum=\""
         << device.hostAdapterId << ',' << device.busNumber << ',' << device.targetId << ','
         << device.lun << "\" display=\"" << xmlEscape(displayName(device.productKey)) << "\">\n";
    text << "    <Application display=\"" << xmlEscape(device.productKey)
         << "\" componentType=\"FRMW\" version=\"" << xmlEscape(device.firmwareVersion) << "\">\n";
    text << "      <SPStatus result=\"" << (entry.result == 0 ? "true" : "false") << "\">\n";
    // An entry's own message replaces the table text but leaves the id unchanged. It can carry
    // text reported by a device, hence the escaping.
    text << "        <Message id=\"" << entry.result << "\">"
         << (entry.message.empty() ? executionReportMessage(entry.result)
                                   : xmlEscape(entry.message))
         << "</Message>\n";
    text << "      </SPStatus>\n";
    text << "    </Application>\n";
    text << "  </Device>\n";
    return text.str();
}

std::string executionReportTrailer() {
    return "</KAWExecution>\n";
}

void addToExecutionReport(int mode, const std::string& part, std::string& report) {
    // In standard output mode the report string stays untouched, so it cannot be used afterwards
    // as a copy of what was printed.
    if (mode != API_MODE_STDOUT) {
        report += part;
        return;
    }
    std::cout << part;
    std::cout.flush();
}

bool writeExecutionReportFile(const std::string& report) {
    return writeWholeTextFile("Execution report file", "scsiExe.txt", report);
}

}  // namespace zek
