// The XML execution report of an update call (scsiExe.txt), written in three parts: header, one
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

// Mode 2: standard output, flushed. Any other mode: scsiExe.txt in text mode, truncated when
// `begin`, else appended to; a file that cannot be opened loses the text.
void writeExecutionReport(int mode, const std::string& text, bool begin);

}  // namespace zek
