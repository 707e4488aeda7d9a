#include "host/MachineSetup.h"
#include "sim/Machine.h"
#include "sim/MachineDescription.h"

namespace jorvhost {

bool hasSimulatedMachine() {
    return true;
}

bool setUpMachine(const HostOptions& options, std::ostream& err) {
    sim::Machine::instance().reset();
    sim::MachineDescriptionResult result = options.machine.empty()
                                               ? sim::loadDefaultMachine()
                                               : sim::loadMachineDescriptionFile(options.machine);
    if (result.ok) return true;
    err << "jorvhost: " << (options.machine.empty() ? "the default machine" : options.machine);
    if (result.line > 0) err << ", line " << result.line;
    err << ": " << result.error << "\n";
    return false;
}

}  // namespace jorvhost
