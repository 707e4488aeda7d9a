/*
 * Moves a cartridge between an I/O slot and the tape drive, tells whether a slot or the drive is
 * loaded, and lists the full elements of a library. Both moves first run prepareMove, which looks
 * up the transport and drive addresses and the state of the slot, and then send one move command.
 * The slot, drive and inventory queries make sure of the cached element ranges before they read
 * element status, since the ranges supply the addresses and counts. A failed move leaves its sense
 * data in this object for the caller.
 */
#include "changer/ChangerLibraryCommands.h"

#include <algorithm>

#include "changer/ChangerMoveMedium.h"
#include "core/Bytes.h"
#include "core/Logger.h"
#include "core/ScsiCmdTestUnitReady.h"
#include "platform/win.h"

namespace {

constexpr const char* kModule = "CLCO";
constexpr unsigned short kNoObjectId = 20;
constexpr int kDriveReadyPasses = 60;
// An estimate per element for the first allocation of an inventory; readDescriptorTable replaces
// it by the size the changer reports.
constexpr std::uint32_t kInventoryDescriptorLength = 60;

// The result is dropped on purpose: a pending unit attention is reported to this command and
// cleared, so that it does not fail the command that follows.
void sendTestUnitReady(ScsiTarget& target) {
    ScsiCmdTestUnitReady tur;
    target.scsiExecCDB(tur);
}

}  // namespace

ChangerLibraryCommands::ChangerLibraryCommands(ScsiTarget* device, ScsiTarget* changer)
    : ChangerLibraryBaseCommands(device, changer) {}

// ---------------------------------------------------------------- moves

LibraryReturnCode ChangerLibraryCommands::prepareMove(const char* prefix, std::uint32_t ioAddress,
                                                      MovePlan& plan) {
    const std::string name(prefix);
    if (changer_ == nullptr) {
        logger->logError(kModule, kNoObjectId, name + "changer is NULL");
        return RC_LIB_ERROR;
    }
    sendTestUnitReady(*changer_);
    // The ranges must come before the three lookups below, which take their start addresses,
    // counts and element type from them.
    if (!ensureElementRanges()) {
        logger->logError(kModule, 0, name + "getElementAddressRanges failed");
        return RC_LIB_NO_ELEMENT_RANGES;
    }
    if (!getElementAddressOfChanger(0, plan.transport)) {
        logger->logWarning(kModule, 0,
                           name + "could not retrieve the element address of the changer");
        return RC_LIB_NO_CHANGER_ADDRESS;
    }
    std::uint8_t driveFull = 0;
    if (!getElementAddressOfDrive(0, plan.drive, driveFull)) {
        logger->logWarning(kModule, 0,
                           name + "could not retrieve the element address of the drive");
        return RC_LIB_NO_DRIVE_ADDRESS;
    }
    if (!checkIfCartridgeIsLoadedInIOSlot(ioAddress, plan.slotLoaded)) {
        logger->logWarning(kModule, 0, name + "check cartridge loaded failed");
        return RC_LIB_ERROR;
    }
    return RC_LIB_OK;
}

LibraryReturnCode ChangerLibraryCommands::moveCartridgeFromIOIntoDrive(std::uint32_t ioAddress) {
    MovePlan plan;
    LibraryReturnCode rc = prepareMove("moveCartridgeFromIOIntoDrive(), ", ioAddress, plan);
    if (rc != RC_LIB_OK) return rc;
    // The source must hold a cartridge. Testing it here gives the caller a clear code in place of
    // a failed move.
    if (!plan.slotLoaded) {
        logger->logWarning(kModule, 0,
                           "moveCartridgeFromIOIntoDrive(), No cartridge is loaded in the IO-slot");
        return RC_LIB_IO_SLOT_EMPTY;
    }
    // The order is transport, source, destination. With transport 1, slot 16 and drive 256 the
    // command carries 1, 16, 256; the opposite move swaps the last two.
    ChangerMoveMedium move(static_cast<std::uint16_t>(plan.transport),
                           static_cast<std::uint16_t>(ioAddress),
                           static_cast<std::uint16_t>(plan.drive));
    if (changer_->scsiExecCDB(move) != RC_CMD_OK) {
        // Copied before the return because move is a local object and its sense data end with it.
        takeoverCmdData(move);
        logger->logDebug(
            kModule, 0,
            "moveCartrigeFromIOIntoDrive(), moveMedium failed - IO:%d Drive:%d Changer:%d",
            static_cast<int>(ioAddress), static_cast<int>(plan.drive),
            static_cast<int>(plan.transport));
        logger->logError(
            kModule, 0,
            "moveCartridgeFromIOIntoDrive(), moveMedium SK:(%2.2Xh) ASC:(%2.2Xh) ASCQ:(%2.2Xh)",
            move.getSenseKey(), move.getASC(), move.getASCQ());
        return RC_LIB_MOVE_FAILED;
    }
    logger->logDebug(kModule, 0,
                     "moveCartrigeFromIOIntoDrive(), moveMedium passed - IO:%d Drive:%d Changer:%d",
                     static_cast<int>(ioAddress), static_cast<int>(plan.drive),
                     static_cast<int>(plan.transport));
    // The drive needs time to load the tape, so it is asked up to 60 times with a second after
    // each failure; a drive that is ready at once costs no wait. If it never gets ready the result
    // is still RC_LIB_OK, because the cartridge did arrive. device_ cannot be null here:
    // prepareMove fails when there is no drive to compare.
    for (int attempt = 0; attempt < kDriveReadyPasses; ++attempt) {
        ScsiCmdTestUnitReady tur;
        if (device_->scsiExecCDB(tur) == RC_CMD_OK) break;
        win::Sleep(1000);
        logger->logDebug(kModule, 0,
                         "moveCartridgeFromIOIntoDrive(), Wait till drive is ready...%d", attempt);
    }
    return RC_LIB_OK;
}

LibraryReturnCode ChangerLibraryCommands::moveCartridgeFromDriveIntoIO(std::uint32_t ioAddress) {
    MovePlan plan;
    LibraryReturnCode rc = prepareMove("moveCartridgeFromDriveIntoIO(), ", ioAddress, plan);
    if (rc != RC_LIB_OK) return rc;
    // Here the slot is the destination, so the test is the reverse of the other move: a cartridge
    // in it stops the move.
    if (plan.slotLoaded) {
        logger->logWarning(kModule, 0,
                           "moveCartridgeFromDriveIntoIO(), Cartridge is loaded in the IO-slot: %d",
                           static_cast<int>(ioAddress));
        return RC_LIB_IO_SLOT_FULL;
    }
    ChangerMoveMedium move(static_cast<std::uint16_t>(plan.transport),
                           static_cast<std::uint16_t>(plan.drive),
                           static_cast<std::uint16_t>(ioAddress));
    // No unload command is sent to the drive beforehand, and there is no wait afterwards, as the
    // drive has no tape to get ready.
    if (changer_->scsiExecCDB(move) != RC_CMD_OK) {
        takeoverCmdData(move);
        logger->logError(
            kModule, 0,
            "moveCartridgeFromDriveIntoIO(), - moveMedium failed - IO:%d Drive:%d Changer:%d",
            static_cast<int>(ioAddress), static_cast<int>(plan.drive),
            static_cast<int>(plan.transport));
        logger->logError(
            kModule, 0,
            "moveCartridgeFromDriveIntoIO(), moveMedium SK:(%2.2Xh) ASC:(%2.2Xh) ASCQ:(%2.2Xh)",
            move.getSenseKey(), move.getASC(), move.getASCQ());
        return RC_LIB_MOVE_FAILED;
    }
    return RC_LIB_OK;
}

// ---------------------------------------------------------------- queries

bool ChangerLibraryCommands::hasChangerAnIOStation(bool& has) {
    // On failure has keeps the caller's value; the two queries below treat their output the same
    // way.
    if (!ensureElementRanges()) {
        logger->logError(kModule, 0, "hasChangerAnIOStation(), getElementAddressRanges failed");
        return false;
    }
    has = numberOfIOElements_ != 0;
    return true;
}

bool ChangerLibraryCommands::numbersOfIOElements(std::uint32_t& number) {
    if (!ensureElementRanges()) {
        logger->logError(kModule, 0, "numbersOfIOElements(), getElementAddressRanges failed");
        return false;
    }
    number = numberOfIOElements_;
    return true;
}

bool ChangerLibraryCommands::getFirstIOAddress(std::uint32_t& address) {
    if (!ensureElementRanges()) {
        logger->logError(kModule, 0, "getFirstIOAddress(), getElementAddressRanges failed");
        return false;
    }
    // A library without an I/O station uses its first storage slot in that role.
    // checkIfCartridgeIsLoadedInIOSlot then asks for a storage element, because the address is
    // outside the I/O range.
    address = numberOfIOElements_ != 0 ? firstIOElementAddress_ : firstStorageElementAddress_;
    return true;
}

// The I/O slot test of the two station queries; `uppermost` tests the first station address
// in place of `address`.
bool ChangerLibraryCommands::slotQuery(const char* name, bool uppermost, std::uint32_t address,
                                       bool& loaded) {
    const std::string prefix = std::string(name) + "(), ";
    if (changer_ == nullptr) {
        logger->logError(kModule, kNoObjectId, prefix + "changer is NULL");
        return false;
    }
    // From here on a failure leaves loaded false. With a null changer the method has already
    // returned and the caller's value is untouched.
    loaded = false;
    sendTestUnitReady(*changer_);
    if (!ensureElementRanges()) {
        logger->logError(kModule, 0, prefix + "getElementAddressRanges failed");
        return false;
    }
    // The result needs no test: the ranges were made available just above, and that is the one
    // thing this call can fail on.
    if (uppermost) getFirstIOAddress(address);
    if (!checkIfCartridgeIsLoadedInIOSlot(address, loaded)) {
        logger->logError(kModule, 0, prefix + "checkIfCartridge in IO Slot failed");
        return false;
    }
    return true;
}

bool ChangerLibraryCommands::isCartridgeInUppermostIO(bool& loaded) {
    // The 0 is a placeholder that slotQuery replaces by the first station address.
    return slotQuery("isCartridgeInUppermostIO", true, 0, loaded);
}

bool ChangerLibraryCommands::isCartridgeInIO(std::uint32_t address, bool& loaded) {
    return slotQuery("isCartridgeInIO", false, address, loaded);
}

bool ChangerLibraryCommands::isCartridgeInDrive(bool& loaded) {
    if (device_ == nullptr) {
        logger->logError(kModule, kNoObjectId, "isCartridgeInDrive(), drive is NULL");
        return false;
    }
    loaded = false;
    ScsiCmdTestUnitReady tur;
    // The drive is asked first. Not ready with ASC 04h and ASCQ 02h (initializing command
    // required) or 03h (manual intervention required) is taken as a cartridge present, without
    // asking the changer. Other answers, also a ready drive, leave the decision to the full bit of
    // the drive's element.
    if (device_->scsiExecCDB(tur) != RC_CMD_OK && tur.getSenseKey() == 0x02 &&
        tur.getASC() == 0x04 && (tur.getASCQ() == 0x02 || tur.getASCQ() == 0x03)) {
        loaded = true;
        return true;
    }
    if (!ensureElementRanges()) {
        logger->logError(kModule, 0, "isCartridgeInDrive(), getElementAddressRanges failed");
        return false;
    }
    std::uint32_t address = 0;
    std::uint8_t full = 0;
    if (!getElementAddressOfDrive(0, address, full)) {
        logger->logWarning(
            kModule, 0,
            "isCartridgeInDrive(), could not retrieve the element address of the drive");
        return false;
    }
    loaded = full != 0;
    return true;
}

// ---------------------------------------------------------------- inventory

void ChangerLibraryCommands::listFullElements(std::vector<IOInventory*>& inventory,
                                              ChangerElementTypeCode type, std::uint16_t first,
                                              std::uint16_t number, const char* missingLine,
                                              const char* elementLine) {
    // 30 elements give 30 * 60 + 8 = 1808 bytes, the 8 being the report header. Even 65,535
    // elements stay far below the 32-bit limit.
    std::uint32_t allocation = std::uint32_t(number) * kInventoryDescriptorLength + 8;
    ChangerCmdReadElementStatus cmd(type, first, number, 1, 0, allocation);
    DescriptorTable table = readDescriptorTable(cmd);
    if (table.first == nullptr) {
        // The text goes in as an argument, so a percent sign in it would not be read as a format.
        logger->logDebug(kModule, 0, "%s", missingLine);
        return;
    }
    logger->logDebug(kModule, 0, "::getIOInventory() - Length:%d Count:%d PVOL:%d",
                     table.descriptorLength, table.count, table.primaryVolumeTags ? 1 : 0);
    // The dump stops at the returned bytes, which may be fewer or more than the estimate.
    logger->logBinary(kModule, 0, "::getIOInventory() - DescriptorTable",
                      reinterpret_cast<const char*>(table.first),
                      std::min(allocation, table.bytes));
    dumpReturned("Read element status io inventory", cmd);
    // The walk is bounded by the number asked for and ends early at the first descriptor that did
    // not come back whole.
    for (unsigned i = 0; i < number; ++i) {
        const unsigned char* d = table.descriptor(i);
        if (d == nullptr) break;
        bool inCell = (d[2] & 0x01) != 0;
        // elementLine is the format itself and must take exactly these four values in this order:
        // address, full flag, and the element's ASC and ASCQ. A new caller has to pass a line with
        // matching conversions.
        logger->logDebug(kModule, 0, elementLine, zek::getBe16(d), inCell ? 1 : 0, d[4], d[5]);
        if (!inCell) continue;
        // The entry belongs to the holder of the list; getIOInventory deletes it when it is called
        // again with the same list. An element without a readable volume tag is still listed, with
        // an empty tag.
        auto* entry = new IOInventory();
        entry->setIoAddress(zek::getBe16(d));
        entry->setVolTag(table.shortVolumeTag(i));
        inventory.push_back(entry);
    }
}

bool ChangerLibraryCommands::getIOInventory(std::vector<IOInventory*>* inventory,
                                            bool withStorage) {
    if (changer_ == nullptr) {
        logger->logError(kModule, kNoObjectId, "getIOInventory(), changer is NULL");
        return false;
    }
    if (!ensureElementRanges()) {
        logger->logError(kModule, 0, "getIOInventory(), getElementAddressRanges failed");
        return false;
    }
    if (inventory == nullptr) return false;
    // The list owns its entries, so those passed in must come from new, and pointers the caller
    // kept from an earlier call are invalid afterwards. The failures above return before this and
    // leave the old list as it was.
    for (IOInventory* entry : *inventory) delete entry;
    inventory->clear();
    // A read that fails inside listFullElements adds nothing and does not change the result, so an
    // empty list with true does not prove that the slots are empty. I/O entries come before
    // storage entries.
    if (numberOfIOElements_ != 0)
        listFullElements(*inventory, ELEM_TYPE_IMPORT_EXPORT, firstIOElementAddress_,
                         numberOfIOElements_, "::getIOInventory(), IO descriptorTable is NULL",
                         "::getIOInventory() - ea:%d inCell:%d asc:%2.2Xh ascq:%2.2Xh");
    if (withStorage && numberOfStorageElements_ != 0)
        listFullElements(
            *inventory, ELEM_TYPE_STORAGE, firstStorageElementAddress_, numberOfStorageElements_,
            "::getIOInventory(), storage descriptorTable is NULL",
            "::getIOInventory - storageElements() - ea:%d inCell:%d asc:%2.2Xh ascq:%2.2Xh");
    return true;
}
