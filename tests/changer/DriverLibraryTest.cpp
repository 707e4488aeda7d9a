// The library operations, unchanged, on a changer opened through the maker's driver: every
// changer command but the drive search by device identifier goes through its driver twin.
#include <gtest/gtest.h>

#include "DriverChangerFixture.h"
#include "changer/ChangerLibraryCommands.h"
#include "changer/IOInventory.h"

namespace {

// Needs nothing beyond the fixture; the name only groups the tests of library operations on a
// changer opened through the driver.
class DriverLibrary : public zektest::DriverChangerFixture {};

TEST_F(DriverLibrary, MovesBetweenStationAndDriveGoThroughTheDriver) {
    ASSERT_TRUE(changerUnit->operatorInsert(0x10, "IMP001L8"));
    // The library works with the drive it is given: drives[1] is element 0101h, which is where the
    // cartridge must arrive.
    ChangerLibraryCommands ops(drives[1].get(), &driverChanger);
    ASSERT_EQ(ops.moveCartridgeFromIOIntoDrive(0x10), RC_LIB_OK);
    EXPECT_TRUE(changerUnit->element(0x101)->full);
    EXPECT_EQ(changerUnit->element(0x101)->volumeTag, "IMP001L8");
    EXPECT_FALSE(changerUnit->element(0x10)->full);
    bool loaded = false;
    EXPECT_TRUE(ops.isCartridgeInDrive(loaded));
    EXPECT_TRUE(loaded);

    ASSERT_EQ(ops.moveCartridgeFromDriveIntoIO(0x13), RC_LIB_OK);
    EXPECT_TRUE(changerUnit->element(0x13)->full);
    EXPECT_FALSE(changerUnit->element(0x101)->full);
    EXPECT_TRUE(ops.isCartridgeInIO(0x13, loaded));
    EXPECT_TRUE(loaded);

    // One request for each of the two moves. The loop below then checks that neither MODE SENSE
    // (1Ah) nor MOVE MEDIUM (A5h) reached the changer as a CDB.
    EXPECT_EQ(inputsOf(IOCTL_CHANGER_MOVE_MEDIUM).size(), 2u);
    for (std::uint8_t opcode : {0x1A, 0xA5}) EXPECT_EQ(passedThrough(opcode), 0u) << int(opcode);
}

TEST_F(DriverLibrary, AMoveIntoAFullStationSlotIsRefused) {
    changerUnit->operatorInsert(0x11, "IMP002L8");
    changerUnit->placeCartridge(0x100, "DRV000L8");
    ChangerLibraryCommands ops(drives[0].get(), &driverChanger);
    EXPECT_EQ(ops.moveCartridgeFromDriveIntoIO(0x11), RC_LIB_IO_SLOT_FULL);
    // The full target is noticed from the element status, before any move is sent, so the
    // cartridge stays in the drive.
    EXPECT_TRUE(inputsOf(IOCTL_CHANGER_MOVE_MEDIUM).empty());
    EXPECT_TRUE(changerUnit->element(0x100)->full);
}

TEST_F(DriverLibrary, InventoryOfTheStationAndSlotsFromTheRebuiltStatus) {
    // Thirteen characters, to be cut to ten in the inventory; the shorter "DATA02L8" is padded
    // with blanks to ten instead.
    changerUnit->operatorInsert(0x11, "IMP0000001XYZ");
    changerUnit->placeCartridge(0x13, "IMP2");
    // The inventory needs only the changer, so the drive may be null.
    ChangerLibraryCommands ops(nullptr, &driverChanger);
    std::vector<IOInventory*> list;
    ASSERT_TRUE(ops.getIOInventory(&list, true));
    // Two full ports and two full slots; empty elements are not listed.
    ASSERT_EQ(list.size(), 4u);
    EXPECT_EQ(list[0]->getIoAddress(), 0x11u);
    EXPECT_EQ(list[0]->getVolTag(), "IMP0000001");
    EXPECT_EQ(list[1]->getIoAddress(), 0x13u);
    EXPECT_EQ(list[2]->getIoAddress(), 0x400u);
    EXPECT_EQ(list[3]->getVolTag(), "DATA02L8  ");
    // The list holds plain pointers that the caller must delete.
    for (IOInventory* entry : list) delete entry;
    EXPECT_FALSE(inputsOf(IOCTL_CHANGER_GET_ELEMENT_STATUS).empty());
    EXPECT_EQ(passedThrough(0xB8), 0u);

    bool has = false;
    EXPECT_TRUE(ops.hasChangerAnIOStation(has));
    EXPECT_TRUE(has);
    std::uint32_t first = 0;
    EXPECT_TRUE(ops.getFirstIOAddress(first));
    EXPECT_EQ(first, 0x10u);
}

}  // namespace
