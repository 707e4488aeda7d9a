// What the changer driver twins share: the changer parameters query, the log line of the
// element ranges, control codes without an answer, and reading the shared CDB.
#pragma once

#include <cstdint>

#include "core/ScsiCommand.h"
#include "platform/changer.h"

namespace zek {

// Queries the changer parameters into a zeroed record; false when the driver refused.
bool queryChangerParameters(void* handle, win::GET_CHANGER_PARAMETERS& parameters);

// Debug line of the first number and count of transports, drives, slots and ports.
void logChangerRanges(const char* prefix, const win::GET_CHANGER_PARAMETERS& parameters);

// Sends a control code with an input record and no output; false when the driver refused.
bool sendChangerControl(void* handle, win::DWORD code, void* record, win::DWORD size);

// The big-endian 16-bit CDB field at `offset`, 0 when the CDB is shorter.
std::uint16_t cdbWord(const ScsiCommand& command, unsigned offset);

}  // namespace zek
