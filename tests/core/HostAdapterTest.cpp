/*
 * Checks how queryHostAdapterInformation finds the listed adapter that a device hangs on, stores
 * its "HBA ..." properties and reports failures, and how the two registry property readers behave
 * when called directly. A test builds ports, units and adapter data in the one simulated machine,
 * points the shared target at an address, runs the query and compares properties, log lines and
 * result. The result alone does not show a match: 0 also comes back when no listed adapter fits,
 * so the tests look at the properties too. Machine and target keep their state between calls, so
 * loops over cases have to renew what the previous case changed.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>

#include "CaptureStdout.h"
#include "core/HostAdapterRegistry.h"
#include "core/Logger.h"
#include "core/ScsiTarget.h"
#include "core/TestHost.h"
#include "platform/scsi.h"
#include "sim/Machine.h"
#include "sim/Models.h"

namespace {

using zektest::CaptureStdout;
using zektest::withoutTimes;

// The seven properties a successful match can store. Tests that expect no match walk this list and
// want a null pointer for each key, which is how getProperty answers for a property that was not
// stored.
const char* const kKeys[] = {
    "HBA Vendor",         "HBA Driver",      "HBA Information",       "HBA Driver Provider",
    "HBA Driver Version", "HBA Driver Date", "HBA Driver Description"};

class HostAdapter : public ::testing::Test {
  protected:
    sim::Machine& machine = sim::Machine::instance();

    std::shared_ptr<sim::SpcUnit> unit(const sim::UnitIdentity& identity) {
        return std::make_shared<sim::SpcUnit>(identity);
    }

    // The device record of a unit on `port` at bus `bus`, target 1, described but not open.
    ScsiTarget& device(int port, unsigned char bus = 0) {
        // The query takes the address from these four fields, so no handle has to be opened first.
        // Port 0xFF, which one failure case passes, survives the cast and stands for an adapter
        // that was not set.
        target.setHostAdapterId(static_cast<unsigned char>(port));
        target.setBusNumber(bus);
        target.setTargetId(1);
        target.setLun(0);
        return target;
    }

    std::string property(const char* key) {
        const char* value = target.getProperty(key);
        return value == nullptr ? "<none>" : value;
    }

    // Catches handles and LocalAlloc blocks that a query did not give back. Tests that open the
    // target or hold a device information set release them before calling this, since the counts
    // cover the whole machine.
    void expectNothingLeft() {
        EXPECT_EQ(machine.openHandleCount(), 0u);
        EXPECT_EQ(machine.liveLocalAllocations(), 0);
    }

    // Properties stay in this record from one query to the next. A test that needs an empty record
    // assigns a newly built ScsiTarget over it.
    ScsiTarget target;
};

TEST_F(HostAdapter, OpenedDriveDescribesItsOwnAdapter) {
    // Both ports carry a unit at the same bus, target and LUN, but of different generations. Only
    // the inquiry data tells the ports apart, so taking the first listed adapter would give the
    // wrong vendor.
    machine.addPort(0).addUnit(0, 1, 0, unit(sim::ltoDrive(5)));
    sim::ScsiPort& port = machine.addPort(1);
    port.addUnit(0, 1, 0, unit(sim::ltoDrive(7)));
    port.hostAdapter().manufacturer = "Second Adapter Maker";
    // No explicit query follows: opening the device already stores the adapter properties, and
    // they remain readable after closeDevice.
    ASSERT_EQ(target.openDevice(1, 1, 0, 0, "\\\\.\\scsi1:", 1), RC_CMD_OK);
    target.closeDevice();
    EXPECT_EQ(property("HBA Vendor"), "Second Adapter Maker");
    EXPECT_EQ(property("HBA Driver"), "zeksas.sys");
    EXPECT_EQ(property("HBA Information"), "PCI bus 3, device 0, function 0");
    EXPECT_EQ(property("HBA Driver Provider"), "ZEK");
    EXPECT_EQ(property("HBA Driver Version"), "2.19.0.7");
    EXPECT_EQ(property("HBA Driver Date"), "9-18-2019");
    EXPECT_EQ(property("HBA Driver Description"), "ZEK Simulated SAS Adapter");
    expectNothingLeft();
}

TEST_F(HostAdapter, LogLinesOfAMatch) {
    machine.addPort(0).addUnit(0, 1, 0, unit(sim::ltoDrive(6)));
    // Model, serial number and driver name are set to short marks because the last message prints
    // them in brackets, as [M][S][\\.\scsi0:].
    device(0).setModelName("M");
    target.setSerialNumber("S");
    target.setDriverName("\\\\.\\scsi0:");
    CaptureStdout out;
    // The level is raised just around the query, so the captured text holds the messages of this
    // one call and nothing from the set-up.
    logger->setLogLevel(LOG_LEVEL_DEBUG);
    EXPECT_EQ(target.queryHostAdapterInformation(), 0u);
    logger->setLogLevel(LOG_LEVEL_OFF);
    std::string path = machine.port(0)->interfacePath();
    // The whole list is compared, so an added, missing or reordered message fails the test. The
    // first length is logged before an adapter is named and the second with the adapter's path;
    // here both describe port 0, hence 60 twice.
    EXPECT_EQ(withoutTimes(out.lines()),
              (std::vector<std::string>{
                  "SCSI0005D ScsiTarget::getQueryHostAdapterInformation()",
                  "SCSI0005D ScsiTarget::getQueryHostAdapterInformation compare "
                  "IOCTL_SCSI_GET_INQUIRY_DATA length:60 "
                  "sizeof(SCSI_ADAPTER_BUS_INFO) 12",
                  "SCSI0005D to compare getQueryHostAdapterInformation compare "
                  "IOCTL_SCSI_GET_INQUIRY_DATA length:60 "
                  "status:1 " +
                      path,
                  "SCSI0005D Host Apdater Proprties available for ====>>" + path +
                      "<<==== detected [M][S][\\\\.\\scsi0:] ",
                  "",  // the line ends with a line feed of its own
              }));
}

TEST_F(HostAdapter, AdapterWithoutSomePropertiesStoresTheOthers) {
    sim::ScsiPort& port = machine.addPort(0);
    port.addUnit(0, 1, 0, unit(sim::ltoDrive(6)));
    sim::HostAdapterData& data = port.hostAdapter();
    // From here each property gets its own defect: no service, an empty location, a missing date
    // and a version that is a number instead of text. An empty text counts as absent, so "HBA
    // Information" is not stored either.
    data.service.reset();
    data.location = "";
    data.driverValues.erase("DriverDate");
    data.driverValues["DriverVersion"] = sim::RegistryValue{REG_DWORD, {1, 0, 0, 0}};
    // This value and the next mark the size limit of a driver value. 260 letters plus the NUL make
    // 261 bytes and are refused, while 260 bytes are taken.
    data.driverValues["ProviderName"] =
        sim::registryText(std::string(260, 'P'));  // 261 bytes with the NUL
    // This value has no terminating NUL, so its end has to come from the stored size. All 260
    // letters must arrive, with nothing read behind them.
    data.driverValues["DriverDesc"] =
        sim::RegistryValue{REG_SZ, std::vector<std::uint8_t>(260, 'D')};
    EXPECT_EQ(device(0).queryHostAdapterInformation(), 0u);
    EXPECT_EQ(property("HBA Vendor"), "ZEK Simulated Adapters");
    EXPECT_EQ(property("HBA Driver"), "<none>");
    EXPECT_EQ(property("HBA Information"), "<none>");
    EXPECT_EQ(property("HBA Driver Date"), "<none>");
    EXPECT_EQ(property("HBA Driver Version"), "<none>");
    EXPECT_EQ(property("HBA Driver Provider"), "<none>");
    EXPECT_EQ(property("HBA Driver Description"), std::string(260, 'D'));
    expectNothingLeft();
}

TEST_F(HostAdapter, AdapterWithoutDriverKeyOrInterface) {
    sim::ScsiPort& port = machine.addPort(0);
    port.addUnit(0, 1, 0, unit(sim::ltoDrive(6)));
    // Vendor comes from the device itself and provider from its driver key, so losing the key
    // costs only the driver values.
    port.hostAdapter().hasDriverKey = false;
    EXPECT_EQ(device(0).queryHostAdapterInformation(), 0u);
    EXPECT_EQ(property("HBA Vendor"), "ZEK Simulated Adapters");
    EXPECT_EQ(property("HBA Driver Provider"), "<none>");

    ScsiTarget other;
    // Drops the vendor stored by the first half, which would otherwise still be there and fail the
    // check that no key is set.
    target = other;
    // Without an interface there is no path under which the adapter could be opened and compared.
    // The adapter is passed over with a debug message and the query still returns 0.
    port.hostAdapter().hasInterface = false;
    CaptureStdout out;
    logger->setLogLevel(LOG_LEVEL_DEBUG);
    EXPECT_EQ(device(0).queryHostAdapterInformation(), 0u);
    logger->setLogLevel(LOG_LEVEL_OFF);
    for (const char* key : kKeys) EXPECT_EQ(target.getProperty(key), nullptr) << key;
    auto lines = withoutTimes(out.lines());
    EXPECT_NE(std::find(lines.begin(), lines.end(),
                        "SCSI0005D ScsiTarget::getQueryHostAdapterInformation could not "
                        "determinate Interface Detail"),
              lines.end());
    expectNothingLeft();
}

TEST_F(HostAdapter, FailuresEndWithoutProperties) {
    // The result depends on where the failure happens. If the device list or the device's own port
    // cannot be read, there is nothing to compare and the query returns 2, whatever the system
    // error was (87, 2 and 31 here). If a listed adapter is missing or unreadable, it is just no
    // match and the query returns 0.
    struct Case {
        const char* what;
        std::function<void()> setUp;
        int port;
        std::uint32_t result;
        std::string line;
    } cases[] = {
        {"device class query",
         [&] { machine.failPlatformCall("SetupDiGetClassDevsA", ERROR_INVALID_PARAMETER); }, 0, 2,
         "SCSI0005E ScsiTarget::could not derterminate Host Adapter Information 87 The parameter "
         "is incorrect."},
        {"unset host adapter", [] {}, 0xFF, 2,
         "SCSI0005D ScsiTarget::openDevice CreateFile failed, errno=2 (The system cannot find the "
         "file specified.)"},
        {"own port inquiry data",
         [&] {
             // Bound to the path of the device's own port, so the same request sent through the
             // adapter's interface path is not affected.
             machine.failIoctl(
                 {win::IOCTL_SCSI_GET_INQUIRY_DATA, ERROR_GEN_FAILURE, 1, "\\\\.\\scsi0:"});
         },
         0, 2,
         "SCSI0005D ScsiTarget::getQueryHostAdapterInformation IOCTL_SCSI_GET_INQUIRY_DATA failed, "
         "errno=31 (A device "
         "attached to the system is not functioning.)"},
        {"no listed adapter", [&] { machine.port(0)->hostAdapter().listed = false; }, 0, 0, ""},
        {"listed adapter cannot be opened",
         [&] { machine.failOpen(machine.port(0)->interfacePath(), ERROR_ACCESS_DENIED); }, 0, 0,
         ""},
        {"listed adapter cannot be read",
         [&] {
             // The counterpart of the own port case: the request fails on the interface path,
             // after the device's own port has been read successfully.
             machine.failIoctl({win::IOCTL_SCSI_GET_INQUIRY_DATA, ERROR_GEN_FAILURE, 1,
                                machine.port(0)->interfacePath()});
         },
         0, 0, ""},
    };
    for (const Case& c : cases) {
        // The order matters: reset removes the failure planted by the previous case, and port 0
        // must exist again before setUp runs, because some of the functions look it up.
        machine.reset();
        machine.addPort(0).addUnit(0, 1, 0, unit(sim::ltoDrive(6)));
        c.setUp();
        target = ScsiTarget();
        CaptureStdout out;
        logger->setLogLevel(LOG_LEVEL_DEBUG);
        EXPECT_EQ(device(c.port).queryHostAdapterInformation(), c.result) << c.what;
        logger->setLogLevel(LOG_LEVEL_OFF);
        for (const char* key : kKeys) EXPECT_EQ(target.getProperty(key), nullptr) << c.what << key;
        auto lines = withoutTimes(out.lines());
        // An empty line means that the case demands no particular message, not that nothing was
        // logged.
        if (!c.line.empty()) {
            EXPECT_NE(std::find(lines.begin(), lines.end(), c.line), lines.end()) << c.what;
        }
        expectNothingLeft();
    }
}

// Two buses on the device's own port, which device setup does not list, and a listed port that
// shows the same unit on bus 0 but other units on bus 1.
class OtherListedPort : public HostAdapter {
  protected:
    // Leaves the own port with two buses, target 1 on bus 0 and target 2 on bus 1. Port 6 starts
    // without units, and a test has to put units on both of its buses to reach the same bus count.
    void SetUp() override {
        sim::ScsiPort& own = machine.addPort(0);
        own.hostAdapter().listed = false;
        own.addUnit(0, 1, 0, unit(sim::ltoDrive(7)));
        own.addUnit(1, 2, 0, unit(sim::UnitIdentity{0x00}));
        listed = &machine.addPort(6);
        listed->hostAdapter().manufacturer = "Listed";
    }
    sim::ScsiPort* listed = nullptr;
};

TEST_F(OtherListedPort, SameUnitsOnTheDevicesBusMatch) {
    listed->addUnit(0, 1, 0, unit(sim::ltoDrive(7)));
    // Bus 1 differs on purpose, with a changer at target 4 against a disk at target 2. The match
    // still holds because the device is on bus 0 and only that bus is compared.
    listed->addUnit(1, 4, 0, unit(sim::mediumChanger()));
    EXPECT_EQ(device(0).queryHostAdapterInformation(), 0u);
    EXPECT_EQ(property("HBA Vendor"), "Listed");
}

TEST_F(OtherListedPort, DifferentUnitsOnTheDevicesBusDoNotMatch) {
    // Each case breaks one condition: the same drive at another target, another drive at the same
    // target, and equal units on bus 0 while the device sits on bus 1, where targets 2 and 4
    // differ.
    struct Case {
        const char* what;
        std::uint8_t targetId;
        sim::UnitIdentity identity;
        unsigned char bus;
    } cases[] = {
        {"other target", 3, sim::ltoDrive(7), 0},
        {"other inquiry data", 1, sim::ltoDrive(8), 0},
        {"device on bus 1", 1, sim::ltoDrive(7), 1},
    };
    for (const Case& c : cases) {
        // Empties only the listed port. A machine reset would also remove the own port, which
        // SetUp builds once for the whole test.
        machine.port(6)->units().clear();
        listed->addUnit(0, c.targetId, 0, unit(c.identity));
        listed->addUnit(1, 4, 0, unit(sim::mediumChanger()));
        target = ScsiTarget();
        EXPECT_EQ(device(0, c.bus).queryHostAdapterInformation(), 0u) << c.what;
        EXPECT_EQ(target.getProperty("HBA Vendor"), nullptr) << c.what;
    }
}

TEST_F(OtherListedPort, DifferentBusCountDoesNotMatch) {
    // Bus 1 of the listed port stays empty, so it reports one bus against two. The count is
    // checked before units matter, and the equal drive on bus 0 does not help.
    listed->addUnit(0, 1, 0, unit(sim::ltoDrive(7)));
    CaptureStdout out;
    logger->setLogLevel(LOG_LEVEL_DEBUG);
    EXPECT_EQ(device(0).queryHostAdapterInformation(), 0u);
    logger->setLogLevel(LOG_LEVEL_OFF);
    EXPECT_EQ(target.getProperty("HBA Vendor"), nullptr);
    auto lines = withoutTimes(out.lines());
    // The own port's count comes first and the listed port's second.
    EXPECT_NE(std::find(lines.begin(), lines.end(), "SCSI0005D  numberofbuses:2 1"), lines.end());
    EXPECT_NE(std::find(lines.begin(), lines.end(), "SCSI0005D  numberofbuses does not match"),
              lines.end());
}

TEST_F(HostAdapter, SecondQueryKeepsWhatItCannotRead) {
    sim::ScsiPort& port = machine.addPort(0);
    port.addUnit(0, 1, 0, unit(sim::ltoDrive(6)));
    ASSERT_EQ(device(0).queryHostAdapterInformation(), 0u);
    // The second query runs on the same target with the manufacturer gone and a new version. It
    // overwrites what it can read and does not clear the rest, so the old vendor stays beside
    // version 3.0.
    port.hostAdapter().manufacturer.reset();
    port.hostAdapter().driverValues["DriverVersion"] = sim::registryText("3.0");
    ASSERT_EQ(target.queryHostAdapterInformation(), 0u);
    EXPECT_EQ(property("HBA Vendor"), "ZEK Simulated Adapters");
    EXPECT_EQ(property("HBA Driver Version"), "3.0");
}

TEST_F(HostAdapter, PropertyReadsGiveUpOnEndlessTooSmallAnswers) {
    sim::ScsiPort& port = machine.addPort(0);
    port.addUnit(0, 1, 0, unit(sim::ltoDrive(6)));
    // With -1 the too small answers never end, so a reader without a limit on its tries would hang
    // here. The provider is still found, as driver values are read in another way.
    port.hostAdapter().shortPropertyAnswers = -1;
    EXPECT_EQ(device(0).queryHostAdapterInformation(), 0u);
    EXPECT_EQ(target.getProperty("HBA Vendor"), nullptr);
    EXPECT_EQ(property("HBA Driver Provider"), "ZEK");
    expectNothingLeft();
}

// A property is read in at most eight calls: the sizing one and seven with a buffer.
TEST_F(HostAdapter, PropertyReaderTriesEightTimes) {
    sim::ScsiPort& port = machine.addPort(0);
    port.addUnit(0, 1, 0, unit(sim::ltoDrive(6)));
    win::HDEVINFO set = win::SetupDiGetClassDevsA(&testHost, nullptr, nullptr,
                                                  DIGCF_PRESENT | DIGCF_DEVICEINTERFACE);
    win::SP_DEVINFO_DATA element{};
    // SetupDiEnumDeviceInfo checks this size and fails when it is not set beforehand.
    element.cbSize = sizeof element;
    ASSERT_TRUE(win::SetupDiEnumDeviceInfo(set, 0, &element));
    // Seven short answers leave the eighth call to succeed. Eight use up all the calls, which
    // gives result 2.
    struct Case {
        int shortAnswers;
        std::uint32_t result;
        const char* text;
    } cases[] = {{7, 0, "ZEK Simulated Adapters"}, {8, 2, ""}};
    for (const Case& c : cases) {
        port.hostAdapter().shortPropertyAnswers = c.shortAnswers;
        // The old content shows that a failed read empties the text instead of leaving it as it
        // was.
        std::string text = "old";
        EXPECT_EQ(getDeviceRegistryProperty(set, &element, SPDRP_MFG, text), c.result)
            << c.shortAnswers;
        EXPECT_EQ(text, c.text) << c.shortAnswers;
    }
    port.hostAdapter().shortPropertyAnswers = 0;
    // The set must go before the leak check, as the test owns it and not the reader.
    win::SetupDiDestroyDeviceInfoList(set);
    expectNothingLeft();
}

TEST_F(HostAdapter, PropertyReaderResults) {
    sim::ScsiPort& port = machine.addPort(0);
    port.addUnit(0, 1, 0, unit(sim::ltoDrive(6)));
    port.hostAdapter().shortPropertyAnswers = 2;
    win::HDEVINFO set = win::SetupDiGetClassDevsA(&testHost, nullptr, nullptr,
                                                  DIGCF_PRESENT | DIGCF_DEVICEINTERFACE);
    win::SP_DEVINFO_DATA element{};
    element.cbSize = sizeof element;
    ASSERT_TRUE(win::SetupDiEnumDeviceInfo(set, 0, &element));
    std::string text = "old";
    EXPECT_EQ(getDeviceRegistryProperty(set, &element, SPDRP_MFG, text), 0u);
    EXPECT_EQ(text, "ZEK Simulated Adapters");
    // The adapter has no property with this number. The result is 2 and the text of the previous
    // read is cleared.
    EXPECT_EQ(getDeviceRegistryProperty(set, &element, 0x1234, text), 2u);
    EXPECT_EQ(text, "");
    // A failed allocation has a result of its own, 6, so callers can tell it from the 2 of a
    // property that cannot be read.
    machine.failPlatformCall("LocalAlloc", ERROR_NOT_ENOUGH_MEMORY);
    EXPECT_EQ(getDeviceRegistryProperty(set, &element, SPDRP_SERVICE, text), 6u);
    EXPECT_EQ(getDeviceDriverRegistryProperty(set, &element, "DriverDate", text), 0u);
    EXPECT_EQ(text, "9-18-2019");
    EXPECT_EQ(getDeviceDriverRegistryProperty(set, &element, "NoSuchValue", text), 2u);
    win::SetupDiDestroyDeviceInfoList(set);
    expectNothingLeft();
}

}  // namespace
