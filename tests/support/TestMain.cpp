// Test program entry: a fixed time zone, a fresh simulated machine and a silent logger before
// every test, and after it nothing of the machine left open or allocated.
#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>

#include "LeftOpen.h"
#include "core/Logger.h"
#include "scan/DeviceController.h"
#include "sim/Machine.h"

namespace {

class ResetBetweenTests : public ::testing::EmptyTestEventListener {
    void OnTestStart(const ::testing::TestInfo&) override {
        logger->setLogLevel(LOG_LEVEL_OFF);
        // The process-wide list closes its devices while the machine still has their handles.
        deviceController.clearDeviceList();
        sim::Machine::instance().reset();
    }
    // Every way through the library closes what it opened and frees what it allocated: no
    // test may end with a device of the process-wide list or a handle of the simulated machine
    // open, or its LocalAlloc memory live. Counted before the list is emptied.
    void OnTestEnd(const ::testing::TestInfo&) override {
        logger->setLogLevel(LOG_LEVEL_OFF);
        zektest::expectNothingLeftOpen(deviceController);
        deviceController.clearDeviceList();
        EXPECT_EQ(sim::Machine::instance().liveLocalAllocations(), 0) << "LocalAlloc memory left";
    }
};

void fixTimeZone() {
#if defined(_WIN32)
    _putenv("TZ=UTC0");
    _tzset();
#else
    setenv("TZ", "UTC", 1);
    tzset();
#endif
}

}  // namespace

int main(int argc, char** argv) {
    fixTimeZone();
    ::testing::InitGoogleTest(&argc, argv);
    ::testing::UnitTest::GetInstance()->listeners().Append(new ResetBetweenTests);
    return RUN_ALL_TESTS();
}
