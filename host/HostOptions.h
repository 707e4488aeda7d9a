// The command line of the host program: options anywhere, then a command and its arguments.
#pragma once

#include <string>
#include <vector>

namespace jorvhost {

struct HostOptions {
    std::string library;    // file name of the library to load
    std::string directory;  // working directory: Config.txt, Devlist.txt, microcode, reports
    std::string machine;    // simulated platform: the machine description file
    int mode = 0;           // the mode argument of scan and update
    bool force = false;     // update even when the drive has the configured level or a later one
    bool help = false;
    std::string command;
    std::vector<std::string> arguments;
};

// Reads the arguments after the program name; false with the reason in `error`.
bool parseCommandLine(const std::vector<std::string>& args, HostOptions& options,
                      std::string& error);

}  // namespace jorvhost
