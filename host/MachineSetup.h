// The machine the library runs on. On the simulated platform the machine lives in the library,
// so the host program has it built by the library it loaded (an entry point of the simulated
// build only), from a machine description file or the built-in default machine; the real
// machine needs nothing.
#pragma once

namespace jorvhost {

struct HostSession;

// True when this build runs on the simulated platform (and takes --machine).
bool hasSimulatedMachine();

// 0 when the machine is ready; otherwise the exit code, with the reason written: kExitUsage when
// the description is refused, kExitUnavailable when the library cannot build a machine.
int setUpMachine(HostSession& session);

}  // namespace jorvhost
