// Gathers what is known about a tape device into a DeviceInformationData record: from the
// maker's driver on a driver device object, completed by a standard INQUIRY and a block-length
// query.
#pragma once

#include "tape/DeviceInformationData.h"
#include "tape/TapeMetaCommands.h"

class ZEKScsiTarget;

class TapeMetaCmdGetDeviceInformation : public TapeMetaCommands {
  public:
    TapeMetaCmdGetDeviceInformation(ScsiTarget* target, unsigned char senseLength);

    // The result of the last step that ran; without a device object 9.
    ReturnCode queryDeviceInformation();
    // The command keeps the record.
    DeviceInformationData& getDeviceInformationData() { return information; }

  private:
    ReturnCode askDriver(ZEKScsiTarget& driverTarget);
    ReturnCode inquire();
    ReturnCode queryBlockLength();

    DeviceInformationData information;
};
