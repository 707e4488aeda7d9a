// The library of the built-in machine, found by a bus scan: its element status report, a
// cartridge moved from the import/export station into a drive and back, and the drive mapping.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "changer/ChangerCmdReadElementStatus.h"
#include "changer/ChangerDriveMapping.h"
#include "changer/ChangerElementStatusData.h"
#include "changer/ChangerLibraryCommands.h"
#include "core/ScsiCmdTestUnitReady.h"
#include "scan/DeviceController.h"
#include "sim/MachineDescription.h"
#include "sim/MediumChanger.h"

namespace {

// The two device pointers are borrowed from the controller's list, so they may be used only until
// that list is cleared in TearDown.
class DefaultMachineLibrary : public ::testing::Test {
protected:
    void SetUp() override {
        sim::MachineDescriptionResult machine = sim::loadDefaultMachine();
        ASSERT_TRUE(machine.ok) << machine.error;
        // The machine keeps its units under a common base type; the cast gives null if "library"
        // is not a changer, and the next assertion then stops the test.
        library_ = std::dynamic_pointer_cast<sim::MediumChanger>(machine.units.at("library"));
        ASSERT_NE(library_, nullptr);
        ASSERT_EQ(devices_.rediscoverSCSIBus(false, "", "", ""), 0);
        // The devices are picked by type and serial number, so the tests don't depend on the order
        // in which the scan lists them.
        for (int i = 0; i < devices_.getDeviceCount(); ++i) {
            ScsiTarget* device = devices_.getDevice(i);
            if (device->getDeviceTyp() == 0x08) changer_ = device;
            if (std::string(device->getSerialNumber()) == "ZK8F000202") drive_ = device;
        }
        ASSERT_NE(changer_, nullptr);
        ASSERT_NE(drive_, nullptr);
    }
    void TearDown() override { devices_.clearDeviceList(); }

    DeviceController devices_;
    std::shared_ptr<sim::MediumChanger> library_;
    ScsiTarget* changer_ = nullptr;
    ScsiTarget* drive_ = nullptr;
};

TEST_F(DefaultMachineLibrary, ElementStatusReport) {
    ASSERT_EQ(changer_->openDevice(), RC_CMD_OK);
    ChangerCmdReadElementStatus cmd(ELEM_TYPE_ALL, 0, 1000, 1, 1, 0x10000);
    ASSERT_EQ(changer_->scsiExecCDB(cmd), RC_CMD_OK);
    // The report is bounded by the bytes really transferred, not by the 64 KiB asked for, so the
    // unused rest of the buffer is not decoded.
    ChangerElementStatusData report(cmd.getIoData(), changer_->GetTransferredDataLength(), true);
    report.decodeData();
    changer_->closeDevice();
    ASSERT_EQ(report.getNumberElementStatusPages(), 4);
    std::string text = report.toString("");
    // Searching backwards from position 0 can match only at the start, so this checks a prefix:
    // the robot must be printed first.
    EXPECT_EQ(text.rfind("\n\nRobot Address 1\n Robot State ................... Normal", 0), 0u);
    // The text shows addresses in decimal: 1024 is slot 0x400, and below 257 is drive 0x101 and 16
    // is station 0x10.
    EXPECT_NE(text.find("\n\nSlot Address ................... 1024\n Slot State .................... Normal"),
              std::string::npos);
    EXPECT_NE(text.find("\n Volume Tag .................... ZK0001L8"), std::string::npos);
    EXPECT_NE(text.find("\n\nDrive Address 257\n"), std::string::npos);
    EXPECT_NE(text.find("\n\nImport/Export Station Address 16\n"), std::string::npos);
    // With a volume tag as argument the text shrinks to the one descriptor that carries it, here
    // the second on the fourth page.
    EXPECT_EQ(report.toString("ZK0002L9"), "\n" + report.getElementStatusPage(3)->getDescriptor(1)->toString());
}

TEST_F(DefaultMachineLibrary, CartridgeFromTheStationIntoADriveAndBack) {
    // Stands for a person putting a cartridge into the station; the changer itself moves nothing
    // here.
    ASSERT_TRUE(library_->operatorInsert(0x10, "ZK0100L8"));
    ASSERT_EQ(changer_->openDevice(), RC_CMD_OK);
    ASSERT_EQ(drive_->openDevice(), RC_CMD_OK);
    ChangerLibraryCommands ops(drive_, changer_);

    ASSERT_EQ(ops.moveCartridgeFromIOIntoDrive(0x10), RC_LIB_OK);
    ScsiCmdTestUnitReady tur;
    EXPECT_EQ(drive_->scsiExecCDB(tur), RC_CMD_OK);
    bool loaded = false;
    EXPECT_TRUE(ops.isCartridgeInDrive(loaded));
    EXPECT_TRUE(loaded);
    std::vector<IOInventory*> inventory;
    ASSERT_TRUE(ops.getIOInventory(&inventory, false));
    // The station must be empty now, since the cartridge was moved and not merely reported at a
    // second place.
    EXPECT_TRUE(inventory.empty());

    ASSERT_EQ(ops.moveCartridgeFromDriveIntoIO(0x10), RC_LIB_OK);
    EXPECT_NE(drive_->scsiExecCDB(tur), RC_CMD_OK);
    // Additional sense code 0x3A is MEDIUM NOT PRESENT, so the drive fails for the expected reason
    // and not for some other one.
    EXPECT_EQ(tur.getASC(), 0x3A);
    ASSERT_TRUE(ops.getIOInventory(&inventory, false));
    ASSERT_EQ(inventory.size(), 1u);
    EXPECT_EQ(inventory[0]->getIoAddress(), 0x10u);
    // The tag keeps its padding: 8 characters and 2 blanks.
    EXPECT_EQ(inventory[0]->getVolTag(), "ZK0100L8  ");
    // The inventory entries belong to the caller, who has to delete them.
    for (IOInventory* entry : inventory) delete entry;
    changer_->closeDevice();
    drive_->closeDevice();
}

TEST_F(DefaultMachineLibrary, EveryDriveIsMappedToItsLibrary) {
    std::vector<DriveMapping> mapping;
    ChangerDriveMapping mapper;
    mapper.getMapping(devices_, mapping);
    ASSERT_EQ(mapping.size(), 2u);
    EXPECT_EQ(mapping[0].DriveSerialNumber, "ZK8F000202");
    EXPECT_EQ(mapping[1].DriveSerialNumber, "ZK9H000203");
    for (const DriveMapping& record : mapping) {
        EXPECT_EQ(record.ChangerSerialNumber, "ZKLIB00201");
        EXPECT_EQ(record.ChangerHostAdapterId, 1);
        EXPECT_EQ(record.DriveHostAdapterId, 1);
    }
    // The mapping needs no device opened beforehand and must leave none open.
    for (int i = 0; i < devices_.getDeviceCount(); ++i) EXPECT_FALSE(devices_.getDevice(i)->isOpened()) << i;
}

}  // namespace
