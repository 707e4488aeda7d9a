// READ ELEMENT STATUS of all element types with volume tags and device identifiers, turned into
// a list of storage element records (the cartridge locations).
#pragma once

#include <cstdint>
#include <vector>

#include "changer/ChangerCmdReadElementStatus.h"
#include "changer/ElemStatusDescriptor.h"

class ChangerCmdReadCartridgeLocation : public ChangerCmdReadElementStatus {
  public:
    ChangerCmdReadCartridgeLocation(std::uint16_t start, std::uint16_t count);
    ~ChangerCmdReadCartridgeLocation() override;
    ZEKScsiCommand* createZEKCommand() override;

    // Turns the returned data into the location list once; 2 when they hold no page.
    virtual int doTransformation();
    unsigned short getNumberOfCartridgeLocations();
    StorageWithDVCIDElemStatusDescriptor* getLocationElement(std::uint16_t index);

  private:
    // The driver twin fills the location list itself.
    friend class ZEKChangerCmdReadCartridgeLocation;

    void transformOnce();

    bool transformed_ = false;
    std::vector<StorageWithDVCIDElemStatusDescriptor*> locations_;
};
