#include "changer/ChangerCmdReadCartridgeLocation.h"

#include "changer/ChangerElementStatusData.h"
#include "core/Logger.h"

namespace {

// A descriptor with volume tag and identifier block of a slot, as the answer is sized for.
constexpr std::uint32_t kLocationDescriptorLength = 76;
constexpr std::uint32_t kHeadersLength = 16;

}  // namespace

ChangerCmdReadCartridgeLocation::ChangerCmdReadCartridgeLocation(std::uint16_t start,
                                                                 std::uint16_t count)
    : ChangerCmdReadElementStatus(
          ELEM_TYPE_ALL, start, count, 1, 1,
          std::uint32_t(count) * kLocationDescriptorLength + kHeadersLength) {}

ChangerCmdReadCartridgeLocation::~ChangerCmdReadCartridgeLocation() {
    for (StorageWithDVCIDElemStatusDescriptor* location : locations_) delete location;
}

int ChangerCmdReadCartridgeLocation::doTransformation() {
    transformed_ = true;
    ChangerElementStatusData report(ioData_, ioDataLength_, true);
    report.decodeData();
    ChangerElementStatusPage* page = report.getElementStatusPage(0);
    if (page == nullptr) return RC_CMD_ERROR;
    logger->logDebug("SCSI", 0, "decodeReadElementStatus Page 0: num descriptors: %d",
                     page->getNumberDescriptors());
    for (unsigned short i = 0; i < page->getNumberDescriptors(); ++i) {
        auto* slot = dynamic_cast<StorageWithDVCIDElemStatusDescriptor*>(page->getDescriptor(i));
        if (slot == nullptr) continue;
        locations_.push_back(new StorageWithDVCIDElemStatusDescriptor(
            slot->getElementAddress(), slot->isExcept(), slot->isFull(), slot->getAsc(),
            slot->getAscq(), slot->isSrcValid(), slot->getSrcStorageElemAddress(),
            slot->isPrimVolumeTagValid(), slot->getPrimVolumeTag(), slot->isAccess(),
            slot->isInvert(), slot->getCodeSet(), slot->getIdentifierType(),
            static_cast<short>(slot->getIdentifierLength()), slot->getBinary_Identifier()));
    }
    return RC_CMD_OK;
}

void ChangerCmdReadCartridgeLocation::transformOnce() {
    if (!transformed_) doTransformation();
}

unsigned short ChangerCmdReadCartridgeLocation::getNumberOfCartridgeLocations() {
    transformOnce();
    return static_cast<unsigned short>(locations_.size());
}

StorageWithDVCIDElemStatusDescriptor* ChangerCmdReadCartridgeLocation::getLocationElement(
    std::uint16_t index) {
    transformOnce();
    return index < locations_.size() ? locations_[index] : nullptr;
}
