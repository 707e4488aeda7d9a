#include "tape/ModePageSteps.h"

#include <algorithm>
#include <cstring>

#include "core/Logger.h"

namespace zek {

ModePageSense::ModePageSense(const ModePageAddress& address, unsigned char senseLength)
    : ScsiCmdModeSense6(address.disableBlockDescriptors, 0, address.page, kModeAllocationLength) {
    setSubPageCode(address.subpage);
    if (senseLength != 0) setSenseDataLength(senseLength);
}

ModePageSelect::ModePageSelect(const ScsiCommand& sense, unsigned char length,
                               unsigned char senseLength)
    : ScsiCmdModeSelect6(length) {
    if (senseLength != 0) setSenseDataLength(senseLength);
    std::uint32_t copied = std::min(ioDataLength_, sense.getIoDataLength());
    if (copied != 0) std::memcpy(ioData_, sense.getIoData(), copied);
    if (ioDataLength_ != 0) ioData_[0] = 0;
}

bool ModePageSelect::holds(std::uint32_t offset, std::uint32_t width) const {
    return offset <= ioDataLength_ && width <= ioDataLength_ - offset;
}

void ModePageSelect::selectSavePagesOnly() {
    cdb_[1] = 0x01;
}

std::uint32_t modeDataLength(const ScsiCommand& sense) {
    if (sense.getIoDataLength() == 0) return 0;
    return std::min<std::uint32_t>(sense.getIoData()[0] + 1u, sense.getIoDataLength());
}

void dumpData(const char* module, const char* title, const ScsiCommand& cmd, std::uint32_t length) {
    logger->logBinary(module, 0, title, reinterpret_cast<const char*>(cmd.getIoData()),
                      std::min(length, cmd.getIoDataLength()));
}

void dumpModeData(const char* module, const char* title, const ScsiCommand& sense) {
    dumpData(module, title, sense, modeDataLength(sense));
}

void dumpSense(const char* module, const char* title, const ScsiCommand& cmd) {
    logger->logBinary(module, 0, title, reinterpret_cast<const char*>(cmd.getSenseData()),
                      cmd.getSenseDataLength());
}

}  // namespace zek
