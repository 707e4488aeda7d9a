// The initial inquiry of an opened device: type, vendor, model, firmware level, serial number
// and, for tape drives, the interface (parallel SCSI, SAS or Fibre Channel).
#include <cstring>
#include <string>

#include "core/InquiryPages.h"
#include "core/Logger.h"
#include "core/ReturnedData.h"
#include "core/ScsiCmdInquiry.h"
#include "core/ScsiTarget.h"

namespace {

constexpr unsigned short kInquiryLogId = 5;
constexpr unsigned char kTapeDrive = 0x01;
constexpr unsigned char kMediumChanger = 0x08;

bool modelHintsSas(const std::string& model) {
    return model.find("FQ") != std::string::npos || model.find("KX") != std::string::npos;
}

}  // namespace

ReturnCode ScsiTarget::retrieveInitialInquiryData() {
    if (inquiryDataValid_) {
        logger->logDebug("SCSI", kInquiryLogId,
                         "retrieveInitialInquiryData() Inquiry Data are already set");
        logger->logDebug("SCSI", kInquiryLogId, "retrieveInitialInquiryData() returned CMD_OK!");
        return RC_CMD_OK;
    }
    logger->logDebug("SCSI", kInquiryLogId, "retrieveInitialInquiryData() Inquiry");
    ScsiCmdInquiry standard(0, false, 36);
    if (scsiExecCDB(standard) != RC_CMD_OK && scsiExecCDB(standard) != RC_CMD_OK) {
        logger->logDebug("SCSI", kInquiryLogId, "ScsiTarget::open Inquiry cmd failed: (%d-%d-%d)",
                         hostAdapterId_, static_cast<int>(targetId_), static_cast<int>(lun_));
        closeDevice();
        return RC_CMD_ERROR;
    }
    logger->logDebug("SCSI", kInquiryLogId, "retrieveInitialInquiryData() Inquiry passed");
    zek::logReturnedData("SCSI", kInquiryLogId, "Standard Inquiry Page 0x00", *this, standard);

    deviceType_ = zek::inquiryByte(standard, 0);
    vendorName_ = zek::inquiryText(standard, 8, 8);
    modelName_ = zek::inquiryText(standard, 16, 16);
    firmwareVersion_ = zek::inquiryText(standard, 32, 4);
    inquiryByte6_ = zek::inquiryByte(standard, 6);
    inquiryByte7_ = zek::inquiryByte(standard, 7);
    interfaceType_ = "N/A";

    if (deviceType_ != kTapeDrive && deviceType_ != kMediumChanger) {
        logger->logDebug("SCSI", kInquiryLogId, "ScsiTarget::skip Inquiry page 0x80");
        serialNumber_ = "";
    } else {
        ScsiCmdInquiry serial(0x80, true, 30);
        if (scsiExecCDB(serial) == RC_CMD_OK) {
            serialNumber_ = zek::serialNumberFromPage(serial);
            zek::logReturnedData("SCSI", kInquiryLogId, "Inquiry Data 0x80", *this, serial);
        } else {
            serialNumber_ = "";
            logger->logDebug("SCSI", kInquiryLogId, "ScsiTarget::Inquiry page 0x80 failed");
        }
        bool parallel = (inquiryByte6_ & 0x01) != 0 || (inquiryByte7_ & 0x20) != 0;
        if (parallel)
            interfaceType_ = "SCSI";
        else if (deviceType_ == kTapeDrive)
            interfaceType_ = detectSerialInterface(standard);
    }

    logger->logDebug("SCSI", kInquiryLogId, "ScsiTarget::open Inquiry cmd OK [%s-%s]",
                     vendorName_.c_str(), modelName_.c_str());
    inquiryDataValid_ = true;
    queryHostAdapterInformation();
    logger->logDebug("SCSI", kInquiryLogId, "retrieveInitialInquiryData() returned CMD_OK!");
    return RC_CMD_OK;
}

std::string ScsiTarget::detectSerialInterface(ScsiCmdInquiry& standard) {
    bool sasHint = false;
    if (modelHintsSas(modelName_)) {
        logger->logDebug("SCSI", 0, "Check Interface Typ by Inquiry Page 0");
        standard.setTransferLength(96);
        if (scsiExecCDB(standard) == RC_CMD_OK && zek::inquiryByte(standard, 2) == 6 &&
            (zek::inquiryByte(standard, 38) >> 4) == 6) {
            logger->logDebug("SCSI", 0, "Interface Typ SAS detected by Inquiry Page 0");
            sasHint = true;
        }
    }
    ScsiCmdInquiry identification(0x83, true, 100);
    if (scsiExecCDB(identification) != RC_CMD_OK) return sasHint ? "SAS" : "Fibre";
    zek::logReturnedData("SCSI", 0, "Inquiry Page 0x83 " + modelName_, *this, identification);
    return zek::interfaceFromDeviceIdentification(identification, sasHint);
}
