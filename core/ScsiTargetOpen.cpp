// Opening a device by SCSI address and reading its initial inquiry data.
#include "core/ScsiTarget.h"

ReturnCode ScsiTarget::openDevice(unsigned char, unsigned long long, unsigned char, unsigned long long, const char*,
                                  unsigned int) {
    return RC_CMD_ERROR;
}

ReturnCode ScsiTarget::openDeviceNoInq(unsigned char, unsigned long long, unsigned char, unsigned long long,
                                       const char*, unsigned int) {
    return RC_CMD_ERROR;
}

ReturnCode ScsiTarget::openDevice() { return RC_CMD_ERROR; }

ReturnCode ScsiTarget::retrieveInitialInquiryData() { return RC_CMD_ERROR; }
