// The text of the element descriptors: one field per line, labels padded with dots so that
// the values line up.
#include <cstdio>
#include <sstream>

#include "changer/ElemStatusDescriptor.h"

namespace {

constexpr const char* kAscAscqLabel = "\n ASC/ASCQ ...................... ";
constexpr const char* kMediaPresentLabel = "\n Media Present ................. ";
constexpr const char* kRobotAccessLabel = "\n Robot Access Allowed .......... ";
constexpr const char* kMediaInvertedLabel = "\n Media Inverted ................ ";
constexpr const char* kVolumeTagLabel = "\n Volume Tag .................... ";
constexpr const char* kPlacedByOperatorLabel = "\n Media Placed by Operator ...... ";
constexpr const char* kImportEnabledLabel = "\n Import Enabled ................ ";
constexpr const char* kExportEnabledLabel = "\n Export Enabled ................ ";
constexpr const char* kSameBusLabel = "\n Same Bus as Medium Changer .... ";
constexpr const char* kScsiBusAddressLabel = "\n SCSI Bus Address .............. ";
constexpr const char* kLogicalUnitLabel = "\n Logical Unit Number ........... ";
constexpr const char* kCartridgeLocationLabel = "\n Cartridge Location............. ";
constexpr const char* kSourceValidLabel = "\n Source Element Address Valid .. ";
constexpr const char* kSourceAddressLabel = "\n Source Element Address ........ ";
constexpr const char* kLocationLabel = "\n Location (Fra/Col/Row/Acc)..... ";
constexpr const char* kDeviceIdLabel = "\n Device ID ..................... ";

struct DescriptorLabels {
    const char* address;
    const char* state;
};
constexpr DescriptorLabels kStorageLabels{"\nSlot Address ................... ",
                                          "\n Slot State .................... "};
constexpr DescriptorLabels kTransportLabels{"\nRobot Address ",
                                            "\n Robot State ................... "};
constexpr DescriptorLabels kImportExportLabels{"\nImport/Export Station Address ",
                                               "\n Import/Export State ........... "};
constexpr DescriptorLabels kDriveLabels{"\nDrive Address ", "\n Drive State ................... "};

std::string upToZero(const std::string& text) { return text.substr(0, text.find('\0')); }

std::string bytesUpToZero(const unsigned char* bytes, std::size_t count) {
    return upToZero(std::string(reinterpret_cast<const char*>(bytes), count));
}

// The drive presence note a drive with device identifier shows after its ASC/ASCQ value.
const char* drivePresenceNote(std::uint8_t asc, std::uint8_t ascq) {
    if (ascq != 0x00) return "";
    if (asc == 0x81) return " (Drive Present)";
    if (asc == 0x82) return " (Drive Not Present)";
    return "";
}

}  // namespace

// ---------------------------------------------------------------- common builders

std::string ElemStatusDescriptor::elementAddressToString() const {
    return std::to_string(elementAddress_);
}

std::string ElemStatusDescriptor::exceptToString() const { return except_ ? "Abnormal" : "Normal"; }

std::string ElemStatusDescriptor::fullToString() const {
    return std::string(kMediaPresentLabel) + flagText(full_);
}

std::string ElemStatusDescriptor::asc_ascqToString() const {
    char value[8];
    std::snprintf(value, sizeof value, "%02X%02X", asc_, ascq_);
    return std::string(kAscAscqLabel) + value;
}

std::string ElemStatusDescriptor::srcElemAddressToString() const {
    std::ostringstream text;
    if (srcValid_) {
        text << kSourceValidLabel << "Yes" << kSourceAddressLabel << srcStorageElemAddress_;
        return text.str();
    }
    unsigned location = srcStorageElemAddress_;
    text << kSourceAddressLabel << "N/A" << kLocationLabel << (location >> 11) << "/"
         << ((location >> 8) & 0x07) << "/" << ((location >> 4) & 0x0F) << "/"
         << ((location & 0x01) != 0 ? "B" : "A") << " (RX7100/8100 only)";
    return text.str();
}

std::string ElemStatusDescriptor::volumeTagLine() {
    return std::string(kVolumeTagLabel) + upToZero(getPrimVolumeTag());
}

// ---------------------------------------------------------------- per class

std::string StorageElemStatusDescriptor::toString() {
    std::ostringstream text;
    text << kStorageLabels.address << elementAddressToString() << kStorageLabels.state
         << exceptToString() << asc_ascqToString() << fullToString() << kRobotAccessLabel
         << flagText(access_) << srcElemAddressToString() << kMediaInvertedLabel
         << flagText(invert_) << volumeTagLine();
    return text.str();
}

std::string StorageWithDVCIDElemStatusDescriptor::toString() {
    return StorageElemStatusDescriptor::toString() + identifierToString();
}

std::string StorageWithDVCIDElemStatusDescriptor::identifierToString() {
    return std::string(kCartridgeLocationLabel) +
           bytesUpToZero(id_.identifier, id_.identifierLength);
}

std::string MediumTransportElemStatusDescriptor::toString() {
    std::ostringstream text;
    text << kTransportLabels.address << elementAddressToString() << kTransportLabels.state
         << exceptToString() << asc_ascqToString() << fullToString() << srcElemAddressToString()
         << kMediaInvertedLabel << flagText(invert_) << volumeTagLine();
    return text.str();
}

std::string IOElemStatusDescriptor::toString() {
    std::ostringstream text;
    text << kImportExportLabels.address << elementAddressToString() << kImportExportLabels.state
         << exceptToString() << asc_ascqToString() << fullToString();
    if (full_) text << kPlacedByOperatorLabel << flagText(operatorPlaced_);
    text << kImportEnabledLabel << flagText(importEnable_) << kExportEnabledLabel
         << flagText(exportEnable_) << kRobotAccessLabel << flagText(access_)
         << srcElemAddressToString() << kMediaInvertedLabel << flagText(invert_)
         << volumeTagLine();
    return text.str();
}

std::string IOElemwDVCIDStatusDescriptor::toString() {
    std::string text = IOElemStatusDescriptor::toString();
    if (!mediaChangerConnected_) return text;
    return text + "\n SCS Vendor ID ................. " + upToZero(vendorId_) +
           "\n SCS Model ID .................. " + upToZero(modelId_) +
           "\n SCS Serial Number.............. " + upToZero(serialNumber_) +
           "\n SCS First Storage Address ..... " + upToZero(firstStorageElementAddress_) +
           "\n SCS Frame Number  ............. " + upToZero(frameNumber_);
}

std::string DataTransferElemStatusDescriptor::lunToString() const {
    return std::string(kLogicalUnitLabel) + (lunValid_ ? std::to_string(lun_) : "N/A");
}

std::string DataTransferElemStatusDescriptor::scsiBusAddressToString() const {
    return std::string(kScsiBusAddressLabel) +
           (idValid_ ? std::to_string(scsiBusAddress_) : "N/A");
}

std::string DataTransferElemStatusDescriptor::driveText(const std::string& ascNote) {
    std::ostringstream text;
    text << kDriveLabels.address << elementAddressToString() << kDriveLabels.state
         << exceptToString() << asc_ascqToString() << ascNote << fullToString()
         << kRobotAccessLabel << flagText(access_) << srcElemAddressToString()
         << kMediaInvertedLabel << flagText(invert_) << kSameBusLabel << (notBus_ ? "No" : "Yes")
         << scsiBusAddressToString() << lunToString() << volumeTagLine();
    return text.str();
}

std::string DataTransferElemStatusDescriptor::toString() { return driveText(""); }

std::string DataTransferwDVCIDElemStatusDescriptor::toString() {
    return driveText(drivePresenceNote(asc_, ascq_));
}

std::string DataTransferwDVCIDElemStatusDescriptor::identifierToString() {
    if (id_.identifierLength == 0 || id_.identifier[0] == 0) return std::string(kDeviceIdLabel) + "N/A";
    return std::string(kDeviceIdLabel) +
           std::string(reinterpret_cast<const char*>(id_.identifier), id_.identifierLength);
}
