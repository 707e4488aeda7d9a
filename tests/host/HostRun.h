// Runs the host program's whole command line in this process, with its output captured.
#pragma once

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "TempWorkDir.h"
#include "host/HostCommands.h"

namespace hosttest {

struct HostRun {
    int exitCode;
    std::string out;
    std::string err;
};

inline HostRun runHost(const std::vector<std::string>& args) {
    std::ostringstream out;
    std::ostringstream err;
    int exitCode = jorvhost::runHost(args, out, err);
    return {exitCode, out.str(), err.str()};
}

// The example Config.txt, Devlist.txt and microcode images, copied into the directory (the
// example host program's folder stays behind).
inline void copyExamples(const zektest::TempWorkDir& dir) {
    for (const auto& file : std::filesystem::directory_iterator(ZEK_EXAMPLES_DIR))
        if (file.is_regular_file())
            std::filesystem::copy_file(file.path(), dir.path() / file.path().filename());
}

}  // namespace hosttest
