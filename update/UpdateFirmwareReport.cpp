// The execution report members of UpdateFirmware.
#include "core/Logger.h"
#include "core/ScsiTarget.h"
#include "update/ApiCodes.h"
#include "update/ComponentId.h"
#include "update/ExecutionReport.h"
#include "update/ProcessObjects.h"
#include "update/ProductKey.h"
#include "update/UpdateFirmware.h"

void UpdateFirmware::showResultHeader(int mode) {
    report_.clear();
    zek::addToExecutionReport(mode, zek::executionReportHeader(), report_);
}

void UpdateFirmware::showResultTrailer(int mode) {
    zek::addToExecutionReport(mode, zek::executionReportTrailer(), report_);
    if (mode != API_MODE_STDOUT) zek::writeExecutionReportFile(report_);
    report_.clear();
}

void UpdateFirmware::showUpdateResult(int device, int mode, int result) {
    if (device < 0 || device >= static_cast<int>(listOfSupportedDevices.size())) {
        logger->logDebug("MAIN", 0, "Invalid Device Number provided (FW_NO_DRIVE_CONNECTED)");
        return;
    }
    ScsiTarget* target = listOfSupportedDevices[device];
    if (target == nullptr) return;
    zek::ExecutionReportEntry entry;
    entry.result = result;
    entry.message = resultMessage_;
    getProductString(target, entry.device.productKey);
    ComponentId ids;
    char devlistFile[] = "Devlist.txt";
    if (!ids.initialize(devlistFile))
        logger->logDebug("MAIN", 0, "Componet IDs initialization failed (FW_CONFIG_ERROR)");
    if (!ids.isValid(entry.device.productKey))
        logger->logDebug("MAIN", 0, "Not supported product (FW_CONFIG_ERROR)");
    entry.device.componentId = ids.getId4InquiryData(entry.device.productKey);
    entry.device.hostAdapterId = target->getHostAdapterId();
    entry.device.busNumber = target->getBusNumber();
    entry.device.targetId = target->getTargetId();
    entry.device.lun = target->getLun();
    entry.device.firmwareVersion = target->getFirmwareVersion();
    zek::addToExecutionReport(mode, zek::executionReportElement(entry), report_);
}
