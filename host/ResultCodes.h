// The library's result codes as the host program shows them (number, name and meaning), and the
// host's own exit codes.
#pragma once

#include <ostream>
#include <string>

namespace jorvhost {

// "6 FW_NO_DRIVE_CONNECTED: no supported device"; a code the library does not define shows as
// "12 (not a result code of the library)".
std::string describeResult(int result);

// One line per result code, for --help.
void printResultCodes(std::ostream& out);

// "64: a wrong command line, ..." for each exit code of the host's own; empty for another code.
std::string describeHostExit(int code);
// One line per exit code of the host's own, for --help.
void printHostExitCodes(std::ostream& out);

}  // namespace jorvhost
