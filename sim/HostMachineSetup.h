// The simulated build's entry point for a host program that loads the library by its file name
// and links nothing of it: the machine has to be built inside the copy that was loaded, since a
// host program's own copy of the simulator would be a second machine the library never sees. The
// native build has no such entry point.
#pragma once

#include <cstddef>

extern "C" {
// Resets the simulated machine, then builds the one of the description file, or the built-in
// machine when `descriptionFile` is null or empty. False when the description is refused: the
// reason, cut to `errorSize` bytes with its end mark, in `error` (nothing is written there when
// `errorSize` is 0), and the line of the first error (0 when the file cannot be read) in `line`.
bool setUpSimulatedMachine(const char* descriptionFile, char* error, std::size_t errorSize,
                           int* line);
}
