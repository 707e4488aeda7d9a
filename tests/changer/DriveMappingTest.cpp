/*
 * Tests how drives are matched by serial number to the libraries that report them, over simulated
 * changers on two ports. The fixture adds the devices in a fixed order, closes them and clears the
 * machine's records, so that the handles and records seen afterwards come from the test itself.
 * Its tests then run the mapper over that list and check the records, their order and the open
 * state of the devices. A separate test without the fixture covers lists that hold no changer.
 */
#include <gtest/gtest.h>

#include <memory>

#include "ChangerFixture.h"
#include "changer/ChangerDriveMapping.h"
#include "scan/DeviceController.h"

namespace {

using zektest::driveIdentity;

// Everything but the serial number stays as the simulator's default, so records of different
// libraries can be told apart by that number.
sim::UnitIdentity libraryIdentity(const std::string& serial) {
    sim::UnitIdentity identity = sim::changerIdentity();
    identity.serial = serial;
    return identity;
}

// Port 0: library A with drives DRVA1 and DRVA2, and drive LONER1 outside any library.
// Port 1: library B with drive DRVB1, whose second drive element names DRVA1 as well, and
// library C, whose element address page cannot be read.
class DriveMappingOverTwoLibraries : public ::testing::Test {
  protected:
    void SetUp() override {
        auto& machine = sim::Machine::instance();
        auto libraryA =
            std::make_shared<sim::MediumChanger>(sim::ChangerLayout{}, libraryIdentity("LIBA0001"));
        auto libraryB =
            std::make_shared<sim::MediumChanger>(sim::ChangerLayout{}, libraryIdentity("LIBB0001"));
        auto libraryC =
            std::make_shared<sim::MediumChanger>(sim::ChangerLayout{}, libraryIdentity("LIBC0001"));
        libraryB->setVolumeTagsAlwaysReported(true);
        sim::UnitFault noPage;
        // 0x1A is MODE SENSE(6), the command that fetches the element address page. Sense 05/24 is
        // ILLEGAL REQUEST with an invalid field in the CDB, a usual answer to a request for an
        // unsupported page.
        noPage.opcode = 0x1A;
        noPage.status = sim::kStatusCheckCondition;
        noPage.sense = sim::fixedSense(0x05, 0x24, 0x00);
        noPage.times = -1;
        libraryC->addFault(noPage);
        auto drive = [](const std::string& serial) {
            return std::make_shared<sim::SpcUnit>(driveIdentity(serial));
        };
        auto a1 = drive("DRVA1"), a2 = drive("DRVA2"), loner = drive("LONER1"), b1 = drive("DRVB1");
        libraryA->attachDrive(0x100, a1, 5);
        libraryA->attachDrive(0x101, a2, 5);
        libraryB->attachDrive(0x100, b1, 5);
        // Attached by identity text instead of by unit: the drive that bears this serial number
        // sits on port 0, so two libraries claim the same device.
        libraryB->attachDrive(0x101, "ZEK", "ZEKDRV-ULT8", "DRVA1");
        // Kept so that a test can take the serial number page away from this drive.
        loner_ = loner;

        auto& port0 = machine.addPort(0);
        port0.addUnit(0, 1, 0, libraryA);
        port0.addUnit(0, 2, 0, a1);
        port0.addUnit(0, 3, 0, a2);
        port0.addUnit(0, 4, 0, loner);
        auto& port1 = machine.addPort(1);
        port1.addUnit(0, 1, 0, libraryB);
        port1.addUnit(0, 2, 0, b1);
        port1.addUnit(0, 5, 0, libraryC);

        // This order fixes the indexes the tests use: 0 is library A, 1 DRVA1, 2 DRVA2, 3 LONER1,
        // 4 library B, 5 DRVB1 and 6 library C.
        const struct {
            unsigned char host;
            unsigned long long target;
        } addresses[] = {{0, 1}, {0, 2}, {0, 3}, {0, 4}, {1, 1}, {1, 2}, {1, 5}};
        for (const auto& a : addresses)
            ASSERT_EQ(devices_.addDevice(a.host, a.target, 0, 0, ""), 0);
        ASSERT_EQ(devices_.getDeviceCount(), 7);
        // The tests compare open states and count handles, so they must start with every device
        // closed.
        devices_.closeHandleOfAllDevices();
        machine.clearRecords();
    }

    void TearDown() override { devices_.closeHandleOfAllDevices(); }

    ScsiTarget& device(int index) { return *devices_.getDevice(index); }

    DeviceController devices_;
    std::shared_ptr<sim::SpcUnit> loner_;
};

TEST_F(DriveMappingOverTwoLibraries, RecordsInChangerElementDriveOrder) {
    std::vector<DriveMapping> mapping(1);  // appended to, not emptied
    ChangerDriveMapping mapper;
    mapper.getMapping(devices_, mapping);
    // The one record put in beforehand plus four new ones; neither LONER1 nor library C adds any.
    ASSERT_EQ(mapping.size(), 5u);
    // DRVA1 is expected twice with the same drive address, host 0 and target 2, even where the
    // library claiming it is on host 1: the address comes from the device found, not from the
    // changer's port.
    struct Expected {
        const char* changer;
        unsigned changerHost;
        const char* drive;
        unsigned driveHost;
        unsigned long long driveTarget;
    } expected[] = {
        {"LIBA0001", 0, "DRVA1", 0, 2},
        {"LIBA0001", 0, "DRVA2", 0, 3},
        {"LIBB0001", 1, "DRVB1", 1, 2},
        {"LIBB0001", 1, "DRVA1", 0, 2},
    };
    for (std::size_t i = 0; i < 4; ++i) {
        // Skips the record that was there before the call.
        const DriveMapping& record = mapping[i + 1];
        EXPECT_EQ(record.ChangerSerialNumber, expected[i].changer) << i;
        EXPECT_EQ(record.ChangerHostAdapterId, expected[i].changerHost) << i;
        // Both libraries sit at target 1 of bus 0, so only the host adapter and the serial number
        // distinguish them.
        EXPECT_EQ(record.ChangerTargetId, 1u) << i;
        EXPECT_EQ(record.ChangerBusNumber, 0u) << i;
        EXPECT_EQ(record.DriveSerialNumber, expected[i].drive) << i;
        EXPECT_EQ(record.DriveHostAdapterId, expected[i].driveHost) << i;
        EXPECT_EQ(record.DriveTargetId, expected[i].driveTarget) << i;
        EXPECT_EQ(record.DriveLun, 0u) << i;
        // The product name keeps its blanks up to 16 characters, the width of the INQUIRY field:
        // 11 letters and signs plus 5 blanks.
        EXPECT_EQ(record.DriveModelName, "ZEKDRV-ULT8     ") << i;
    }
}

TEST_F(DriveMappingOverTwoLibraries, DevicesAreLeftOpenOrClosedAsFound) {
    ASSERT_EQ(device(2).openDevice(), RC_CMD_OK);  // DRVA2, in use by its caller
    std::vector<DriveMapping> mapping;
    ChangerDriveMapping mapper;
    mapper.getMapping(devices_, mapping);
    EXPECT_EQ(mapping.size(), 4u);
    for (int i = 0; i < devices_.getDeviceCount(); ++i)
        EXPECT_EQ(device(i).isOpened(), i == 2) << i;  // also library C, whose reading failed
    // The single handle left is that of DRVA2, which the mapper must not close because it did not
    // open it.
    EXPECT_EQ(sim::Machine::instance().openHandleCount(), 1u);
}

TEST_F(DriveMappingOverTwoLibraries, ADriveWithoutSerialNumberIsMappedNowhere) {
    // Both sources of the number have to go: the unit serial number page 0x80 in the drive and the
    // copy in the device object. With either left, the drive would still have a number to be
    // matched by.
    loner_->removeVpdPage(0x80);
    device(3).setSerialNumber("");
    std::vector<DriveMapping> mapping;
    ChangerDriveMapping mapper;
    mapper.getMapping(devices_, mapping);
    ASSERT_EQ(mapping.size(), 4u);
    for (const DriveMapping& record : mapping) EXPECT_FALSE(record.DriveSerialNumber.empty());
    // The drive was opened to read its serial number again, and closed after.
    EXPECT_FALSE(device(3).isOpened());
    EXPECT_EQ(sim::Machine::instance().openHandleCount(), 0u);
}

TEST(DriveMapping, EmptyListOrNoChangerSendsNothing) {
    DeviceController devices;
    std::vector<DriveMapping> mapping;
    ChangerDriveMapping mapper;
    mapper.getMapping(devices, mapping);
    EXPECT_TRUE(mapping.empty());

    auto* drive = new ScsiTarget();
    drive->setDeviceTyp(0x01);
    // A list with a drive but no changer takes the second way to an empty result.
    devices.addDevice(drive);
    mapper.getMapping(devices, mapping);
    EXPECT_TRUE(mapping.empty());
    // One check for both calls: without a changer there is no element to read, so no command may
    // go out.
    EXPECT_TRUE(sim::Machine::instance().passThroughs().empty());
}

}  // namespace
