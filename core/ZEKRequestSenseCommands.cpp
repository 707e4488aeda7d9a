// Constructors of the two driver REQUEST SENSE commands; their driver calls are in
// ZEKScsiCommandsPlatform.cpp.
#include "core/ZEKChangerCmdRequestSense.h"
#include "core/ZEKScsiCmdRequestSense.h"

namespace {

constexpr unsigned char kRequestSenseOpcode = 0x03;
constexpr std::uint32_t kDefaultSenseBufferLength = 32;

void sizeSenseBuffer(ZEKScsiCommand& command, std::uint32_t length) {
    command.setIoDataLength(length != 0 ? length : kDefaultSenseBufferLength);
}

}  // namespace

ZEKScsiCmdRequestSense::ZEKScsiCmdRequestSense() : ZEKScsiCommand(CDB_LENGTH_6) {
    setCmdCode(kRequestSenseOpcode);
}

ZEKScsiCmdRequestSense::ZEKScsiCmdRequestSense(win::ULONG length) : ZEKScsiCmdRequestSense() {
    sizeSenseBuffer(*this, length);
}

ZEKScsiCmdRequestSense::ZEKScsiCmdRequestSense(GenericScsiCommand* generic)
    : ZEKScsiCommand(generic) {}

ZEKChangerCmdRequestSense::ZEKChangerCmdRequestSense() : ZEKScsiCommand(CDB_LENGTH_6) {
    setCmdCode(kRequestSenseOpcode);
}

ZEKChangerCmdRequestSense::ZEKChangerCmdRequestSense(win::ULONG length)
    : ZEKChangerCmdRequestSense() {
    sizeSenseBuffer(*this, length);
}

ZEKChangerCmdRequestSense::ZEKChangerCmdRequestSense(GenericScsiCommand* generic)
    : ZEKScsiCommand(generic) {}
