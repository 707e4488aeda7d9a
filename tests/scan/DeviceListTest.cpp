/*
 * Checks the device list of DeviceController: adding, finding, removing, printing and comparing
 * entries, and who owns the objects. Devices are mostly built by hand with chosen addresses and
 * names, while a simulated machine supplies real handles and units where opening or closing
 * matters. The list owns what is added to it and deletes it, except when an object is removed by
 * pointer, which hands it back to the caller. The later tests attach an observer that is told of
 * deletions and may itself change the list in the middle of an operation, and they account for
 * each object afterwards.
 */
#include <gtest/gtest.h>

#include <functional>
#include <list>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <typeinfo>
#include <vector>

#include "CaptureStdout.h"
#include "DeletionRecord.h"
#include "core/Logger.h"
#include "core/ZEKScsiTarget.h"
#include "scan/DeviceController.h"
#include "scan/ScanTexts.h"
#include "sim/DriverDevice.h"
#include "sim/Machine.h"
#include "sim/MachineDescription.h"
#include "sim/SpcUnit.h"

namespace {

// A device object that counts its destruction and whether it was closed first.
class TrackedTarget : public ScsiTarget {
  public:
    // Keeps references to the caller's counters, so those must outlive the object. A test using
    // local counters has to get the device deleted before it returns and not leave that to the
    // fixture's destructor.
    TrackedTarget(int& destroyed, int& closedBeforeDestroyed)
        : destroyed_(destroyed), closed_(closedBeforeDestroyed) {}
    ~TrackedTarget() override {
        ++destroyed_;
        // Runs before the base class destructor, so it sees whether whoever deleted the object had
        // closed it first. A handle closed only during the base destructor would not be counted.
        if (!isOpened()) ++closed_;
    }

  private:
    int& destroyed_;
    int& closed_;
};

// The caller owns the result until it is added to a controller. Note the order host, bus, target,
// LUN: the controller's addDevice and removeDevice take the target directly after the host.
template <typename Target>
Target* makeDevice(unsigned char host, unsigned char bus, unsigned long long target,
                   unsigned long long lun, const char* serial = "SN1",
                   const char* driverName = "") {
    auto* device = new Target();
    device->setHostAdapterId(host);
    device->setBusNumber(bus);
    device->setTargetId(target);
    device->setLun(lun);
    device->setSerialNumber(serial);
    device->setDriverName(driverName);
    return device;
}

// Gives the device a handle of a real (simulated) device, so that closing it shows.
void openOnPort(ScsiTarget& device, int port) {
    auto& machine = sim::Machine::instance();
    // Creates the port on demand, so tests without a machine description can use it. The handle
    // belongs to the port itself, and no unit is needed behind it.
    if (machine.port(port) == nullptr) machine.addPort(port);
    std::uint32_t error = 0;
    device.setDeviceHandle(machine.open(machine.port(port)->name(), error));
    ASSERT_TRUE(device.isOpened());
}

class DeviceList : public ::testing::Test {
  protected:
    // Deletes what a test leaves listed. Objects that were handed back by pointer are no longer
    // covered and must be deleted by the test.
    ~DeviceList() override { controller.clearDeviceList(); }
    DeviceController controller;
};

TEST_F(DeviceList, GetDeviceOutsideTheListGivesNull) {
    EXPECT_EQ(controller.getDevice(0), nullptr);
    controller.addDevice(makeDevice<ScsiTarget>(0, 0, 1, 0));
    EXPECT_NE(controller.getDevice(0), nullptr);
    // Checks both edges: one below the first index and, with the count itself, one past the last.
    EXPECT_EQ(controller.getDevice(-1), nullptr);
    EXPECT_EQ(controller.getDevice(controller.getDeviceCount()), nullptr);
}

TEST_F(DeviceList, AddingANullDeviceAddsNothingAndFails) {
    // The result 2 stands for failure throughout these tests, and 0 for success or for a device
    // that is already present.
    EXPECT_EQ(controller.addDevice(static_cast<ScsiTarget*>(nullptr)), 2);
    EXPECT_EQ(controller.getDeviceCount(), 0);
}

TEST_F(DeviceList, AddingAnObjectAlreadyListedAddsNothingAndFails) {
    ScsiTarget* device = makeDevice<ScsiTarget>(0, 0, 1, 0);
    ASSERT_EQ(controller.addDevice(device), 0);
    // The list deletes its entries, so holding the same pointer twice would delete the object
    // twice.
    EXPECT_EQ(controller.addDevice(device), 2);
    EXPECT_EQ(controller.getDeviceCount(), 1);
}

TEST_F(DeviceList, ClearClosesAndDeletesEveryDevice) {
    int destroyed = 0, closedFirst = 0;
    for (int i = 0; i < 3; ++i) {
        auto* device = new TrackedTarget(destroyed, closedFirst);
        openOnPort(*device, 0);
        controller.addDevice(device);
    }
    zektest::CaptureStdout out;
    // The message checked below is a debug line, so the level has to be raised before the list is
    // cleared.
    logger->setLogLevel(LOG_LEVEL_DEBUG);
    EXPECT_EQ(controller.clearDeviceList(), 0);
    // The number is the count before clearing. It is also the only line, so deleting the devices
    // prints nothing further at this level.
    EXPECT_EQ(zektest::withoutTimes(out.lines()),
              std::vector<std::string>{"SCSI0014D clearDeviceList() 3"});
    EXPECT_EQ(destroyed, 3);
    EXPECT_EQ(closedFirst, 3);
    EXPECT_EQ(sim::Machine::instance().openHandleCount(), 0u);
    EXPECT_EQ(controller.getDeviceCount(), 0);
    EXPECT_EQ(controller.getHostAdapterCount(), 0u);
}

TEST_F(DeviceList, CloseHandleOfAllDevicesKeepsThemListed) {
    auto* device = makeDevice<ScsiTarget>(0, 0, 1, 0);
    openOnPort(*device, 0);
    controller.addDevice(device);
    controller.closeHandleOfAllDevices();
    // The object must still exist here: only its handle was closed, and the list keeps the same
    // pointer.
    EXPECT_FALSE(device->isOpened());
    EXPECT_EQ(controller.getDevice(0), device);
}

TEST_F(DeviceList, AddByAddressOfAListedDeviceOpensNothing) {
    controller.addDevice(makeDevice<ScsiTarget>(2, 0, 3, 0, "SN1", "\\\\.\\scsi2:"));
    // The address alone decides here, since the name given differs from the listed one. Both forms
    // of the call answer 0 for a device that is already present, and they do so before opening
    // anything, as the empty ioctl record shows.
    EXPECT_EQ(controller.addDevice(2, 3, 0, 0, "\\\\.\\Tape7"), 0);
    EXPECT_EQ(controller.addDevice(2, 3, 0, 0, "\\\\.\\Tape7", 1, {1, 8}), 0);
    // The listed driver name occurs in the name: also present.
    EXPECT_EQ(controller.addDevice(5, 1, 0, 0, "\\\\.\\scsi2:"), 0);
    EXPECT_EQ(controller.getDeviceCount(), 1);
    EXPECT_TRUE(sim::Machine::instance().ioctls().empty());
    EXPECT_EQ(sim::Machine::instance().openHandleCount(), 0u);
}

class AddDevice : public DeviceList {
  protected:
    AddDevice() {
        // Ports 0 and 1 are described only because port numbers may have no gaps. Target 6 is the
        // one unit with a driver, which makes it reachable as Tape0.
        std::istringstream description(
            "port 0\nport 1\nport 2\n"
            "unit 2 0 3 0 lto gen=8 serial=TAPE\n"
            "unit 2 0 4 0 changer serial=LIB\n"
            "unit 2 0 5 0 disk serial=DISK\n"
            "unit 2 0 6 0 lto gen=9 serial=DRIVER driver=zek\n");
        // EXPECT and not ASSERT, because ASSERT returns from the function on failure, which a
        // constructor does not allow.
        EXPECT_TRUE(sim::loadMachineDescription(description).ok);
    }
};

TEST_F(AddDevice, ByDriverPathLeavesTheDriverObjectOpen) {
    // The address 9, 9, 9, 9 matches no unit. It is ignored once the driver path opens, and the
    // target 6 checked below was read from the device itself.
    EXPECT_EQ(controller.addDevice(9, 9, 9, 9, "\\\\.\\Tape0"), 0);
    ASSERT_EQ(controller.getDeviceCount(), 1);
    ScsiTarget* device = controller.getDevice(0);
    EXPECT_NE(dynamic_cast<ZEKScsiTarget*>(device), nullptr);
    EXPECT_TRUE(device->isOpened());
    EXPECT_STREQ(device->getSerialNumber(), "DRIVER");
    EXPECT_EQ(device->getTargetId(), 6u);
}

TEST_F(AddDevice, FailedDriverOpenFallsBackToTheAddress) {
    // The port name cannot be opened as a driver device, so the call falls back to host 2, target
    // 3 and lists an object of exactly the plain class.
    EXPECT_EQ(controller.addDevice(2, 3, 0, 0, "\\\\.\\scsi2:"), 0);
    ASSERT_EQ(controller.getDeviceCount(), 1);
    EXPECT_EQ(typeid(*controller.getDevice(0)), typeid(ScsiTarget));
    EXPECT_TRUE(controller.getDevice(0)->isOpened());
    EXPECT_STREQ(controller.getDevice(0)->getSerialNumber(), "TAPE");
    // Neither way works here: there is no Tape5 and no unit at target 7. The call fails and leaves
    // the list as it was.
    EXPECT_EQ(controller.addDevice(2, 7, 0, 0, "\\\\.\\Tape5"), 2);
    EXPECT_EQ(controller.getDeviceCount(), 1);
    // Added devices stay open, unlike those a scan lists, so they are closed before the handles
    // are counted.
    controller.closeHandleOfAllDevices();
    EXPECT_EQ(sim::Machine::instance().openHandleCount(), 0u);
}

TEST_F(AddDevice, EmptyDriverNameCountsAsPresentOnlyWithoutOpenMode) {
    controller.addDevice(makeDevice<ScsiTarget>(0, 0, 1, 0));
    // The short form takes the listed device for a match and answers 0 without any ioctl. The form
    // with an open mode and types, further down, goes on to the address and adds target 3.
    EXPECT_EQ(controller.addDevice(2, 3, 0, 0, ""), 0);
    EXPECT_EQ(controller.getDeviceCount(), 1);
    EXPECT_TRUE(sim::Machine::instance().ioctls().empty());
    EXPECT_EQ(controller.addDevice(2, 3, 0, 0, "", 1, {1, 8}), 0);
    EXPECT_EQ(controller.getDeviceCount(), 2);
}

TEST_F(AddDevice, DeviceTypesFilterTheDevicesOpenedByAddress) {
    // The list names the wanted SCSI device types: 1 is a tape drive and 8 a changer. The disk at
    // target 5 has type 0 and is refused with 2.
    EXPECT_EQ(controller.addDevice(2, 3, 0, 0, "", 1, {1, 8}), 0);
    EXPECT_EQ(controller.addDevice(2, 4, 0, 0, "", 1, {1, 8}), 0);
    EXPECT_EQ(controller.addDevice(2, 5, 0, 0, "", 1, {1, 8}), 2);
    EXPECT_EQ(controller.getDeviceCount(), 2);
    DeviceController other;
    // An empty list of types lets nothing through when opening by address. It does not mean that
    // every type is welcome.
    EXPECT_EQ(other.addDevice(2, 3, 0, 0, "", 1, {}), 2);
    EXPECT_EQ(other.getDeviceCount(), 0);
    // A device opened by its driver path stays whatever its type.
    EXPECT_EQ(other.addDevice(9, 9, 9, 9, "\\\\.\\Tape0", 2, {}), 0);
    ASSERT_EQ(other.getDeviceCount(), 1);
    EXPECT_EQ(other.getDevice(0)->getDeviceOpenMode(), 2u);
    other.clearDeviceList();
    controller.clearDeviceList();
    // Both controllers hold open devices from this machine, so the count is zero only once both
    // have been cleared. The refused disk must not have left a handle behind either.
    EXPECT_EQ(sim::Machine::instance().openHandleCount(), 0u);
}

TEST_F(DeviceList, RemoveByPointerHandsTheObjectBack) {
    auto* kept = makeDevice<ScsiTarget>(0, 0, 1, 0, "KEPT");
    controller.addDevice(kept);
    // Lives on the stack and was never added. The controller has to answer 2 and leave it alone,
    // since deleting it would be an error.
    ScsiTarget stranger;
    EXPECT_EQ(controller.removeDevice(&stranger), 2);
    EXPECT_EQ(controller.getDeviceCount(), 1);

    zektest::CaptureStdout out;
    logger->setLogLevel(LOG_LEVEL_DEBUG);
    EXPECT_EQ(controller.removeDevice(kept), 0);
    EXPECT_EQ(controller.getDeviceCount(), 0);
    // Reading the serial number is valid only because removal by pointer does not delete. From
    // here on the test owns the object.
    EXPECT_STREQ(kept->getSerialNumber(), "KEPT");
    // The first line shows the count before the removal, the second the count after it.
    EXPECT_EQ(zektest::withoutTimes(out.lines()),
              (std::vector<std::string>{"SCSI0014D removeDevice(ScsiTarget* device2Remove) 1 ",
                                        "SCSI0014D removeDevice() 0"}));
    // A second removal finds nothing and fails. The object still exists at this point and is
    // deleted just below.
    EXPECT_EQ(controller.removeDevice(kept), 2);
    delete kept;
}

TEST_F(DeviceList, RemoveByAddressOrNameDeletesTheFirstMatch) {
    int destroyed = 0, closedFirst = 0;
    auto* first = new TrackedTarget(destroyed, closedFirst);
    first->setDriverName("\\\\.\\scsi1:");
    openOnPort(*first, 1);
    controller.addDevice(first);
    controller.addDevice(makeDevice<ScsiTarget>(1, 0, 4, 0, "B", "\\\\.\\scsi1:"));
    controller.addDevice(makeDevice<ScsiTarget>(3, 0, 2, 0, "C", "\\\\.\\scsi3:"));

    // Without a match by address or by name nothing is removed, and the call answers 2.
    EXPECT_EQ(controller.removeDevice(9, 9, 9, 9, "\\\\.\\scsi9:"), 2);
    // A port name matches the first device opened through that port.
    EXPECT_EQ(controller.removeDevice(9, 9, 9, 9, "\\\\.\\scsi1:"), 0);
    EXPECT_EQ(destroyed, 1);
    EXPECT_EQ(closedFirst, 1);
    // With a null name the address alone is used: host 3, target 2 is device C. That leaves B,
    // which shares its port name with the device removed before and was spared because only the
    // first match goes.
    EXPECT_EQ(controller.removeDevice(3, 2, 0, 0, nullptr), 0);
    ASSERT_EQ(controller.getDeviceCount(), 1);
    EXPECT_STREQ(controller.getDevice(0)->getSerialNumber(), "B");

    DeviceController empty;
    EXPECT_EQ(empty.removeDevice(1, 4, 0, 0, ""), 2);
}

TEST_F(DeviceList, FindsDevicesByDriverNameOrSpecialFile) {
    auto* port = makeDevice<ScsiTarget>(0, 0, 1, 0, "A", "\\\\.\\scsi0:");
    port->setDeviceSpecialFile("H0-B0-T1-L0 \\\\.\\scsi0:");
    auto* driver = makeDevice<ZEKScsiTarget>(0, 0, 2, 0, "B", "\\\\.\\Tape10");
    controller.addDevice(port);
    controller.addDevice(driver);
    // The search asks whether the text occurs in a driver name or special file. Tape1 is therefore
    // found in Tape10, part of a special file is enough, and lower case tape1 matches nothing. An
    // empty text occurs in everything and gives the first entry.
    EXPECT_EQ(controller.isDeviceInList("\\\\.\\Tape1"), driver);
    EXPECT_EQ(controller.isDeviceInList("H0-B0-T1-L0"), port);
    EXPECT_EQ(controller.isDeviceInList("\\\\.\\tape1"), nullptr);
    EXPECT_EQ(controller.isDeviceInList(""), port);

    EXPECT_TRUE(controller.isGenericDevicePartOfDeviceList(0, 0, 1, 0));
    // The address 0, 0, 2, 0 is listed, but as a driver object, and only plain objects count for
    // this question. The next line differs from a listed address in the bus alone.
    EXPECT_FALSE(controller.isGenericDevicePartOfDeviceList(0, 0, 2, 0));
    EXPECT_FALSE(controller.isGenericDevicePartOfDeviceList(0, 1, 1, 0));
}

TEST_F(DeviceList, ConvertToListAppendsInOrder) {
    auto* a = makeDevice<ScsiTarget>(0, 0, 1, 0);
    auto* b = makeDevice<ScsiTarget>(0, 0, 2, 0);
    controller.addDevice(a);
    controller.addDevice(b);
    // The null entry stands for content that is already there: the call must append behind it and
    // not replace it. The pointers are shared, so the controller still owns the devices.
    std::list<ScsiTarget*> list{nullptr};
    controller.convertToList(list);
    EXPECT_EQ(list, (std::list<ScsiTarget*>{nullptr, a, b}));
}

struct MatchCase {
    const char* name;
    // Whether the driver object is added before the plain one. Only doubles that come later in the
    // list are dropped.
    bool driverFirst;
    const char* plainSerial;
    unsigned long long plainTarget;
    unsigned long long plainLun;
    // Whether the plain entry is expected to go, which leaves one device instead of two.
    bool dropped;
};

TEST(RemoveMatchingGenericDevices, DropsPlainDoublesAfterTheDriverObject) {
    const MatchCase cases[] = {
        {"double after the driver object", true, "ABC", 3, 0, true},
        {"double before the driver object", false, "ABC", 3, 0, false},
        {"serial differs in case", true, "abc", 3, 0, false},
        {"serial longer", true, "ABC ", 3, 0, false},
        {"other target id", true, "ABC", 4, 0, false},
        {"other lun", true, "ABC", 3, 1, false},
    };
    for (const MatchCase& c : cases) {
        DeviceController controller;
        // The driver object is the same in every case: target 3, LUN 0, serial number ABC. The
        // plain one sits on host 5, bus 1 throughout, which shows that host and bus do not count.
        // Serial number, target and LUN must all be equal, with no allowance for case or trailing
        // blanks.
        auto* driver = makeDevice<ZEKScsiTarget>(0, 0, 3, 0, "ABC", "\\\\.\\Tape0");
        auto* plain =
            makeDevice<ScsiTarget>(5, 1, c.plainTarget, c.plainLun, c.plainSerial, "\\\\.\\scsi5:");
        controller.addDevice(c.driverFirst ? static_cast<ScsiTarget*>(driver) : plain);
        controller.addDevice(c.driverFirst ? static_cast<ScsiTarget*>(plain) : driver);
        controller.removeMatchingGenericDevices();
        EXPECT_EQ(controller.getDeviceCount(), c.dropped ? 1 : 2) << c.name;
        // Whatever happens to the plain entry, the driver object has to survive.
        EXPECT_EQ(controller.isDeviceInList("\\\\.\\Tape0"), driver) << c.name;
        controller.clearDeviceList();
    }
}

TEST(RemoveMatchingGenericDevices, LeavesTwoPlainDevicesAlone) {
    DeviceController controller;
    auto* a = makeDevice<ScsiTarget>(0, 0, 3, 0, "ABC");
    auto* b = makeDevice<ScsiTarget>(1, 0, 3, 0, "ABC");
    controller.addDevice(a);
    controller.addDevice(b);
    // The comparison itself does not look at the class, so two plain devices match. It is the
    // removal that starts only from driver objects, which is why both entries remain.
    EXPECT_TRUE(controller.isMatchingGenericDevice(a, b));
    controller.removeMatchingGenericDevices();
    EXPECT_EQ(controller.getDeviceCount(), 2);
    EXPECT_FALSE(controller.isMatchingGenericDevice(b, nullptr));
    controller.clearDeviceList();
}

TEST(RemoveMatchingGenericDevices, DropsEveryDoubleOfEachDriverObject) {
    DeviceController controller;
    controller.addDevice(makeDevice<ZEKScsiTarget>(0, 0, 3, 0, "A", "\\\\.\\Tape0"));
    controller.addDevice(makeDevice<ZEKScsiTarget>(0, 0, 4, 0, "B", "\\\\.\\Tape1"));
    controller.addDevice(makeDevice<ScsiTarget>(0, 0, 3, 0, "A"));
    controller.addDevice(makeDevice<ScsiTarget>(0, 0, 5, 0, "C"));
    controller.addDevice(makeDevice<ScsiTarget>(0, 0, 4, 0, "B"));
    controller.addDevice(makeDevice<ScsiTarget>(1, 0, 3, 0, "A"));
    // Three of the six entries go: both doubles of A, which are not next to each other, and the
    // one of B. C has no driver object and moves up from index 3 to 2.
    controller.removeMatchingGenericDevices();
    ASSERT_EQ(controller.getDeviceCount(), 3);
    EXPECT_STREQ(controller.getDevice(2)->getSerialNumber(), "C");
    controller.clearDeviceList();
}

TEST_F(DeviceList, EveryPathThatDeletesDeviceObjectsNamesThemToTheObserver) {
    const struct {
        const char* name;
        // Acts on a list of a driver object and three plain ones (the last a double of the
        // driver object); answers the entries expected to be deleted, by index.
        std::function<std::vector<int>(DeviceController&, std::vector<ScsiTarget*>&)> act;
    } cases[] = {
        {"clear",
         [](auto& c, auto&) {
             c.clearDeviceList();
             return std::vector<int>{0, 1, 2, 3};
         }},
        {"removal by address",
         [](auto& c, auto&) {
             // Host 1, target 5 is the entry with index 2. The name in the next case fits entries
             // 1 and 2, of which only the first is removed.
             EXPECT_EQ(c.removeDevice(1, 5, 0, 0, ""), 0);
             return std::vector<int>{2};
         }},
        {"removal by name",
         [](auto& c, auto&) {
             EXPECT_EQ(c.removeDevice(9, 9, 9, 9, "\\\\.\\scsi1:"), 0);
             return std::vector<int>{1};
         }},
        {"removal of the pointer hands it back undeleted",
         [](auto& c, auto& devices) {
             // The controller gives up the object without deleting it, so the observer must not be
             // told. The deletion that follows is the test's own.
             EXPECT_EQ(c.removeDevice(devices[1]), 0);
             delete devices[1];
             return std::vector<int>{};
         }},
        {"removal of plain doubles",
         [](auto& c, auto&) {
             c.removeMatchingGenericDevices();
             return std::vector<int>{3};
         }},
        {"a scan",
         [](auto& c, auto&) {
             // A scan deletes the old list before it fills a new one, so all four entries are
             // reported. The machine was reset and has no ports.
             c.rediscoverSCSIBus(false, "", "", "");
             return std::vector<int>{0, 1, 2, 3};
         }},
        {"a forced rescan",
         [](auto& c, auto&) {
             c.rescanSCSIBus(false, "", "", "");
             return std::vector<int>{0, 1, 2, 3};
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts with an empty machine, so that the scans add no devices of their own.
        sim::Machine::instance().reset();
        std::vector<ScsiTarget*> devices = {
            makeDevice<ZEKScsiTarget>(0, 0, 3, 0, "DOUBLE", "\\\\.\\Tape0"),
            makeDevice<ScsiTarget>(1, 0, 4, 0, "SN-A", "\\\\.\\scsi1:"),
            makeDevice<ScsiTarget>(1, 0, 5, 0, "SN-B", "\\\\.\\scsi1:"),
            makeDevice<ScsiTarget>(2, 0, 3, 0, "DOUBLE", "\\\\.\\scsi2:"),
        };
        for (ScsiTarget* device : devices) ASSERT_EQ(controller.addDevice(device), 0);
        // Attached after the devices were added, and created anew for each case, so it holds the
        // deletions of one operation only.
        zektest::DeletionRecord record(controller);
        std::vector<ScsiTarget*> expected;
        // Most of these objects no longer exist. Their pointers may be compared but not followed.
        for (int index : c.act(controller, devices)) expected.push_back(devices[index]);
        // Compares the order too: objects are reported in list order.
        EXPECT_EQ(record.deleted, expected);
        EXPECT_EQ(record.deletedSeenListed, 0) << "an observer found a deleted object listed";
        controller.clearDeviceList();
    }
}

// What tells two listed entries apart: class and address.
std::string identity(ScsiTarget& device) {
    return std::string(typeid(device) == typeid(ScsiTarget) ? "plain " : "driver ") +
           zek::deviceAddressText(device.getHostAdapterId(), device.getBusNumber(),
                                  device.getTargetId(), device.getLun());
}

// Combines five operations with five reactions, 25 runs in all. An operation that kept an index or
// a copied pointer across the observer's call would then reach a deleted or moved entry.
TEST_F(DeviceList, AnObserverMayChangeTheListFromInsideItsCall) {
    const struct {
        const char* name;
        std::function<void(DeviceController&)> act;
    } operations[] = {
        {"clear", [](auto& c) { c.clearDeviceList(); }},
        {"removal of plain doubles", [](auto& c) { c.removeMatchingGenericDevices(); }},
        {"removal by address", [](auto& c) { EXPECT_EQ(c.removeDevice(1, 4, 0, 0, ""), 0); }},
        {"a scan", [](auto& c) { c.rediscoverSCSIBus(false, "", "", ""); }},
        {"a forced rescan with driver devices", [](auto& c) { c.rescanSCSIBus(true, "", "", ""); }},
    };
    // What the observer does at its first call; `other` is listed until the operation starts.
    const struct {
        const char* name;
        std::function<void(DeviceController&, ScsiTarget* other, std::vector<ScsiTarget*>&)> act;
    } reactions[] = {
        {"clears the list", [](auto& c, auto*, auto&) { c.clearDeviceList(); }},
        {"removes another object by pointer",
         [](auto& c, auto* other, auto& handedBack) {
             // Only a successful removal passes ownership to the test. If the operation has
             // already taken the object off the list, the call fails, and deleting it here would
             // be a second deletion.
             if (c.removeDevice(other) == 0) handedBack.push_back(other);
         }},
        {"removes another object by address",
         [](auto& c, auto*, auto&) { c.removeDevice(2, 3, 0, 0, ""); }},
        {"scans", [](auto& c, auto*, auto&) { c.rediscoverSCSIBus(false, "", "", ""); }},
        {"rescans with driver devices",
         [](auto& c, auto*, auto&) { c.rescanSCSIBus(true, "", "", ""); }},
    };
    for (const auto& operation : operations) {
        for (const auto& reaction : reactions) {
            SCOPED_TRACE(std::string(operation.name) + ", the observer " + reaction.name);
            sim::Machine::instance().reset();
            std::istringstream description(
                "port 0\n"
                "unit 0 0 1 0 lto gen=8 serial=SCANNED\n"
                "unit 0 0 2 0 lto gen=8 serial=SCANNED-DRIVER driver=zek\n");
            ASSERT_TRUE(sim::loadMachineDescription(description).ok);
            // A driver object, two plain ones and two plain doubles of the driver object.
            const std::vector<ScsiTarget*> own = {
                makeDevice<ZEKScsiTarget>(0, 0, 3, 0, "DOUBLE", "\\\\.\\Tape5"),
                makeDevice<ScsiTarget>(1, 0, 4, 0, "SN-A", "\\\\.\\scsi1:"),
                makeDevice<ScsiTarget>(1, 0, 5, 0, "SN-B", "\\\\.\\scsi1:"),
                makeDevice<ScsiTarget>(2, 0, 3, 0, "DOUBLE", "\\\\.\\scsi2:"),
                makeDevice<ScsiTarget>(3, 0, 3, 0, "DOUBLE", "\\\\.\\scsi3:"),
            };
            for (ScsiTarget* device : own) ASSERT_EQ(controller.addDevice(device), 0);
            std::vector<ScsiTarget*> handedBack;
            {
                zektest::DeletionRecord record(controller);
                // Reacts to the first call only. The reaction deletes objects itself and thereby
                // causes further calls, which would otherwise start it again and again.
                record.actOnce([&] { reaction.act(controller, own[3], handedBack); });
                operation.act(controller);
                EXPECT_EQ(record.beingDeletedSeenListed, 0) << "an observer found its object listed";
                EXPECT_EQ(record.nullSeenListed, 0) << "an observer found an empty entry";

                // Each object of the tests' own is deleted once, handed back or still listed.
                std::set<ScsiTarget*> gone;
                for (ScsiTarget* device : record.deleted) {
                    // A scan may also delete objects that another scan has just listed. Those are
                    // not the test's own and are left out of the account.
                    if (std::find(own.begin(), own.end(), device) == own.end()) continue;
                    EXPECT_TRUE(gone.insert(device).second) << "told twice";
                }
                std::set<std::string> seen;
                std::size_t ownListed = 0;
                for (ScsiTarget* device : controller.getDeviceList()) {
                    ASSERT_NE(device, nullptr);
                    // Fails if a scan started by the observer and the operation around it both add
                    // their findings to the list.
                    EXPECT_TRUE(seen.insert(identity(*device)).second)
                        << identity(*device) << " listed twice";
                    // rfind with position 0 tests for a prefix, so it covers both SCANNED and
                    // SCANNED-DRIVER. What remains must be one of the five objects made above.
                    if (std::string(device->getSerialNumber()).rfind("SCANNED", 0) == 0) continue;
                    ++ownListed;
                    EXPECT_EQ(gone.count(device), 0u) << "a deleted object is listed";
                }
                // None may be lost or counted twice. Example: removal by address deletes entry 1,
                // the observer takes out entry 3 by pointer, and three stay listed, so 1 + 1 + 3 =
                // 5.
                EXPECT_EQ(gone.size() + handedBack.size() + ownListed, own.size());
            }
            // Done after the record has gone out of scope, so this cleanup does not enter the
            // account above.
            controller.clearDeviceList();
            // These were taken off the list undeleted, so clearing did not reach them.
            for (ScsiTarget* device : handedBack) delete device;
            EXPECT_EQ(sim::Machine::instance().openHandleCount(), 0u);
        }
    }
}

TEST_F(DeviceList, ObjectsThatNeverEnteredTheListAreNotToldOf) {
    // Gives scans and additions something to try and reject: a drive of another driver, a disk,
    // and DOS names without a device described behind them.
    std::istringstream description(
        "port 0\n"
        "unit 0 0 1 0 lto gen=8 serial=FOREIGN driver=foreign\n"
        "unit 0 0 2 0 disk serial=DISK\n"
        "dos Tape3\n"
        "dos Tape4\n"
        "dos Changer5\n");
    ASSERT_TRUE(sim::loadMachineDescription(description).ok);
    const struct {
        const char* name;
        std::function<void(DeviceController&)> act;
        int listed;
    } cases[] = {
        {"a forced rescan whose opens fail", [](auto& c) { c.rescanSCSIBus(true, "", "", ""); }, 1},
        {"additions whose opens fail or whose type is not wanted",
         [](auto& c) {
             EXPECT_EQ(c.addDevice(0, 7, 0, 0, "\\\\.\\Tape3"), 2);
             // The disk at target 2 is refused because its type 0 is not among 1 and 8.
             EXPECT_EQ(c.addDevice(0, 2, 0, 0, "\\\\.\\Tape4", 1, {1, 8}), 2);
         },
         0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<ScsiTarget*> listed;
        // Five entries on host 4, with targets 10 to 14, so none has an address used by the
        // additions above.
        for (unsigned long long target = 10; target < 15; ++target)
            listed.push_back(makeDevice<ScsiTarget>(4, 0, target, 0, "SN1", "\\\\.\\scsi4:"));
        for (ScsiTarget* device : listed) ASSERT_EQ(controller.addDevice(device), 0);
        {
            zektest::DeletionRecord record(controller);
            c.act(controller);
            // A rescan empties the old list by itself, but the additions do not. Clearing here
            // lets both cases expect the same five deletions.
            if (c.listed == 0) controller.clearDeviceList();
            // Must be exactly the five listed objects. An object that an attempt created and
            // dropped again would show up as an extra entry.
            EXPECT_EQ(record.deleted, listed);
        }
        EXPECT_EQ(controller.getDeviceCount(), c.listed);
        controller.clearDeviceList();
    }
}

TEST_F(DeviceList, PrintShowsEachDeviceWithItsHostAdapterProperties) {
    auto* plain = makeDevice<ScsiTarget>(1, 0, 3, 0, "SN-PLAIN", "\\\\.\\scsi1:");
    plain->setVendorName("ZEK     ");
    plain->setModelName("ZEKDRV-ULT8     ");
    plain->setFirmwareVersion("K4K1");
    plain->setDeviceTyp(1);
    plain->setInterfaceType("SAS");
    plain->setTapeDrvVersion("WinDefault");
    // The values are char arrays and not literals because setProperty takes them as non-const
    // text.
    char vendor[] = "Simulated Adapters";
    char firmware[] = "1.0";
    char date[] = "1-1-2020";
    plain->setProperty("HBA Vendor", vendor);
    plain->setProperty("HBA Driver Date", date);
    plain->setProperty("HBA Firmware", firmware);
    auto* driver = makeDevice<ZEKScsiTarget>(0, 2, 4, 1, "SN-DRV", "\\\\.\\Tape0");
    controller.addDevice(plain);
    // This one gets no vendor, model, firmware or type, to show how unset values print: empty
    // brackets and type 255.
    controller.addDevice(driver);

    zektest::CaptureStdout out;
    logger->setLogLevel(LOG_LEVEL_DEBUG);
    controller.printDeviceListIntoLog();
    // The address is printed as host, bus, target and LUN, so the second device reads 0-2-4-1.
    // Vendor and model keep their padding blanks. Properties follow their device in the order they
    // were set, with names filled up with dots to a common width, and an empty line ends the
    // output.
    const std::vector<std::string> expected = {
        "SCSI0014D printDeviceListIntoLog() 2",
        "SCSI0014I Device # 0 [ZEK     ]-[ZEKDRV-ULT8     ]-[K4K1] Type:1 SN: SN-PLAIN, Interface "
        "SAS, Driver "
        "\\\\.\\scsi1: Version WinDefault, 1-0-3-0, rtti ScsiTarget",
        "          HBA Vendor.................... [Simulated Adapters]",
        "          HBA Driver Date............... [1-1-2020]",
        "          HBA Firmware.................. [1.0]",
        "SCSI0014I Device # 1 []-[]-[] Type:255 SN: SN-DRV, Interface , Driver \\\\.\\Tape0 "
        "Version , 0-2-4-1, rtti ZEKScsiTarget",
        "",
    };
    EXPECT_EQ(zektest::withoutTimes(out.lines()), expected);
}

TEST(DeviceControllerEquality, SamePointersSameCount) {
    DeviceController a;
    DeviceController b;
    EXPECT_TRUE(a == a);
    // Two empty lists are equal even though the controllers are different objects.
    EXPECT_TRUE(a == b);
    a.addDevice(makeDevice<ScsiTarget>(0, 0, 1, 0));
    b.addDevice(makeDevice<ScsiTarget>(0, 0, 1, 0));
    EXPECT_TRUE(a == a);
    // Both lists hold one device with the same address, but the entries are compared as pointers
    // and these are two objects.
    EXPECT_FALSE(a == b);
    // No fixture cleans up in this test, so both lists are emptied by hand.
    a.clearDeviceList();
    b.clearDeviceList();
}

}  // namespace
