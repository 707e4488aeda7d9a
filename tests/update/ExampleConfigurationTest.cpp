// The sample Config.txt and Devlist.txt of examples/ against the built-in simulated machine.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <iterator>
#include <string>

#include "CaptureStdout.h"
#include "sim/MachineDescription.h"
#include "update/ComponentId.h"
#include "update/ConfigFilename.h"
#include "update/ExportedFunctions.h"
#include "update/ProcessObjects.h"
#include "update/ProductKey.h"

namespace {

TEST(ExampleConfiguration, ReadsCleanlyAndCoversTheDefaultMachineButTwoDevices) {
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
    // The switch line is logged as a line of invalid format, as every switch is.
    for (const std::string& line : out.lines()) {
        if (line.find("==>LibraryCheck=true<==") != std::string::npos) continue;
        EXPECT_EQ(line.find("invalid format"), std::string::npos) << line;
    }
    EXPECT_TRUE(automationReadyMode);
    EXPECT_TRUE(libraryMode);

    deviceController.rediscoverSCSIBus(false, "", "", "");
    ASSERT_GT(deviceController.getDeviceCount(), 0);
    // Left out: the drive that is not ready for automation, and the library itself.
    const std::string unsupported[] = {"ZEK-ZEKDRV-FQ6:SCSI", "ZEK-ZEKLIB-C24"};
    int drives = 0;
    for (int i = 0; i < deviceController.getDeviceCount(); ++i) {
        ScsiTarget* device = deviceController.getDevice(i);
        std::string key;
        getProductString(device, key);
        SCOPED_TRACE(key);
        EXPECT_TRUE(ids.isValid(key));
        if (std::find(std::begin(unsupported), std::end(unsupported), key) != std::end(unsupported)) {
            EXPECT_FALSE(config.isValid(key));
            continue;
        }
        EXPECT_EQ(device->getDeviceTyp(), 1);
        ++drives;
        ASSERT_TRUE(config.isValid(key));
        // Every sample level is newer than the drive's, so an update goes ahead.
        EXPECT_GT(
            std::strcmp(config.getUCodeLevel4ProductId(key).c_str(), device->getFirmwareVersion()),
            0);
    }
    EXPECT_EQ(drives, 5);
    jorvFini();
    libraryMode = false;
}

}  // namespace
