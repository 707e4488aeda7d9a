#include "host/HostCommands.h"
#include "host/MachineSetup.h"
#include "sim/HostMachineSetup.h"

namespace jorvhost {

bool hasSimulatedMachine() {
    return true;
}

int setUpMachine(HostSession& session) {
    // Only the declaration is used: the function is the loaded library's.
    auto setUp = session.entryPoint<decltype(&setUpSimulatedMachine)>("setUpSimulatedMachine");
    if (setUp == nullptr) return kExitUnavailable;
    const std::string& machine = session.options.machine;
    char error[512] = {};
    int line = 0;
    if (setUp(machine.c_str(), error, sizeof error, &line)) return 0;
    session.err << "jorvhost: " << (machine.empty() ? "the default machine" : machine);
    if (line > 0) session.err << ", line " << line;
    session.err << ": " << error << "\n";
    return kExitUsage;
}

}  // namespace jorvhost
