/*
 * Reports devices still open in a list and handles still open in the simulated machine, as
 * non-fatal failures, so one call can show several.
 */
#include "LeftOpen.h"

#include <gtest/gtest.h>

#include "scan/ScanTexts.h"
#include "sim/Machine.h"

namespace zektest {

void expectNothingLeftOpen(DeviceController& list) {
    // Null entries pass; the message reads the device only on failure, when it is not null.
    for (ScsiTarget* device : list.getDeviceList())
        EXPECT_FALSE(device != nullptr && device->isOpened())
            << "device left open in the device list: "
            << zek::deviceAddressText(device->getHostAdapterId(), device->getBusNumber(),
                                      device->getTargetId(), device->getLun())
            << " " << device->getDriverName();
    EXPECT_EQ(sim::Machine::instance().openHandleCount(), 0u) << "handles left open";
}

}  // namespace zektest
