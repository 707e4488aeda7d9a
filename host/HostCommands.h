// The commands of the host program. A command is one row of the table in HostCommands.cpp and
// one function that calls the library's exported functions through the loaded library.
#pragma once

#include <cstddef>
#include <ostream>
#include <string>
#include <vector>

#include "host/HostOptions.h"
#include "host/LoadedLibrary.h"

namespace jorvhost {

// Exit codes of the host itself; a command that calls the library exits with its result code.
constexpr int kExitUsage = 64;
constexpr int kExitUnavailable = 69;

struct HostSession {
    const HostOptions& options;
    const LoadedLibrary& library;
    std::ostream& out;
    std::ostream& err;

    // An entry point by its plain name; null, and the reason written, when it is missing.
    template <typename Function>
    Function entryPoint(const char* name) {
        auto function = library.function<Function>(name);
        if (function == nullptr) err << "jorvhost: the library exports no " << name << "\n";
        return function;
    }
};

struct HostCommand {
    const char* name;
    const char* synopsis;  // the arguments after the name
    const char* summary;
    std::size_t minArguments;
    std::size_t maxArguments;
    int (*run)(HostSession& session);
};

int runVersion(HostSession& session);
// Each calls the library and prints its result code with name and meaning and where its report
// went; update and update-all scan first.
int runScan(HostSession& session);
int runUpdate(HostSession& session);
int runUpdateAll(HostSession& session);

const HostCommand* findCommand(const std::string& name);
void printHelp(std::ostream& out);

// The whole program: parse, enter the working directory, load the library, run the command.
int runHost(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

}  // namespace jorvhost
