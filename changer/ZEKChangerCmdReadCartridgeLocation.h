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
    explicit ZEKChangerCmdReadCartridgeLocation(ChangerCmdReadCartridgeLocation* generic);

    ReturnCode doOperation(void* handle) override;
    // Appends one 76-byte location record to the list; 2 for a null record.
    ReturnCode doTransformation(const unsigned char* record);

  private:
    std::vector<StorageWithDVCIDElemStatusDescriptor*>* locations_;
    bool* decoded_;
    std::uint16_t start_;
    std::uint16_t count_;
};
