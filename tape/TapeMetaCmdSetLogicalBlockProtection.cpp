#include "tape/TapeMetaCmdSetLogicalBlockProtection.h"

#include "core/Logger.h"
#include "core/ZEKScsiTarget.h"
#include "core/ZEKTapeDriverCommands.h"
#include "tape/ModePageSteps.h"
#include "tape/TapeFields.h"

namespace {

// Offsets in the mode data of the protection subpage, block descriptors disabled.
constexpr std::uint32_t kMethod = 8;
constexpr std::uint32_t kInfoLength = 9;
constexpr std::uint32_t kFlags = 10;
constexpr unsigned char kWriteFlag = 0x80;
constexpr unsigned char kReadFlag = 0x40;
constexpr unsigned char kRecoverFlag = 0x20;

}  // namespace

TapeMetaCmdSetLogicalBlockProtection::TapeMetaCmdSetLogicalBlockProtection(
    ScsiTarget* target, unsigned char senseLength)
    : TapeMetaCommands(target, senseLength) {}

ReturnCode TapeMetaCmdSetLogicalBlockProtection::setLBP() {
    if (target == nullptr) return RC_CMD_NO_DEVICE_ADDRESS;
    if (auto* driverTarget = dynamic_cast<ZEKScsiTarget*>(target))
        return setThroughDriver(*driverTarget);
    return setByModeSelect();
}

ReturnCode TapeMetaCmdSetLogicalBlockProtection::setThroughDriver(ZEKScsiTarget& driverTarget) {
    logger->logDebug("SCSI", 0, "ZEKTapeMetaCmdSetLogicalBlockProtection::setLBP()");
    ZEKTapeCmdSetLogicalBlockProtection cmd;
    prepareStep(cmd);
    cmd.setLbpMethod(lbpMethod);
    cmd.setLbpInfoLength(lbpInfoLength);
    cmd.setLbpWrite(lbpWrite);
    cmd.setLbpRead(lbpRead);
    cmd.setLbpRBDP(lbpRBDP);
    ReturnCode rc = driverTarget.scsiExecCmd(cmd);
    takeoverCmdData(cmd);
    return rc;
}

ReturnCode TapeMetaCmdSetLogicalBlockProtection::setByModeSelect() {
    zek::ModePageSense sense({true, 0x0A, 0xF0}, stepSenseLength);
    ReturnCode rc = sendStep(sense);
    if (rc != RC_CMD_OK) return rc;
    zek::dumpModeData("SCSI", "setLBP() ModeSense Data", sense);
    zek::ModePageSelect select(sense, static_cast<unsigned char>(zek::DataView(sense).u8(7) + 8),
                               stepSenseLength);
    if (!select.holds(kFlags, 1)) {
        logger->logError("SCSI", 0, "setLBP() protection page too short, %lu bytes",
                         static_cast<unsigned long>(select.getIoDataLength()));
        return RC_CMD_ERROR;
    }
    unsigned char* data = select.getIoData();
    data[4] &= 0x7F;
    data[kMethod] = lbpMethod;
    data[kInfoLength] = lbpInfoLength;
    zek::setFlag(data[kFlags], kWriteFlag, lbpWrite != 0);
    zek::setFlag(data[kFlags], kReadFlag, lbpRead != 0);
    zek::setFlag(data[kFlags], kRecoverFlag, lbpRBDP != 0);
    rc = sendStep(select);
    takeoverCmdData(select);
    if (rc == RC_CMD_OK)
        logger->logDebug("SCSI", 0, "setLBP() ModeSelect Data Passed");
    else
        zek::dumpSense("SCSI", "setLBP() ModeSelect Data Failed", select);
    return rc;
}
