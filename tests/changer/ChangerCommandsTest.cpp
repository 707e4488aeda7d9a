/*
 * Checks the changer commands byte by byte without sending them to a device. Command blocks are
 * built by constructors and setters and compared with literal bytes, together with direction, data
 * length and time-out. For the getters, a test plants an answer in the command's own data buffer
 * and reads the decoded fields back, also from buffers too short to hold them. The last test does
 * the same with a whole element status report and checks that a decoded list outlives its buffer.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "ElementStatusBuilder.h"
#include "changer/ChangerCmdElementInformation.h"
#include "changer/ChangerCmdExchangeMedium.h"
#include "changer/ChangerCmdInitializeElementStatus.h"
#include "changer/ChangerCmdInitializeElementStatusWithRange.h"
#include "changer/ChangerCmdPositionToElement.h"
#include "changer/ChangerCmdPreventAllowMediumRemoval.h"
#include "changer/ChangerCmdReadCartridgeLocation.h"
#include "changer/ChangerCmdReadElementStatus.h"
#include "changer/ChangerMoveMedium.h"
#include "changer/ChangerOpenCloseImportExportElement.h"

namespace {

// Copies as many bytes as the command reports, so comparing the result with a literal vector also
// catches a wrong CDB length, not only a wrong byte.
std::vector<std::uint8_t> cdbOf(const ScsiCommand& cmd) {
    return std::vector<std::uint8_t>(cmd.getCdb(), cmd.getCdb() + cmd.getCdbLength());
}

// One row of the constructor table. The command comes from a factory because the constructors take
// different arguments, while the checks need only the common base.
struct CommandCase {
    const char* name;
    std::function<std::unique_ptr<GenericScsiCommand>()> build;
    std::vector<std::uint8_t> cdb;
    ScsiDataDirection direction;
    std::uint32_t dataLength;
    std::uint32_t timeOut;
};

TEST(ChangerCommands, ConstructorsBuildTheWholeCdb) {
    // Multi-byte fields are expected with the high byte first. The open/close row passes action
    // 0xE1 and expects 0x01, as only the low five bits reach the CDB. The cartridge location row
    // asks for 10 elements and expects 776 bytes (0x0308 in bytes 7 to 9), which fits 8 bytes of
    // report header, 8 of page header and 10 descriptors of 76.
    const CommandCase cases[] = {
        {"read element status",
         [] {
             // Byte 1 joins two arguments: the volume tag flag 0x10 and element type 4 give 0x14.
             // The device identifier flag goes to byte 6, and the allocation length 0x050607
             // appears both in bytes 7 to 9 and as the data length.
             return std::make_unique<ChangerCmdReadElementStatus>(ELEM_TYPE_DATA_TRANSFER, 0x0102,
                                                                  0x0304, 1, 1, 0x050607);
         },
         {0xB8, 0x14, 0x01, 0x02, 0x03, 0x04, 0x01, 0x05, 0x06, 0x07, 0x00, 0x00},
         DATA_DIRECTION_IN,
         0x050607,
         900},
        {"read element status without tags",
         [] {
             // With both flags 0, bytes 1 and 6 stay clear; the element count 1000 becomes 0x03,
             // 0xE8. Eight bytes leave room for the report header alone.
             return std::make_unique<ChangerCmdReadElementStatus>(ELEM_TYPE_ALL, 0, 1000, 0, 0, 8);
         },
         {0xB8, 0x00, 0x00, 0x00, 0x03, 0xE8, 0x00, 0x00, 0x00, 0x08, 0x00, 0x00},
         DATA_DIRECTION_IN,
         8,
         900},
        {"initialize with range",
         [] { return std::make_unique<ChangerCmdInitializeElementStatusWithRange>(100, 20, 0xE7); },
         {0xE7, 0x01, 0x00, 0x64, 0x00, 0x00, 0x00, 0x14, 0x00, 0x00},
         DATA_DIRECTION_NONE,
         0,
         1800},
        {"initialize",
         [] { return std::make_unique<ChangerCmdInitializeElementStatus>(); },
         {0x07, 0, 0, 0, 0, 0},
         DATA_DIRECTION_NONE,
         0,
         30},
        {"move medium",
         [] { return std::make_unique<ChangerMoveMedium>(0x0001, 0x0010, 0x0100); },
         {0xA5, 0x00, 0x00, 0x01, 0x00, 0x10, 0x01, 0x00, 0x00, 0x00, 0x00, 0x00},
         DATA_DIRECTION_NONE,
         0,
         840},
        {"open/close import/export",
         [] { return std::make_unique<ChangerOpenCloseImportExportElement>(0x0010, 0xE1); },
         {0x1B, 0x00, 0x00, 0x10, 0x01, 0x00},
         DATA_DIRECTION_NONE,
         0,
         600},
        {"prevent",
         [] { return std::make_unique<ChangerCmdPreventAllowMediumRemoval>(true); },
         {0x1E, 0, 0, 0, 0x01, 0},
         DATA_DIRECTION_NONE,
         0,
         420},
        {"allow",
         [] { return std::make_unique<ChangerCmdPreventAllowMediumRemoval>(false); },
         {0x1E, 0, 0, 0, 0x00, 0},
         DATA_DIRECTION_NONE,
         0,
         420},
        {"position",
         [] { return std::make_unique<ChangerCmdPositionToElement>(0x0001, 0x0405); },
         {0x2B, 0x00, 0x00, 0x01, 0x04, 0x05, 0x00, 0x00, 0x00, 0x00},
         DATA_DIRECTION_NONE,
         0,
         600},
        {"exchange",
         [] { return std::make_unique<ChangerCmdExchangeMedium>(1, 0x0400, 0x0100, 0x0401); },
         {0xA6, 0x00, 0x00, 0x01, 0x04, 0x00, 0x01, 0x00, 0x04, 0x01, 0x00, 0x00},
         DATA_DIRECTION_NONE,
         0,
         840},
        {"element information",
         [] { return std::make_unique<ChangerCmdElementInformation>(); },
         {0x1A, 0x08, 0x1D, 0x00, 24, 0x00},
         DATA_DIRECTION_IN,
         24,
         30},
        {"cartridge location",
         [] { return std::make_unique<ChangerCmdReadCartridgeLocation>(0, 10); },
         {0xB8, 0x10, 0x00, 0x00, 0x00, 0x0A, 0x01, 0x00, 0x03, 0x08, 0x00, 0x00},
         DATA_DIRECTION_IN,
         776,
         900},
    };
    for (const CommandCase& c : cases) {
        std::unique_ptr<GenericScsiCommand> cmd = c.build();
        EXPECT_EQ(cdbOf(*cmd), c.cdb) << c.name;
        EXPECT_EQ(cmd->getDataDirection(), c.direction) << c.name;
        EXPECT_EQ(cmd->getIoDataLength(), c.dataLength) << c.name;
        EXPECT_EQ(cmd->getTimeOut(), c.timeOut) << c.name;
        // Every changer command has a driver twin but OPEN/CLOSE IMPORT/EXPORT ELEMENT.
        std::unique_ptr<ZEKScsiCommand> twin(cmd->createZEKCommand());
        // The equality works both ways: a missing twin fails for the other commands, and an
        // unexpected twin fails for open/close.
        EXPECT_EQ(twin == nullptr, std::string(c.name) == "open/close import/export") << c.name;
    }
}

// Byte 1 is shared by three fields: the LUN in the top three bits, the volume tag flag in 0x10 and
// the element type in the low four bits. The calls are ordered so that each expected byte shows
// what the earlier setters left behind.
TEST(ChangerCommands, ReadElementStatusSettersPatchTheirFieldOnly) {
    ChangerCmdReadElementStatus cmd(ELEM_TYPE_ALL, 0, 0, 0, 0, 8);
    cmd.setLunId(5);
    cmd.setPVolTag(1);
    // LUN 5 shifted left by five is 0xA0; with the tag flag 0x10 that makes 0xB0.
    EXPECT_EQ(cmd.getCdb()[1], 0xB0);
    cmd.setElementTypeCode(ELEM_TYPE_STORAGE);
    // Type 2 plus the tag flag 0x10. The LUN bits set before are gone, so a LUN that should stay
    // has to be set after the type.
    EXPECT_EQ(cmd.getCdb()[1], 0x12);
    EXPECT_TRUE(cmd.getParamPVolTag());
    cmd.setLunId(3);  // keeps the volume tag bit beside it and the type
    // LUN 3 gives 0x60, added to the 0x12 already there.
    EXPECT_EQ(cmd.getCdb()[1], 0x72);
    cmd.setLunId(0);
    EXPECT_EQ(cmd.getCdb()[1], 0x12);
    cmd.setPVolTag(0);
    EXPECT_EQ(cmd.getCdb()[1], 0x02);
    cmd.setDvcId(7);
    // The argument acts as a flag: 7 sets just the lowest bit of byte 6.
    EXPECT_EQ(cmd.getCdb()[6], 0x01);
    EXPECT_TRUE(cmd.getParamDevID());
    cmd.setDvcId(0);
    EXPECT_FALSE(cmd.getParamDevID());
    cmd.setElementAddress(0xABCD);
    cmd.setNbrOfElements(0x1234);
    EXPECT_EQ(cmd.setAllocLength(0x012345), RC_CMD_OK);
    EXPECT_EQ(cdbOf(cmd), (std::vector<std::uint8_t>{0xB8, 0x02, 0xAB, 0xCD, 0x12, 0x34, 0x00, 0x01,
                                                     0x23, 0x45, 0, 0}));
    // The allocation length setter must change the data length along with the CDB, or the transfer
    // and the command would disagree on the size.
    EXPECT_EQ(cmd.getIoDataLength(), 0x012345u);
}

TEST(ChangerCommands, OtherSetters) {
    // The operation code is a constructor argument here, and it has to survive both address
    // setters: 0x37 in this test, 0xE7 in the table above.
    ChangerCmdInitializeElementStatusWithRange init(0, 0, 0x37);
    init.setStartingElementAddress(0x0400);
    init.setNbrOfElements(0x0010);
    EXPECT_EQ(cdbOf(init),
              (std::vector<std::uint8_t>{0x37, 0x01, 0x04, 0x00, 0, 0, 0x00, 0x10, 0, 0}));

    // The transport address 0x0001 has no setter call in this test, so its bytes show that the two
    // other setters leave their neighbour alone.
    ChangerMoveMedium move(0x0001, 0, 0);
    move.setSourceAddress(0x0011);
    move.setDestinationAddress(0x0101);
    EXPECT_EQ(cdbOf(move),
              (std::vector<std::uint8_t>{0xA5, 0, 0x00, 0x01, 0x00, 0x11, 0x01, 0x01, 0, 0, 0, 0}));

    ChangerOpenCloseImportExportElement station(0, 0);
    station.setIOElementAddress(0x0012);
    station.setActionCode(0xFF);
    // Action 0xFF is cut to 0x1F, so the upper three bits of byte 4 stay clear.
    EXPECT_EQ(cdbOf(station), (std::vector<std::uint8_t>{0x1B, 0, 0x00, 0x12, 0x1F, 0}));

    ChangerCmdPreventAllowMediumRemoval prevent(false);
    prevent.setActionCode(true);
    EXPECT_EQ(prevent.getCdb()[4], 0x01);

    ChangerCmdPositionToElement position(0, 0);
    position.setTransportElementAddress(0x0002);
    position.setDestinationAddress(0x0403);
    EXPECT_EQ(cdbOf(position),
              (std::vector<std::uint8_t>{0x2B, 0, 0x00, 0x02, 0x04, 0x03, 0, 0, 0, 0}));

    ChangerCmdExchangeMedium exchange(0, 0, 0, 0);
    // Four different values, so that two setters writing each other's field would show up.
    exchange.setTransportElementAddress(1);
    exchange.setSourceAddress(2);
    exchange.setFirstDestinationAddress(3);
    exchange.setSecondDestinationAddress(4);
    EXPECT_EQ(cdbOf(exchange), (std::vector<std::uint8_t>{0xA6, 0, 0, 1, 0, 2, 0, 3, 0, 4, 0, 0}));
}

TEST(ChangerCommands, ReadElementStatusHeaderGetters) {
    ChangerCmdReadElementStatus cmd(ELEM_TYPE_ALL, 0, 10, 0, 0, 8);
    // Bytes 0 and 1 hold the first address, 2 and 3 the element count (0x000C is 12), and 5 to 7
    // the byte count; byte 4 belongs to none of them.
    const std::uint8_t header[] = {0x04, 0x01, 0x00, 0x0C, 0x00, 0x01, 0x02, 0x03};
    std::copy(header, header + 8, cmd.getIoData());
    EXPECT_EQ(cmd.getFirstElementAddressReported(), 0x0401);
    EXPECT_EQ(cmd.getNumberElementsAvail(), 12);
    EXPECT_EQ(cmd.getByteCntReportAvail(), 0x010203u);
    // One byte less than the header. The getters must then answer 0, and the 0xFF filling makes a
    // value taken from the short buffer stand out.
    cmd.setAllocLength(7);
    std::fill(cmd.getIoData(), cmd.getIoData() + 7, 0xFF);
    EXPECT_EQ(cmd.getFirstElementAddressReported(), 0);
    EXPECT_EQ(cmd.getNumberElementsAvail(), 0);
    EXPECT_EQ(cmd.getByteCntReportAvail(), 0u);
}

TEST(ChangerCommands, ElementInformationGettersReadPageOneD) {
    ChangerCmdElementInformation cmd;
    // A four-byte mode header comes first, whose 23 is the number of bytes after the length byte
    // itself. Page 0x1D follows with its length 0x12, and from byte 6 on come pairs of first
    // address and count: transport, storage, import/export, data transfer.
    const std::uint8_t answer[24] = {23,   0,    0,    0,    0x1D, 0x12, 0x00, 0x01,
                                     0x00, 0x02, 0x04, 0x00, 0x00, 0x14, 0x00, 0x10,
                                     0x00, 0x04, 0x01, 0x00, 0x00, 0x06, 0,    0};
    std::copy(answer, answer + 24, cmd.getIoData());
    EXPECT_EQ(cmd.getFirstMediumTransportElementAddress(), 1);
    EXPECT_EQ(cmd.getNumberOfMediumTransportElements(), 2);
    EXPECT_EQ(cmd.getFirstStorageElementAddress(), 0x400);
    EXPECT_EQ(cmd.getNumberOfStorageElements(), 20);
    EXPECT_EQ(cmd.getFirstIOElementAddress(), 0x10);
    EXPECT_EQ(cmd.getNumberOfIOElements(), 4);
    EXPECT_EQ(cmd.getFirstDataTransferElementAddress(), 0x100);
    EXPECT_EQ(cmd.getNumberOfTransferElements(), 6);
    // A shorter buffer is read as far as it goes: the last field needs bytes 20 and 21.
    for (std::uint32_t length : {19u, 20u, 21u, 22u}) {
        ChangerCmdElementInformation shorter;
        shorter.setIoDataLength(length);
        std::copy(answer, answer + length, shorter.getIoData());
        // The address lies in bytes 18 and 19, so 19 bytes hold only half of it and the getter
        // gives 0 instead of a partial value. The count in bytes 20 and 21 likewise needs a length
        // of 22.
        EXPECT_EQ(shorter.getFirstDataTransferElementAddress(), length >= 20 ? 0x100 : 0) << length;
        EXPECT_EQ(shorter.getNumberOfTransferElements(), length >= 22 ? 6 : 0) << length;
    }
}

TEST(ChangerCommands, CartridgeLocationListFromTheFirstPageOnce) {
    zektest::PageLayout slots;
    slots.type = 2;
    slots.primaryTags = true;
    slots.identifiers = true;
    slots.identifierField = 24;
    for (std::uint16_t a : {0x400, 0x401}) {
        zektest::DescriptorFields d;
        d.address = a;
        // Flag 0x01 is read back as full and 0x08 as access.
        d.flags = 0x09;
        // The address is written in decimal, so 0x401 gives "VOL1025"; the trailing blanks are
        // there to be trimmed by the getter.
        d.volumeTag = "VOL" + std::to_string(a) + "   ";
        d.identifier = "LOCATION-" + std::to_string(a);
        slots.descriptors.push_back(d);
    }
    // The drive page repeats both descriptors under type 4. A decoder that went on past the first
    // page would count four locations instead of two.
    zektest::PageLayout drives = slots;
    drives.type = 4;
    std::vector<std::uint8_t> bytes = zektest::reportBytes({slots, drives});

    ChangerCmdReadCartridgeLocation cmd(0x400, 5);
    // Guards the copy below, which would otherwise run past the command's buffer.
    ASSERT_LE(bytes.size(), cmd.getIoDataLength());
    std::copy(bytes.begin(), bytes.end(), cmd.getIoData());
    ASSERT_EQ(cmd.getNumberOfCartridgeLocations(), 2);
    StorageWithDVCIDElemStatusDescriptor* second = cmd.getLocationElement(1);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->getElementAddress(), 0x401);
    EXPECT_TRUE(second->isFull());
    EXPECT_TRUE(second->isAccess());
    EXPECT_EQ(second->getPrimVolumeTag(), "VOL1025");
    // "LOCATION-1025" has 13 characters, fewer than the 24 bytes of its field, so the length must
    // come from the descriptor and not from the field width.
    EXPECT_EQ(second->getIdentifierLength(), 13);
    EXPECT_EQ(second->identifierToString(), "\n Cartridge Location............. LOCATION-1025");
    // Indexes start at 0, so 2 is the first one past the end and gives null.
    EXPECT_EQ(cmd.getLocationElement(2), nullptr);

    std::fill(cmd.getIoData(), cmd.getIoData() + cmd.getIoDataLength(), 0);  // not decoded again
    EXPECT_EQ(cmd.getNumberOfCartridgeLocations(), 2);
    // An explicit decode now reports an error, yet the two elements already listed must stay.
    EXPECT_EQ(cmd.doTransformation(), RC_CMD_ERROR);
    EXPECT_EQ(cmd.getNumberOfCartridgeLocations(), 2);
}

}  // namespace
