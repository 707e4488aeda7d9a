/*
 * Empties the simulated machine before building the described one, so a refused description leaves
 * the earlier machine gone, and hands the reason back through plain C buffers.
 */
#include "sim/HostMachineSetup.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "sim/Machine.h"
#include "sim/MachineDescription.h"

bool setUpSimulatedMachine(const char* descriptionFile, char* error, std::size_t errorSize,
                           int* line) {
    sim::Machine::instance().reset();
    const bool builtIn = descriptionFile == nullptr || *descriptionFile == '\0';
    sim::MachineDescriptionResult result =
        builtIn ? sim::loadDefaultMachine() : sim::loadMachineDescriptionFile(descriptionFile);
    if (result.ok) return true;
    if (line != nullptr) *line = result.line;
    if (error != nullptr && errorSize > 0) {
        // One byte is kept for the end mark: with errorSize 8, at most 7 characters are copied.
        const std::size_t length = std::min(result.error.size(), errorSize - 1);
        std::memcpy(error, result.error.data(), length);
        error[length] = '\0';
    }
    return false;
}
