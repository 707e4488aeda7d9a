// What a device returned into a command's data buffer, for decoders and hex dumps: a buffer is
// often made larger than the answer (as large as the device claims it needs), and the rest of it
// holds nothing the device sent.
#pragma once

#include <cstdint>
#include <string>

class ScsiCommand;
class ScsiTarget;

namespace zek {

// The bytes of `command`'s data buffer that `device` returned for it; `command` must be the
// last command the device object ran.
std::uint32_t returnedLength(ScsiTarget& device, const ScsiCommand& command);

// A hex dump of those bytes.
void logReturnedData(const std::string& module, unsigned short id, const std::string& title,
                     ScsiTarget& device, const ScsiCommand& command);

}  // namespace zek
