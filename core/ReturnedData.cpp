#include "core/ReturnedData.h"

#include <algorithm>

#include "core/Logger.h"
#include "core/ScsiTarget.h"

namespace zek {

std::uint32_t returnedLength(ScsiTarget& device, const ScsiCommand& command) {
    if (command.getIoData() == nullptr) return 0;
    return std::min<std::uint32_t>(command.getIoDataLength(), device.GetTransferredDataLength());
}

void logReturnedData(const std::string& module, unsigned short id, const std::string& title,
                     ScsiTarget& device, const ScsiCommand& command) {
    logger->logBinary(module, id, title, reinterpret_cast<const char*>(command.getIoData()),
                      returnedLength(device, command));
}

}  // namespace zek
