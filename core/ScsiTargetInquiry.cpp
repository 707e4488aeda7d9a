// The initial inquiry of an opened device: type, vendor, model, firmware level, serial number
// and, for tape drives, the interface (parallel SCSI, SAS or Fibre Channel).
#include <cstring>
#include <string>

#include "core/Bytes.h"
#include "core/Logger.h"
#include "core/ReturnedData.h"
#include "core/ScsiCmdInquiry.h"
#include "core/ScsiTarget.h"

namespace {

constexpr unsigned short kInquiryLogId = 5;
constexpr unsigned char kTapeDrive = 0x01;
constexpr unsigned char kMediumChanger = 0x08;
constexpr unsigned char kSasProtocol = 6;

// Bytes of the command's data buffer from an offset, at most `width`, up to the first NUL.
std::string textField(const ScsiCommand& cmd, std::uint32_t offset, std::uint32_t width) {
    std::string text;
    const unsigned char* data = cmd.getIoData();
    for (std::uint32_t i = offset; i < offset + width && i < cmd.getIoDataLength() && data[i] != 0;
         ++i)
        text.push_back(static_cast<char>(data[i]));
    return text;
}

unsigned char dataByte(const ScsiCommand& cmd, std::uint32_t index) {
    return index < cmd.getIoDataLength() ? cmd.getIoData()[index] : 0;
}

bool modelHintsSas(const std::string& model) {
    return model.find("FQ") != std::string::npos || model.find("KX") != std::string::npos;
}

}  // namespace

namespace zek {

// The serial number of a VPD page 80h answer: the declared page length, bounded by the buffer.
std::string serialNumberFromPage(const ScsiCommand& page) {
    std::uint32_t length = page.getIoDataLength() >= 4 ? getBe16(page.getIoData() + 2) : 0;
    if (length + 4 >= page.getIoDataLength())
        length = page.getIoDataLength() >= 4 ? page.getIoDataLength() - 4 : 0;
    return textField(page, 4, length);
}

// Interface of a tape drive by its device identification page: "SAS" when a second
// designation descriptor names the SAS protocol or the page has the SAS drives' length;
// otherwise "SAS" when the standard data hinted SAS, else "Fibre".
std::string interfaceFromDeviceIdentification(const ScsiCommand& page, bool sasHint) {
    int remaining = int(dataByte(page, 3)) - int(dataByte(page, 7));
    if (remaining > 4) {
        std::uint32_t second = 8u + dataByte(page, 7);
        if (second < page.getIoDataLength()) {
            unsigned char first = dataByte(page, second);
            logger->logDebug(
                "SCSI", 0,
                "Port Identification descriptor is available. length is 0x%02X value 0x%02X",
                remaining, first);
            if ((first >> 4) == kSasProtocol) {
                logger->logDebug("SCSI", 0,
                                 "Interface SAS Typ detected by Inquiry Page 0x83 Byte %d",
                                 static_cast<int>(second));
                return "SAS";
            }
        }
        if (dataByte(page, 3) == 0x52) {
            logger->logDebug("SCSI", 0,
                             "Interface SAS Typ detected by Inquiry Page 0x83 Byte 3 page length");
            return "SAS";
        }
    }
    return sasHint ? "SAS" : "Fibre";
}

}  // namespace zek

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

    deviceType_ = dataByte(standard, 0);
    vendorName_ = textField(standard, 8, 8);
    modelName_ = textField(standard, 16, 16);
    firmwareVersion_ = textField(standard, 32, 4);
    inquiryByte6_ = dataByte(standard, 6);
    inquiryByte7_ = dataByte(standard, 7);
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
        if (scsiExecCDB(standard) == RC_CMD_OK && dataByte(standard, 2) == 6 &&
            (dataByte(standard, 38) >> 4) == 6) {
            logger->logDebug("SCSI", 0, "Interface Typ SAS detected by Inquiry Page 0");
            sasHint = true;
        }
    }
    ScsiCmdInquiry identification(0x83, true, 100);
    if (scsiExecCDB(identification) != RC_CMD_OK) return sasHint ? "SAS" : "Fibre";
    zek::logReturnedData("SCSI", 0, "Inquiry Page 0x83 " + modelName_, *this, identification);
    return zek::interfaceFromDeviceIdentification(identification, sasHint);
}
