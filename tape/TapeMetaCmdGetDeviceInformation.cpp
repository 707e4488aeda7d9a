#include "tape/TapeMetaCmdGetDeviceInformation.h"

#include "core/Logger.h"
#include "core/ScsiCmdInquiry.h"
#include "core/ZEKScsiTarget.h"
#include "core/ZEKTapeDriverCommands.h"
#include "tape/TapeMetaCmdQueryParam.h"

namespace {

constexpr unsigned short kStandardInquiryLength = 36;
constexpr std::uint8_t kTapeDevice = 1;
constexpr unsigned char kBlockLengthQuerySenseLength = 32;

}  // namespace

TapeMetaCmdGetDeviceInformation::TapeMetaCmdGetDeviceInformation(ScsiTarget* target,
                                                                 unsigned char senseLength)
    : TapeMetaCommands(target, senseLength) {}

ReturnCode TapeMetaCmdGetDeviceInformation::queryDeviceInformation() {
    information.clear();
    if (target == nullptr) return RC_CMD_NO_DEVICE_ADDRESS;
    ReturnCode rc = RC_CMD_OK;
    if (auto* driverTarget = dynamic_cast<ZEKScsiTarget*>(target)) rc = askDriver(*driverTarget);
    if (information.type == DeviceInformationData::kUnknownType) rc = inquire();
    if (information.type == kTapeDevice &&
        information.blockSize == DeviceInformationData::kUnknownValue)
        rc = queryBlockLength();
    logger->logDebug("SCSI", 0, "queryDeviceInformation() rc:%d", static_cast<int>(rc));
    return rc;
}

ReturnCode TapeMetaCmdGetDeviceInformation::askDriver(ZEKScsiTarget& driverTarget) {
    ZEKTapeCmdGetDeviceInformation cmd;
    prepareStep(cmd);
    ReturnCode rc = driverTarget.scsiExecCmd(cmd);
    if (rc == RC_CMD_OK) information = *cmd.getDeviceInformationData();
    takeoverCmdData(cmd);
    return rc;
}

ReturnCode TapeMetaCmdGetDeviceInformation::inquire() {
    ScsiCmdInquiry inquiry(0, false, kStandardInquiryLength);
    prepareStep(inquiry);
    ReturnCode rc = sendStep(inquiry);
    logger->logDebug("SCSI", 0, "queryDeviceInformation() inquiry rc:%d", static_cast<int>(rc));
    takeoverCmdData(inquiry);
    if (rc != RC_CMD_OK) return rc;
    information.type = inquiry.getPeripheralDeviceType();
    information.name = target->getDriverName();
    information.vid = inquiry.getVendorId();
    information.pid = inquiry.getProductId();
    return rc;
}

ReturnCode TapeMetaCmdGetDeviceInformation::queryBlockLength() {
    TapeMetaCmdQueryParam query(target, kBlockLengthQuerySenseLength);
    win::ULONG blockSize = information.blockSize;
    ReturnCode rc = query.getBlockLength(blockSize);
    information.blockSize = blockSize;
    logger->logDebug("SCSI", 0, "queryDeviceInformation() getBlockSize rc:%d",
                     static_cast<int>(rc));
    takeoverCmdData(query);
    return rc;
}
