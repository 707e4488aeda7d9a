// The sample Config.txt and Devlist.txt of examples/ against the built-in simulated machine.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "CaptureStdout.h"
#include "sim/MachineDescription.h"
#include "update/ComponentId.h"
#include "update/ConfigFilename.h"
#include "update/ExportedFunctions.h"
#include "update/ProcessObjects.h"
#include "update/ProductKey.h"

namespace {

TEST(ExampleConfiguration, ReadsCleanlyAndCoversEveryDeviceOfTheDefaultMachine) {
    ASSERT_TRUE(sim::loadDefaultMachine().ok);
    std::string configName = std::string(ZEK_EXAMPLES_DIR) + "/Config.txt";
    std::string devlistName = std::string(ZEK_EXAMPLES_DIR) + "/Devlist.txt";
    ConfigFilename config;
    ComponentId ids;
    zektest::CaptureStdout out;
    logger->setLogLevel(LOG_LEVEL_DEBUG);
    ASSERT_TRUE(config.initialize(configName.data()));
    ASSERT_TRUE(ids.initialize(devlistName.data()));
    logger->setLogLevel(LOG_LEVEL_OFF);
    for (const std::string& line : out.lines())
        EXPECT_EQ(line.find("invalid format"), std::string::npos) << line;
    EXPECT_TRUE(automationReadyMode);
    EXPECT_FALSE(libraryMode);

    deviceController.rediscoverSCSIBus(false, "", "", "");
    ASSERT_GT(deviceController.getDeviceCount(), 0);
    int drives = 0;
    for (int i = 0; i < deviceController.getDeviceCount(); ++i) {
        ScsiTarget* device = deviceController.getDevice(i);
        std::string key;
        getProductString(device, key);
        SCOPED_TRACE(key);
        EXPECT_TRUE(ids.isValid(key));
        if (device->getDeviceTyp() != 1) continue;
        ++drives;
        ASSERT_TRUE(config.isValid(key));
        // Every sample level is newer than the drive's, so an update goes ahead.
        EXPECT_GT(std::strcmp(config.getUCodeLevel4ProductId(key).c_str(),
                              device->getFirmwareVersion()),
                  0);
    }
    EXPECT_EQ(drives, 6);
    jorvFini();
}

}  // namespace
