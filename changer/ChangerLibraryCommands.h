// Library operations for a host: moving a cartridge between an import/export slot and a tape
// drive, the station and drive queries, and the list of cartridges in the station.
#pragma once

#include <cstdint>
#include <vector>

#include "changer/ChangerLibraryBaseCommands.h"
#include "changer/IOInventory.h"

enum LibraryReturnCode : std::int32_t {
    RC_LIB_OK = 0,
    RC_LIB_ERROR = 1,
    RC_LIB_IO_SLOT_FULL = 2,
    RC_LIB_IO_SLOT_EMPTY = 3,
    RC_LIB_NO_CHANGER_ADDRESS = 4,
    RC_LIB_NO_DRIVE_ADDRESS = 5,
    RC_LIB_MOVE_FAILED = 9,
    RC_LIB_NO_ELEMENT_RANGES = 16,
};

class ChangerLibraryCommands : public ChangerLibraryBaseCommands {
public:
    ChangerLibraryCommands(ScsiTarget* device, ScsiTarget* changer);

    LibraryReturnCode moveCartridgeFromIOIntoDrive(std::uint32_t ioAddress);
    LibraryReturnCode moveCartridgeFromDriveIntoIO(std::uint32_t ioAddress);

    bool hasChangerAnIOStation(bool& has);
    bool numbersOfIOElements(std::uint32_t& number);
    bool getFirstIOAddress(std::uint32_t& address);
    bool isCartridgeInUppermostIO(bool& loaded);
    bool isCartridgeInIO(std::uint32_t address, bool& loaded);
    bool isCartridgeInDrive(bool& loaded);
    // Replaces the entries of the list (which owns them) by the full import/export elements and,
    // with `withStorage`, the full slots.
    bool getIOInventory(std::vector<IOInventory*>* inventory, bool withStorage);

private:
    // The steps both moves share; the drive's and the transport's addresses come back.
    struct MovePlan {
        std::uint32_t transport = 0;
        std::uint32_t drive = 0;
        bool slotLoaded = false;
    };
    LibraryReturnCode prepareMove(const char* prefix, std::uint32_t ioAddress, MovePlan& plan);
    bool slotQuery(const char* name, bool uppermost, std::uint32_t address, bool& loaded);
    void listFullElements(std::vector<IOInventory*>& inventory, ChangerElementTypeCode type, std::uint16_t first,
                          std::uint16_t number, const char* missingLine, const char* elementLine);
};
