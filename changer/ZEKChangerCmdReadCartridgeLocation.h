// The driver twin of READ CARTRIDGE LOCATION: the maker's driver returns the slots' location
// records, which become the generic command's location list without its data buffer.
#pragma once

#include <cstdint>
#include <vector>

#include "changer/ElemStatusDescriptor.h"
#include "core/ZEKTwinCommand.h"

class ChangerCmdReadCartridgeLocation;

class ZEKChangerCmdReadCartridgeLocation : public ZEKTwinCommand {
  public:
    // A generic command of another class leaves the twin without a location list: it then
    // answers 8, so that the command goes by pass-through.
    explicit ZEKChangerCmdReadCartridgeLocation(GenericScsiCommand* generic);

    ReturnCode doOperation(void* handle) override;
    // Appends one 76-byte location record to the list; 2 for a null record.
    int doTransformation(const unsigned char* record);

  private:
    ZEKChangerCmdReadCartridgeLocation(GenericScsiCommand* generic,
                                       ChangerCmdReadCartridgeLocation* locationCommand);

    std::vector<StorageWithDVCIDElemStatusDescriptor*>* locations_;
    bool* decoded_;
    std::uint16_t start_;
    std::uint16_t count_;
};
