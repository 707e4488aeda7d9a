#include "host/MachineSetup.h"

namespace jorvhost {

bool hasSimulatedMachine() {
    return false;
}

bool setUpMachine(const HostOptions&, std::ostream&) {
    return true;
}

}  // namespace jorvhost
