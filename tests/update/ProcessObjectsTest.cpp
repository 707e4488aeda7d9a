#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "CaptureStdout.h"
#include "TempWorkDir.h"
#include "update/ExportedFunctions.h"
#include "update/ProcessObjects.h"

namespace {

// A device object that reports, on standard error, when it is closed and deleted and whether
// the supported list still held it then.
class ProbeTarget : public ScsiTarget {
  public:
    ReturnCode closeDevice() override {
        std::cerr << "closed, supported list "
                  << (listOfSupportedDevices.empty() ? "empty" : "full") << "\n";
        return ScsiTarget::closeDevice();
    }
    ~ProbeTarget() override { std::cerr << "deleted\n"; }
};

// Whether `parts` occur in `text` in this order.
bool occursInOrder(const std::string& text, const std::vector<std::string>& parts) {
    std::size_t at = 0;
    for (const std::string& part : parts) {
        at = text.find(part, at);
        if (at == std::string::npos) return false;
        at += part.size();
    }
    return true;
}

TEST(ProcessObjects, ComeUpEmptyWithTheirInitialValues) {
    // A fresh run of this program, so that no other test has touched the objects.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            bool fresh = logger == &Logger::getLogger() && logger->getFileName() == "logfile.txt" &&
                         deviceController.getDeviceCount() == 0 && listOfSupportedDevices.empty() &&
                         automationReadyMode && !libraryMode;
            std::exit(fresh ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
}

TEST(ProcessObjects, UnloadRunsJorvFiniFirstAndTheLoggerGoesLast) {
    EXPECT_EXIT(
        {
            std::cout.rdbuf(std::cerr.rdbuf());
            logger->setLogLevel(LOG_LEVEL_DEBUG);
            ScsiTarget* device = new ProbeTarget;
            deviceController.addDevice(device);
            listOfSupportedDevices.push_back(device);
            std::exit(0);
        },
        ::testing::ExitedWithCode(0), ::testing::Truly([](const std::string& text) {
            // jorvFini empties the supported list, then clears the device list; the device list's
            // destructor finds it empty and still logs.
            return occursInOrder(text, {"clearDeviceList() 1", "closed, supported list empty",
                                        "deleted", "clearDeviceList() 0"}) &&
                   text.find("clearDeviceList() 1", text.find("deleted")) == std::string::npos;
        }));
}

// A host's record of deleted device objects, a global that goes before the library's objects at
// process end; its observer stops the process with 3 when it is called on a gone record.
struct HostRecord {
    HostRecord() { alive = true; }
    ~HostRecord() { alive = false; }
    bool alive = false;
    std::vector<ScsiTarget*> deleted;
} hostRecord;

void recordDeletion(ScsiTarget* device) {
    if (!hostRecord.alive) std::_Exit(3);
    hostRecord.deleted.push_back(device);
}

TEST(ProcessObjects, ObserverLeftSetAtProcessEndIsNotCalledByTheUnloadWork) {
    EXPECT_EXIT(
        {
            DeviceController::setDeletionObserver(recordDeletion);
            ScsiTarget* device = new ScsiTarget;
            deviceController.addDevice(device);
            listOfSupportedDevices.push_back(device);
            std::exit(0);
        },
        ::testing::ExitedWithCode(0), "");
}

TEST(ProcessObjects, JorvFiniCalledByTheHostTellsItsObserver) {
    ScsiTarget* device = new ScsiTarget;
    deviceController.addDevice(device);
    hostRecord.deleted.clear();
    DeviceController::DeletionObserver previous = DeviceController::setDeletionObserver(recordDeletion);
    jorvFini();
    DeviceController::setDeletionObserver(previous);
    EXPECT_EQ(hostRecord.deleted, std::vector<ScsiTarget*>{device});
}

TEST(ProcessObjects, JorvFiniTwiceDeletesOnce) {
    ScsiTarget* device = new ProbeTarget;
    deviceController.addDevice(device);
    listOfSupportedDevices.push_back(device);
    logger->setLogLevel(LOG_LEVEL_DEBUG);
    std::stringstream errors;
    std::streambuf* previous = std::cerr.rdbuf(errors.rdbuf());
    zektest::CaptureStdout out;
    jorvFini();
    std::string first = errors.str();
    errors.str("");
    jorvFini();
    std::cerr.rdbuf(previous);
    EXPECT_EQ(first, "closed, supported list empty\ndeleted\n");
    EXPECT_EQ(errors.str(), "");
    EXPECT_EQ(zektest::withoutTimes(out.lines()),
              (std::vector<std::string>{"SCSI0014D clearDeviceList() 1",
                                        "SCSI0014D clearDeviceList() 0"}));
    EXPECT_EQ(deviceController.getDeviceCount(), 0);
    EXPECT_TRUE(listOfSupportedDevices.empty());
}

TEST(ExportedFunctions, VersionTextInOneStaticBuffer) {
    char* first = getJorvVersion();
    EXPECT_STREQ(first, "1.95 Sep 18 2019");
    first[0] = 'X';
    char* second = getJorvVersion();
    EXPECT_EQ(second, first);
    EXPECT_STREQ(second, "1.95 Sep 18 2019");
}

TEST(ExportedFunctions, AfterJorvFiniThereIsNoDeviceToUpdate) {
    zektest::TempWorkDir dir;
    ScsiTarget* device = new ScsiTarget;
    deviceController.addDevice(device);
    listOfSupportedDevices.push_back(device);
    jorvFini();
    EXPECT_EQ(updateFirmware(0, 0, false), 6);
    EXPECT_EQ(updateFirmwareAllDevices(0, false), 0);
}

}  // namespace
