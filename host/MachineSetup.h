// The machine the library runs on. On the simulated platform the host program builds it first,
// from a machine description file or the built-in default machine; the real machine needs
// nothing.
#pragma once

#include <ostream>

#include "host/HostOptions.h"

namespace jorvhost {

// True when this build runs on the simulated platform (and takes --machine).
bool hasSimulatedMachine();

// False, with the reason written, when the description cannot be read.
bool setUpMachine(const HostOptions& options, std::ostream& err);

}  // namespace jorvhost
