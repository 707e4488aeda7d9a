#include "host/MachineSetup.h"

namespace jorvhost {

bool hasSimulatedMachine() {
    return false;
}

int setUpMachine(HostSession&) {
    return 0;
}

}  // namespace jorvhost
