#include "changer/ChangerDriveMapping.h"

#include <algorithm>

#include "core/Logger.h"
#include "scan/DeviceController.h"

namespace {

constexpr const char* kModule = "CLCO";
constexpr unsigned char kChangerType = 0x08;
constexpr unsigned char kTapeType = 0x01;

bool isUnread(const char* serial) {
    return std::all_of(serial, serial + std::char_traits<char>::length(serial),
                       [](char c) { return c == ' '; });
}

DriveMapping recordOf(ScsiTarget& changer, ScsiTarget& drive) {
    DriveMapping record;
    record.ChangerSerialNumber = changer.getSerialNumber();
    record.ChangerTargetId = changer.getTargetId();
    record.ChangerLun = changer.getLun();
    record.ChangerHostAdapterId = changer.getHostAdapterId();
    record.ChangerBusNumber = changer.getBusNumber();
    record.ChangerDriverName = changer.getDriverName();
    record.DriveSerialNumber = drive.getSerialNumber();
    record.DriveTargetId = drive.getTargetId();
    record.DriveLun = drive.getLun();
    record.DriveHostAdapterId = drive.getHostAdapterId();
    record.DriveBusNumber = drive.getBusNumber();
    record.DriveModelName = drive.getModelName();
    record.DriveDriverName = drive.getDriverName();
    return record;
}

}  // namespace

ChangerDriveMapping::ChangerDriveMapping() : ChangerLibraryBaseCommands(nullptr, nullptr) {}

void ChangerDriveMapping::getMapping(DeviceController& devices,
                                     std::vector<DriveMapping>& mapping) {
    for (int i = 0; i < devices.getDeviceCount(); ++i) {
        ScsiTarget* changer = devices.getDevice(i);
        if (changer == nullptr || changer->getDeviceTyp() != kChangerType) continue;
        setChanger(changer);
        bool wasOpen = changer->isOpened();
        changer->openDevice();
        mapChanger(devices, *changer, mapping);
        // A changer is left as it was found, whichever way its reading ended.
        if (!wasOpen) changer->closeDevice();
    }
}

void ChangerDriveMapping::mapChanger(DeviceController& devices, ScsiTarget& changer,
                                     std::vector<DriveMapping>& mapping) {
    logger->logDebug(kModule, 0, "ChangerDriveMapping::getMapping for [%s][%s][%s]",
                     changer.getModelName(), changer.getSerialNumber(),
                     changer.getDeviceSpecialFile());
    if (!getElementAddressRanges()) {
        logger->logError(
            kModule, 0,
            "ChangerDriveMapping::getMapping, getElementAddressRanges failed for changer %s",
            changer.getSerialNumber());
        return;
    }
    ChangerCmdReadElementStatus cmd(ELEM_TYPE_DATA_TRANSFER, firstDataTransferElementAddress_,
                                    numberOfDataTransferElements_, 0, 1, 8);
    DescriptorTable table = readDescriptorTable(cmd);
    logger->logDebug(kModule, 0, "ChangerDriveMapping::getMapping ElementCount: %d", table.count);
    if (table.first == nullptr) {
        logger->logWarning(kModule, 0,
                           "ChangerDriveMapping::getMapping - Could not retrieve DescriptorTable");
        return;
    }
    dumpReturned("ChangerDriveMapping::getMapping - Descriptor Data Of ReadElement", cmd);
    for (unsigned e = 0; e < table.count; ++e) {
        unsigned char* d = table.descriptor(e);
        if (d == nullptr) break;
        std::uint32_t left = table.bytes - std::uint32_t(d - table.first);
        std::uint32_t offset = table.identifierOffset();
        if (left < offset + 4) continue;
        unsigned char* block = d + offset;
        std::uint32_t length = std::min<std::uint32_t>(std::uint8_t(block[3] + 4), left - offset);
        if (block[3] == 0)
            logger->logError(kModule, 0,
                             "ChangerDriveMapping::getMapping - identifier of length 0");
        else
            logger->logBinary(kModule, 0, "ChangerDriveMapping::getMapping - identifier",
                              reinterpret_cast<const char*>(block), length);
        matchDrives(devices, changer, block, length, mapping);
    }
}

void ChangerDriveMapping::matchDrives(DeviceController& devices, ScsiTarget& changer,
                                      unsigned char* block, std::uint32_t length,
                                      std::vector<DriveMapping>& mapping) {
    for (int j = 0; j < devices.getDeviceCount(); ++j) {
        ScsiTarget* drive = devices.getDevice(j);
        if (drive == nullptr || drive->getDeviceTyp() != kTapeType) continue;
        setDevice(drive);
        bool wasOpen = drive->isOpened();
        if (!drive->isInquiryDataValid() || isUnread(drive->getSerialNumber())) drive->openDevice();
        if (compareDeviceInquiry(block, length)) {
            mapping.push_back(recordOf(changer, *drive));
            logger->logDebug(
                kModule, 0,
                "ChangerDriveMapping::getMapping -  device[%d] map.DriveDriverName: %s "
                "map.ChangerDriverName: %s",
                j, drive->getDriverName(), changer.getDriverName());
        } else {
            logger->logDebug(
                kModule, 0, "ChangerDriveMapping::getMapping -  compareInquiry no match device[%s]",
                drive->getSerialNumber());
        }
        if (!wasOpen) drive->closeDevice();
    }
}
