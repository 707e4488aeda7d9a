// The library operations over a changer's answers: the element address page, the descriptor
// tables of READ ELEMENT STATUS, the drive found by its serial number in the device
// identifiers, the import/export inventory and the volume tags.
#include <memory>
#include <string>
#include <vector>

#include "FuzzSupport.h"
#include "changer/ChangerLibraryCommands.h"
#include "sim/MediumChanger.h"

namespace {

void operate(zekfuzz::Session& session) {
    auto library = std::make_shared<sim::MediumChanger>();
    library->attachDrive(256, "ZEK", "ZEKDRV-KX8", "ZK8F000202");
    library->placeCartridge(16, "ZK0002L9");
    library->placeCartridge(256, "ZK0001L8");
    ScsiTarget changer;
    if (!session.openOnUnit(changer, library)) return;
    ScsiTarget drive;
    drive.setSerialNumber("ZK8F000202");
    ChangerLibraryCommands operations(&drive, &changer);
    switch (session.choice(4)) {
        case 0: {
            std::vector<IOInventory*> inventory;
            operations.getIOInventory(&inventory, true);
            for (IOInventory* entry : inventory) delete entry;
            break;
        }
        case 1: {
            bool loaded = false;
            operations.isCartridgeInDrive(loaded);
            operations.isCartridgeInUppermostIO(loaded);
            break;
        }
        case 2:
            operations.moveCartridgeFromIOIntoDrive(16);
            break;
        default: {
            std::string volumeTag;
            std::uint32_t source = 0;
            operations.getVolTagOfElementAddress(256, volumeTag, source);
            operations.getVolTagOfElementAddress(16, volumeTag, source);
            break;
        }
    }
    changer.closeDevice();
}

}  // namespace

ZEK_FUZZ_TARGET(operate)
