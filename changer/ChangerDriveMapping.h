// Locates every tape drive of the device list inside the libraries of the list: the serial
// numbers of the drives are looked up in the device identifiers of each changer's data
// transfer elements.
#pragma once

#include <cstdint>
#include <vector>

#include "changer/ChangerLibraryBaseCommands.h"
#include "changer/DriveMapping.h"

class DeviceController;

class ChangerDriveMapping : public ChangerLibraryBaseCommands {
  public:
    ChangerDriveMapping();

    // Appends one record per drive found in a changer; the vector is not emptied first.
    void getMapping(DeviceController& devices, std::vector<DriveMapping>& mapping);

  private:
    void mapChanger(DeviceController& devices, ScsiTarget& changer,
                    std::vector<DriveMapping>& mapping);
    void matchDrives(DeviceController& devices, ScsiTarget& changer, unsigned char* block,
                     std::uint32_t length, std::vector<DriveMapping>& mapping);
};
