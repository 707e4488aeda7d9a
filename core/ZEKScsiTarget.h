// The device object of a tape drive or changer opened through the maker's driver by its device
// path: generic commands go to their driver twins first and fall back to pass-through, and
// driver-only commands run through scsiExecCmd.
#pragma once

#include "core/ScsiTarget.h"

class ZEKScsiTarget : public ScsiTarget {
  public:
    ZEKScsiTarget();
    ZEKScsiTarget(const ZEKScsiTarget& other);
    ZEKScsiTarget& operator=(const ZEKScsiTarget&) = default;
    // Does not close the handle: closeDevice comes first.
    ~ZEKScsiTarget() override;

    using ScsiTarget::openDevice;
    using ScsiTarget::openDeviceNoInq;

    ReturnCode scsiExecCDB(GenericScsiCommand& cmd) override;
    // Reopens the device by the stored path and mode.
    ReturnCode openDevice() override;

    virtual ReturnCode scsiExecCmd(ZEKScsiCommand& cmd);
    virtual ReturnCode openDevice(char* path, unsigned int mode);
    virtual ReturnCode openDeviceNoInq(char* path, unsigned int mode);
    // The address is ignored: the device is opened by the path.
    virtual ReturnCode openDeviceNoInq(unsigned char host, unsigned long long target,
                                       unsigned char bus, unsigned long long lun, char* path,
                                       unsigned int mode);

    // Reads the SCSI address of the open handle into the record.
    ReturnCode getDevicePath();

    void setInstanceNumber(int number) { instanceNumber_ = number; }
    int getInstanceNumber() const { return instanceNumber_; }

  private:
    bool queryDriverVersion(void* handle);
    void fetchDriverSense(GenericScsiCommand& cmd, unsigned opcode);

    int instanceNumber_ = -1;
};
