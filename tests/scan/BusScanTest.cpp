/*
 * Runs whole bus scans against a simulated machine and checks which devices end up listed, in what
 * order, and with which return value and log lines. A test first builds the machine, from the
 * default description or a short text, then starts a scan on a DeviceController and compares the
 * resulting list, often as one line of text per device. The machine is one shared instance that
 * holds ports, units, injected ioctl failures and a record of calls, so a test can also ask which
 * calls a scan made and which handles are still open. The fixture ends each test by checking for
 * leftovers, emptying its list and withdrawing any test allocator.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <sstream>
#include <string>
#include <typeinfo>
#include <vector>

#include "CaptureStdout.h"
#include "LeftOpen.h"
#include "core/Logger.h"
#include "core/ZEKScsiTarget.h"
#include "platform/scsi.h"
#include "scan/DeviceController.h"
#include "scan/ScanBuffers.h"
#include "scan/ScanTexts.h"
#include "sim/DriverDevice.h"
#include "sim/Machine.h"
#include "sim/MachineDescription.h"
#include "sim/Models.h"
#include "sim/TapeDrive.h"

namespace {

// Adds to the machine rather than replacing it: PartialScanCountsAndScansOnlyItsHostAdapters calls
// this once per port and ends up with six. The ASSERT leaves only this helper, so after a bad
// description the test still runs on, with the failure recorded.
void describe(const char* text) {
    std::istringstream in(text);
    sim::MachineDescriptionResult result = sim::loadMachineDescription(in);
    ASSERT_TRUE(result.ok) << "line " << result.line << ": " << result.error;
}

// What the tests compare of a listed device.
std::string summary(ScsiTarget& d) {
    std::string model = d.getModelName();
    // Strips the blanks that pad the model name. For a name of blanks only, find_last_not_of gives
    // npos, npos + 1 wraps to 0, and the whole text is erased.
    model.erase(model.find_last_not_of(' ') + 1);
    // typeid on the reference gives the object's own class, so "zek " marks exactly a
    // ZEKScsiTarget. The expected lists below depend on this order: address, model, firmware,
    // serial number, interface, driver name.
    std::string text = std::string(typeid(d) == typeid(ZEKScsiTarget) ? "zek " : "") +
                       zek::deviceAddressText(d.getHostAdapterId(), d.getBusNumber(),
                                              d.getTargetId(), d.getLun()) +
                       " " + model + " " + d.getFirmwareVersion() + " " + d.getSerialNumber() +
                       " " + d.getInterfaceType() + " " + d.getDriverName();
    return text;
}

// Keeps the list order, so comparing two results also checks the order in which the scan steps
// added their devices.
std::vector<std::string> summaries(DeviceController& controller) {
    std::vector<std::string> list;
    for (ScsiTarget* device : controller.getDeviceList()) list.push_back(summary(*device));
    return list;
}

// Matches a whole line, not a part of one, and says nothing about where in the log it stands.
bool contains(const std::vector<std::string>& lines, const std::string& line) {
    return std::find(lines.begin(), lines.end(), line) != lines.end();
}

class BusScan : public ::testing::Test {
  protected:
    // The order matters: clearing the list closes the devices' handles, so the check for open ones
    // has to come first. The allocator is set through a free function and not on the controller,
    // so without the last call a failing allocator would carry over into the next test.
    ~BusScan() override {
        zektest::expectNothingLeftOpen(controller);
        controller.clearDeviceList();
        zek::setScanBufferAllocator(nullptr);
    }
    // Asks twice on purpose. The loop names a listed device that was left open, while the
    // machine's count also catches a handle that no listed device holds, such as one opened on a
    // port during the scan.
    void expectAllClosed() {
        for (ScsiTarget* device : controller.getDeviceList())
            EXPECT_FALSE(device->isOpened()) << summary(*device);
        EXPECT_EQ(sim::Machine::instance().openHandleCount(), 0u);
    }

    sim::Machine& machine = sim::Machine::instance();
    DeviceController controller;
};

// Devices found through a port carry the port as driver name, so several entries share one. The
// name alone therefore does not identify a device here.
const std::vector<std::string> kDefaultPortDevices = {
    "H0-B0-T1-L0 ZEKDRV-KX5 H5A0 ZK5H000101 SCSI \\\\.\\scsi0:",
    "H0-B0-T2-L0 ZEKDRV-FQ6 H6A0 ZK6F000102 SCSI \\\\.\\scsi0:",
    "H1-B0-T0-L0 ZEKLIB-C24 B050 ZKLIB00201 N/A \\\\.\\scsi1:",
    "H1-B0-T1-L0 ZEKDRV-FQ8 H8A0 ZK8F000202 SAS \\\\.\\scsi1:",
    "H1-B0-T2-L0 ZEKDRV-KX9 H9A0 ZK9H000203 SAS \\\\.\\scsi1:",
    "H2-B0-T3-L0 6618R53 4A30 ZKE0000301 Fibre \\\\.\\scsi2:",
};
// The same three units as the H1 entries above, with equal addresses and serial numbers but
// reached by their driver names. They are the pairs that removeMatchingGenericDevices has to
// resolve.
const std::vector<std::string> kDefaultDriverDevices = {
    "zek H1-B0-T0-L0 ZEKLIB-C24 B050 ZKLIB00201 N/A \\\\.\\Changer0",
    "zek H1-B0-T1-L0 ZEKDRV-FQ8 H8A0 ZK8F000202 SAS \\\\.\\Tape1",
    "zek H1-B0-T2-L0 ZEKDRV-KX9 H9A0 ZK9H000203 SAS \\\\.\\Tape2",
};
// Comes from the DOS names and not from a port: it is listed under host 254 although the scan
// counts three host adapters.
const std::string kDefaultUsbDevice = "H254-B0-T0-L0 ZEKDRV-KX7 H7A0 ZK7U000401 SAS \\\\.\\Tape7";

TEST_F(BusScan, DefaultMachineInEveryMode) {
    ASSERT_TRUE(sim::loadDefaultMachine().ok);

    // The first argument asks for the driver devices too, the next two give the start and end of a
    // partial scan, and the last an address to leave out. Empty texts mean a full scan.
    EXPECT_EQ(controller.rediscoverSCSIBus(false, "", "", ""), 0);
    std::vector<std::string> expected = kDefaultPortDevices;
    expected.push_back(kDefaultUsbDevice);
    EXPECT_EQ(summaries(controller), expected);
    EXPECT_EQ(controller.getHostAdapterCount(), 3u);
    expectAllClosed();

    // The second scan starts from an empty list, otherwise the entries of the first would still
    // stand in front. Driver devices come first, then the ports, then the DOS names. The removal
    // of doubles below relies on that order.
    EXPECT_EQ(controller.rediscoverSCSIBus(true, "", "", ""), 0);
    expected = kDefaultDriverDevices;
    expected.insert(expected.end(), kDefaultPortDevices.begin(), kDefaultPortDevices.end());
    expected.push_back(kDefaultUsbDevice);
    EXPECT_EQ(summaries(controller), expected);
    expectAllClosed();
    controller.removeMatchingGenericDevices();
    expected = kDefaultDriverDevices;
    // Entries 2, 3 and 4 are gone because their units are listed as driver devices. The two on
    // host 0, the one on host 2 and the USB tape have no such partner and stay.
    expected.insert(expected.end(), {kDefaultPortDevices[0], kDefaultPortDevices[1],
                                     kDefaultPortDevices[5], kDefaultUsbDevice});
    EXPECT_EQ(summaries(controller), expected);

    // A range of driver paths selects the driver scan even though the first argument is false. The
    // ports are not scanned, hence no host adapters, and the result is the number of driver
    // devices found, here 3.
    EXPECT_EQ(controller.rediscoverSCSIBus(false, "\\\\.\\Tape0", "\\\\.\\Tape9", ""), 3);
    EXPECT_EQ(summaries(controller), kDefaultDriverDevices);
    EXPECT_EQ(controller.getHostAdapterCount(), 0u);
    expectAllClosed();

    // A range of addresses, written as host, bus, target and LUN, scans ports only: the USB tape
    // is missing although the range spans all three ports.
    EXPECT_EQ(controller.rediscoverSCSIBus(false, "0 0 0 0", "2 0 15 7", ""), 0);
    EXPECT_EQ(summaries(controller), kDefaultPortDevices);
    expectAllClosed();
}

TEST_F(BusScan, ExportedListScansTheDefaultMachine) {
    ASSERT_TRUE(sim::loadDefaultMachine().ok);
    // This is the global controller, not the fixture's. The fixture clears only its own, so the
    // test has to empty this one itself. The 7 devices are the six on ports and the USB tape.
    EXPECT_EQ(deviceController.rediscoverSCSIBus(false, "", "", ""), 0);
    EXPECT_EQ(deviceController.getDeviceCount(), 7);
    deviceController.clearDeviceList();
    EXPECT_EQ(machine.openHandleCount(), 0u);
}

TEST_F(BusScan, MachineWithoutPortsListsOnlyDosTapes) {
    describe("usbtape Tape4 lto gen=6 serial=USB6\n");
    // Finding no port is not an error. The scan returns 0 and still goes on to the DOS names,
    // which is where Tape4 turns up.
    std::vector<std::string> log =
        zektest::debugLogOf([&] { EXPECT_EQ(controller.rediscoverSCSIBus(false, "", "", ""), 0); });
    EXPECT_TRUE(contains(log, "SCSI0006I scanSCSIBus detected 0 Hostadapters"));
    EXPECT_TRUE(contains(
        log, "SCSI0005D Opened USB ScsiTarget \\\\.\\Tape4 [ZEK     ]-[ZEKDRV-FQ6      ][USB6]"));
    ASSERT_EQ(controller.getDeviceCount(), 1);
    EXPECT_EQ(controller.getHostAdapterCount(), 0u);
}

TEST_F(BusScan, PortsAreCountedUpToTheFirstMissingOne) {
    describe("port 0\nunit 0 0 1 0 lto gen=7 serial=A\n");
    // Built by hand: a description refuses a gap in its port numbers.
    machine.addPort(2).addUnit(0, 1, 0,
                               std::make_shared<sim::TapeDrive>(sim::ltoDrive(
                                   7, sim::LtoForm::FullHeight, sim::Transport::Sas, "B")));
    // Ports 0 and 2 exist and 1 does not, so counting stops at 1 and the drive with serial B
    // behind port 2 is not reached.
    EXPECT_EQ(controller.rediscoverSCSIBus(false, "", "", ""), 0);
    EXPECT_EQ(controller.getHostAdapterCount(), 1u);
    ASSERT_EQ(controller.getDeviceCount(), 1);
    EXPECT_STREQ(controller.getDevice(0)->getSerialNumber(), "A");
}

TEST_F(BusScan, PartialScanCountsAndScansOnlyItsHostAdapters) {
    for (int port = 0; port <= 5; ++port) {
        std::string text = "port " + std::to_string(port) + "\nunit " + std::to_string(port) +
                           " 0 1 0 lto gen=8 serial=P" + std::to_string(port) + "\n";
        describe(text.c_str());
    }
    // Scans ports 2 and 3 only, yet the host adapter count is 4: it runs from port 0 up to the end
    // of the range, not over the range alone.
    EXPECT_EQ(controller.rediscoverSCSIBus(false, "2 0 0 0", "3 0 15 7", ""), 0);
    EXPECT_EQ(controller.getHostAdapterCount(), 4u);
    std::vector<std::string> serials;
    for (ScsiTarget* device : controller.getDeviceList())
        serials.push_back(device->getSerialNumber());
    EXPECT_EQ(serials, (std::vector<std::string>{"P2", "P3"}));

    // Drops the calls of the first scan, so that the empty record below speaks for the second one
    // only. Its range starts at 6, past the last port 5, and must end without a single ioctl.
    machine.clearRecords();
    EXPECT_EQ(controller.rediscoverSCSIBus(false, "6 0 0 0", "7 0 0 0", ""), 0);
    EXPECT_EQ(controller.getHostAdapterCount(), 0u);
    EXPECT_EQ(controller.getDeviceCount(), 0);
    EXPECT_TRUE(machine.ioctls().empty());
}

TEST_F(BusScan, OnlyTapeDrivesAndChangersInRangeAreTaken) {
    // The numbers after "unit" are port, bus, target and LUN. The type 0x21 is 33 in the log: its
    // low five bits say tape, but a peripheral qualifier is set above them, and the scan compares
    // the whole byte. LIB would qualify as a changer and is left out only by the skip address in
    // the scan call. OTHERBUS has the same target 4 on bus 1 and shows that the bus is part of
    // that comparison. Being claimed does not exclude a drive.
    describe(
        "port 0\n"
        "unit 0 0 1 0 lto gen=8 serial=CLAIMED claimed\n"
        "unit 0 0 2 0 lto gen=8 serial=QUALIFIED type=0x21\n"
        "unit 0 0 3 0 disk\n"
        "unit 0 0 4 0 changer serial=LIB\n"
        "unit 0 1 4 0 lto gen=8 serial=OTHERBUS\n");
    std::vector<std::string> log =
        zektest::debugLogOf([&] { controller.rediscoverSCSIBus(false, "", "", "H0-B0-T4-L0"); });
    std::vector<std::string> serials;
    for (ScsiTarget* device : controller.getDeviceList())
        serials.push_back(device->getSerialNumber());
    EXPECT_EQ(serials, (std::vector<std::string>{"CLAIMED", "OTHERBUS"}));
    for (const char* line :
         {"SCSI0005I skipped Device type 33 Target: H0-B0-T2-l0",
          "SCSI0005I skipped Device type 0 Target: H0-B0-T3-l0",
          "SCSI0005I Partial SCAN skipped Target: H0-B0-T4-l0", "SCSI0005D Device is Claimed",
          "SCSI0005D Device is NOT Claimed",
          "SCSI0006D \\scsi0: adapterInfo->busdata[1].NumberOfLogicalUnits : 1",
          "SCSI0005D Opened \\\\.\\scsi0: [ZEK     ]-[ZEKDRV-FQ8      ][CLAIMED]"})
        EXPECT_TRUE(contains(log, line)) << line;
}

TEST_F(BusScan, PortWhoseInquiryDataCannotBeReadIsPassedOver) {
    describe("port 0\nunit 0 0 1 0 lto gen=8 serial=A\nport 1\nunit 1 0 1 0 lto gen=8 serial=B\n");
    // The third value is how many calls fail. The buffer starts at 2048 bytes and grows by that
    // much, so nine failures use up the sizes 2048 to 18432, and the scan gives up on the port
    // with 20480 in its message. One failure fewer succeeds, as the next test shows.
    machine.failIoctl(
        {win::IOCTL_SCSI_GET_INQUIRY_DATA, ERROR_INSUFFICIENT_BUFFER, 9, "\\\\.\\scsi0:"});
    std::vector<std::string> log =
        zektest::debugLogOf([&] { EXPECT_EQ(controller.rediscoverSCSIBus(false, "", "", ""), 0); });
    EXPECT_TRUE(contains(
        log,
        "SCSI0005D IOCTL_SCSI_GET_INQUIRY_DATA failed, errno=122 (The data area passed to a "
        "system call is too small.) BufferSize:20480"));
    // Giving up on port 0 neither changes the result 0 nor stops the scan: port 1 is still read.
    ASSERT_EQ(controller.getDeviceCount(), 1);
    EXPECT_STREQ(controller.getDevice(0)->getSerialNumber(), "B");
    expectAllClosed();
}

TEST_F(BusScan, InquiryDataIsRetriedWithLargerBuffers) {
    describe("port 0\nunit 0 0 1 0 lto gen=8 serial=A\n");
    // Eight failures cover the sizes 2048 to 16384, and the ninth try passes with 9 * 2048 = 18432
    // bytes. Together with the test above this pins the last size that is tried.
    machine.failIoctl(
        {win::IOCTL_SCSI_GET_INQUIRY_DATA, ERROR_INSUFFICIENT_BUFFER, 8, "\\\\.\\scsi0:"});
    std::vector<std::string> log =
        zektest::debugLogOf([&] { controller.rediscoverSCSIBus(false, "", "", ""); });
    EXPECT_TRUE(contains(
        log, "SCSI0005D DeviceController IOCTL_SCSI_GET_INQUIRY_DATA passed. bufferSize 18432"));
    EXPECT_EQ(controller.getDeviceCount(), 1);
}

TEST_F(BusScan, LyingInquiryChainStaysInsideTheAnswer) {
    describe("port 0\n");
    // One bus whose first record points past the answer, and a second whose chain loops.
    std::vector<std::uint8_t> answer(4 + 2 * 8 + 16, 0);
    answer[0] = 2;
    answer[4] = 1;
    answer[8] = 0xF0;
    answer[12] = 1;
    answer[16] = 20;
    answer[20 + 1] = 3;
    answer[20 + 4] = 36;
    answer[20 + 8] = 20;
    answer[20 + 12] = 0x01;
    ASSERT_NE(machine.port(0), nullptr);
    machine.port(0)->setInquiryDataAnswer(answer);
    // Coming back at all is half of the test, since following the second chain blindly would not
    // end. A malformed answer counts as a port without devices, not as a failed scan.
    EXPECT_EQ(controller.rediscoverSCSIBus(false, "", "", ""), 0);
    EXPECT_EQ(controller.getDeviceCount(), 0);
    expectAllClosed();
}

TEST_F(BusScan, ForcedRescanReachesEveryCountedPort) {
    describe(
        "port 0\nunit 0 0 1 0 lto gen=8 serial=BACK absent\n"
        "port 1\nunit 1 0 1 0 lto gen=8 serial=B\n");
    // The unit marked absent is not reported until its port has been told to rescan, so the plain
    // scan finds one device and the forced one below finds two.
    EXPECT_EQ(controller.rediscoverSCSIBus(false, "", "", ""), 0);
    EXPECT_EQ(controller.getDeviceCount(), 1);

    // Fails the rescan of port 1 once. The logged value is 1 for port 0 and 0 for port 1, but
    // drive B is listed all the same: a failed rescan does not keep the port from being read.
    machine.failIoctl({win::IOCTL_SCSI_RESCAN_BUS, ERROR_GEN_FAILURE, 1, "\\\\.\\scsi1:"});
    machine.clearRecords();
    std::vector<std::string> log =
        zektest::debugLogOf([&] { EXPECT_EQ(controller.rescanSCSIBus(false, "", "", ""), 0); });
    EXPECT_TRUE(contains(log, "SCSI0005I ScanSCSIBus launched forcerescan:1 start:<> end:<>"));
    EXPECT_TRUE(contains(log, "SCSI0005D scanSCSIBus for \\\\.\\scsi0: returned 1"));
    EXPECT_TRUE(contains(log, "SCSI0005D scanSCSIBus for \\\\.\\scsi1: returned 0"));
    int rescans = 0;
    // Adds 1 for each matching call, the failed one included, so 2 means one attempt per port.
    for (const sim::IoctlRecord& call : machine.ioctls())
        rescans += call.code == win::IOCTL_SCSI_RESCAN_BUS;
    EXPECT_EQ(rescans, 2);
    EXPECT_EQ(controller.getDeviceCount(), 2);
    EXPECT_TRUE(controller.isForceRescan());
}

TEST_F(BusScan, PartialDriverScanTakesTheNumbersInRange) {
    // Driver numbers are given per kind in the order of the units: T1, T2 and T3 become Tape0 to
    // Tape2, and C0, C1 and C2 become Changer0 to Changer2.
    describe(
        "port 0\n"
        "unit 0 0 1 0 lto gen=8 serial=T1 driver=zek\n"
        "unit 0 0 2 0 changer serial=C0 driver=zek\n"
        "unit 0 0 3 0 changer serial=C1 driver=zek\n"
        "unit 0 0 4 0 changer serial=C2 driver=zek\n"
        "unit 0 0 5 0 lto gen=8 serial=T2 driver=zek\n"
        "unit 0 0 6 0 lto gen=8 serial=T3 driver=zek\n");
    std::vector<std::string> log = zektest::debugLogOf([&] {
        // The range is given with tape names but its numbers apply to changers too, so 1 to 2
        // takes two of each kind and the result is 4. Changers are listed before tapes, whatever
        // the order of the units.
        EXPECT_EQ(controller.rediscoverSCSIBus(false, "\\\\.\\Tape1", "\\\\.\\Tape2", ""), 4);
    });
    std::vector<std::string> names;
    for (ScsiTarget* device : controller.getDeviceList()) names.push_back(device->getDriverName());
    EXPECT_EQ(names, (std::vector<std::string>{"\\\\.\\Changer1", "\\\\.\\Changer2", "\\\\.\\Tape1",
                                               "\\\\.\\Tape2"}));
    for (const char* line :
         {"SCSI0005D \\\\.\\tape ZEK dd based partial scan from: \\\\.\\tape1 ==> \\\\.\\tape2",
          "SCSI0005D \\\\.\\tape generic dd skip device: \\\\.\\Tape0",
          "SCSI0005D \\\\.\\tape generic dd skip device: \\\\.\\Changer0",
          "SCSI0005I ScanSCSIBus skip generic devices"})
        EXPECT_TRUE(contains(log, line)) << line;
    EXPECT_FALSE(contains(log, "SCSI0005I Scan SCSIBus launched"));
    expectAllClosed();
}

TEST_F(BusScan, DriverScanSkipsDevicesOfOtherDrivers) {
    // Changerless begins like a changer name but has no number, and must not be taken for one. The
    // empty end in the scan call leaves the range open upwards from Tape0.
    describe(
        "port 0\n"
        "unit 0 0 1 0 lto gen=8 serial=OWN driver=zek\n"
        "unit 0 0 2 0 lto gen=8 serial=FOREIGN driver=foreign\n"
        "dos Changerless\n");
    EXPECT_EQ(controller.rediscoverSCSIBus(false, "\\\\.\\Tape0", "", ""), 1);
    ASSERT_EQ(controller.getDeviceCount(), 1);
    EXPECT_STREQ(controller.getDevice(0)->getSerialNumber(), "OWN");
    expectAllClosed();
}

TEST_F(BusScan, DosTapeNameOfAListedDeviceIsPassedOver) {
    describe("port 0\nunit 0 0 1 0 lto gen=8 serial=A\nusbtape Tape1 lto gen=6 serial=USB\n");
    // The substring test: a listed driver name \\.\Tape10 covers the DOS name Tape1.
    auto* listed = new ScsiTarget();
    listed->setDriverName("\\\\.\\Tape10");
    // Calls the single step directly, because a full scan would first delete the device that the
    // test lists by hand. The options have to be parsed before it, as a full scan would do.
    controller.parseScanOptions(false, false, "", "", "");
    controller.addDevice(listed);
    EXPECT_EQ(controller.scanGenericTapeDevices(), 0);
    EXPECT_EQ(controller.getDeviceCount(), 1);
    EXPECT_EQ(machine.openHandleCount(), 0u);
}

TEST_F(BusScan, TapeReachedByPortAndDosNameIsListedOnce) {
    describe(
        "port 0\n"
        "unit 0 0 1 0 lto gen=8 serial=CLASS claimed\n"
        "unit 0 0 2 0 lto gen=8 serial=DRIVER driver=zek\n");
    // Two units give two entries: the scan of the DOS names must not add a tape a second time that
    // its port has already supplied.
    EXPECT_EQ(controller.rediscoverSCSIBus(false, "", "", ""), 0);
    std::vector<std::string> serials;
    for (ScsiTarget* device : controller.getDeviceList())
        serials.push_back(device->getSerialNumber());
    EXPECT_EQ(serials, (std::vector<std::string>{"CLASS", "DRIVER"}));
    EXPECT_EQ(controller.rediscoverSCSIBus(true, "", "", ""), 0);
    controller.removeMatchingGenericDevices();
    serials.clear();
    for (ScsiTarget* device : controller.getDeviceList())
        serials.push_back(device->getSerialNumber());
    // The driver scan put DRIVER first, and its port entry was then dropped as a double. CLASS has
    // no driver object and keeps its port entry, so the order is reversed compared with the first
    // scan.
    EXPECT_EQ(serials, (std::vector<std::string>{"DRIVER", "CLASS"}));
}

// Fails every allocation from the n-th one on (counting from 1).
int allocationsLeft = 0;
// Counts down and keeps failing once below zero. With 0 the first call already fails, while with 2
// two calls succeed and the third fails. The counter has to be set again before each scan.
void* failingAllocator(std::size_t size) {
    return --allocationsLeft < 0 ? nullptr : std::malloc(size);
}

TEST_F(BusScan, FailedAllocationsLeaveNothingOpen) {
    ASSERT_TRUE(sim::loadDefaultMachine().ok);
    zek::setScanBufferAllocator(&failingAllocator);
    // The port name buffer: only the driver devices of the driver scan are listed.
    allocationsLeft = 0;
    // Without the port name buffer the port and DOS steps add nothing, yet the result is 0 and the
    // driver devices found before stay listed.
    EXPECT_EQ(controller.rediscoverSCSIBus(true, "", "", ""), 0);
    EXPECT_EQ(summaries(controller), kDefaultDriverDevices);
    expectAllClosed();
    // An inquiry data buffer of the second port.
    allocationsLeft = 2;
    // Here the result is not a count: 6 reports the failure while two devices are listed. The
    // devices of port 0 were complete before the third allocation failed and are kept.
    EXPECT_EQ(controller.rediscoverSCSIBus(false, "", "", ""), 6);
    EXPECT_EQ(summaries(controller),
              (std::vector<std::string>{kDefaultPortDevices[0], kDefaultPortDevices[1]}));
    expectAllClosed();
}

// The dump of a port's inquiry data covers what the port returned, at most its first 256 bytes:
// a bus header of 12 bytes and 48 bytes per unit.
TEST_F(BusScan, InquiryDataDumpCoversWhatThePortReturned) {
    // By the sizes above, one unit gives 12 + 48 = 60 bytes and five give 12 + 240 = 252, just
    // under the limit. Six would give 300 and are cut to 256.
    const struct {
        int units;
        const char* line;
    } cases[] = {
        {1, "SCSI0005B host SCSI_GET_INQUIRY_DATA (60 bytes):"},
        {5, "SCSI0005B host SCSI_GET_INQUIRY_DATA (252 bytes):"},
        {6, "SCSI0005B host SCSI_GET_INQUIRY_DATA (256 bytes):"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.units);
        // Descriptions add up, so without the reset port 0 and its units from the previous case
        // would still be there.
        machine.reset();
        std::string description = "port 0\n";
        for (int unit = 1; unit <= c.units; ++unit)
            description += "unit 0 0 " + std::to_string(unit) + " 0 lto gen=8 serial=S" +
                           std::to_string(unit) + "\n";
        describe(description.c_str());
        std::vector<std::string> log =
            zektest::debugLogOf([&] { controller.rediscoverSCSIBus(false, "", "", ""); });
        EXPECT_TRUE(contains(log, c.line));
        controller.clearDeviceList();
    }
}

TEST_F(BusScan, ScanLogLines) {
    describe("port 0\nunit 0 0 1 0 lto gen=8 serial=A\n");
    std::vector<std::string> log =
        zektest::debugLogOf([&] { controller.rediscoverSCSIBus(false, "", "", ""); });
    // These texts are compared character for character, spelling and spacing included, so any
    // change to a message in the scan has to be repeated here. Their order is not checked.
    for (const char* line :
         {"SCSI0005I ScanSCSIBus launched forcerescan:0 start:<> end:<>",
          "SCSI0005I Do not scan qorm devices", "SCSI0005I Scan SCSIBus launched",
          "SCSI0006I scanSCSIBus detected 1 Hostadapters",
          "SCSI0005D \\scsi0: Capabilities: MaximumTransferLength (1048576) MaximumPhysicalPages "
          "(257) "
          "AlignmentMask (0)",
          "SCSI0005D DeviceController IOCTL_SCSI_GET_INQUIRY_DATA passed. bufferSize 2048",
          // What the port returned: the bus header and one 36-byte inquiry record.
          "SCSI0005B host SCSI_GET_INQUIRY_DATA (60 bytes):",
          "SCSI0005D \\scsi0: adapterInfo->NumberOfBuses : 1",
          "SCSI0005D Device at PathId 0 TargetId 1 Lun0", "SCSI0005D Device Type is 1",
          "SCSI0005D DeviceController::scanGenericDevices Check DosDevices",
          "SCSI0005D DeviceController::scanGenericDevices QueryDosDevice size is:1",
          "SCSI0000B QueryDosDevice (1 bytes):"})
        EXPECT_TRUE(contains(log, line)) << line;
}

}  // namespace
