// The XML execution report of an update call (scsiExe.txt), made of three parts: header, one
// Device element per updated device, trailer.
#pragma once

#include <string>

#include "update/InventoryReport.h"

namespace zek {

struct ExecutionReportEntry {
    InventoryEntry device;
    int result = 0;
    // Said in place of the result's own text when not empty.
    std::string message;
};

const char* executionReportMessage(int result);

std::string executionReportHeader();
// Device and configuration texts are XML-escaped.
std::string executionReportElement(const ExecutionReportEntry& entry);
std::string executionReportTrailer();

// Mode 2: `part` goes to standard output at once, flushed. Any other mode: it is added to
// `report`, where the call's report is kept until it is whole.
void addToExecutionReport(int mode, const std::string& part, std::string& report);
// scsiExe.txt replaced by the whole report in text mode, or left as it was when the report
// cannot be written whole. Whether it was replaced.
bool writeExecutionReportFile(const std::string& report);

}  // namespace zek
