/*
 * Resets each field explicitly, since the constructor relies on clear() to give the bool and
 * integer members their first values.
 */
#include "core/DevicePathData.h"

void DevicePathData::clear() {
    firstText.clear();
    hostAdapterIdSet = false;
    hostAdapterId = 0;
    addressSet = false;
    targetId = 0;
    lun = 0;
    busNumber = 0;
    firstFlagSet = false;
    firstFlag = false;
    secondText.clear();
    secondFlagSet = false;
    secondFlag = false;
}
