#include "tape/DeviceInformationData.h"

DeviceInformationData::DeviceInformationData() {
    clear();
}

void DeviceInformationData::clear() {
    name.clear();
    vid.clear();
    pid.clear();
    type = kUnknownType;
    subType = kUnknownType;
    tapeSubType = kUnknownType;
    maxTransfer = kUnknownValue;
    blockSize = kUnknownValue;
    options = kUnknownValue;
    maxReadRetries = kUnknownValue;
    maxWriteRetries = kUnknownValue;
    defaultDensity = 0;
}
