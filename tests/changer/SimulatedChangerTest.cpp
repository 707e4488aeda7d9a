/*
 * Sends changer commands to a simulated tape library and checks the sense they end with, the data
 * they return and where the cartridges are afterwards. A test builds a command object and passes
 * it to run, then reads the command's own buffer, decodes that buffer into a
 * ChangerElementStatusData report, or asks the simulated unit directly. The tests lean on one
 * layout: robot at 1, station at 0x10 to 0x13, drives at 0x100 and 0x101, slots at 0x400 to 0x413,
 * with cartridges in 0x400 and 0x401 and none in 0x402. Order matters within a test, because
 * moves, the removal lock and pending unit attentions carry over to the next command.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "ChangerFixture.h"
#include "changer/ChangerCmdElementInformation.h"
#include "changer/ChangerCmdExchangeMedium.h"
#include "changer/ChangerCmdInitializeElementStatus.h"
#include "changer/ChangerCmdInitializeElementStatusWithRange.h"
#include "changer/ChangerCmdPositionToElement.h"
#include "changer/ChangerCmdPreventAllowMediumRemoval.h"
#include "changer/ChangerCmdReadElementStatus.h"
#include "changer/ChangerElementStatusData.h"
#include "changer/ChangerMoveMedium.h"
#include "changer/ChangerOpenCloseImportExportElement.h"

namespace {

// Sense key, additional sense code and qualifier, compared as one value so that a failed check
// shows all three together.
struct Sense {
    int key, asc, ascq;
    bool operator==(const Sense& o) const { return key == o.key && asc == o.asc && ascq == o.ascq; }
};

// GoogleTest prints a Sense through this operator when a check fails, in hex as in the tables of
// the SCSI standards: {5, 0x3B, 0x0E} becomes 5/3B/0E.
std::ostream& operator<<(std::ostream& out, const Sense& s) {
    char text[16];
    std::snprintf(text, sizeof text, "%X/%02X/%02X", s.key, s.asc, s.ascq);
    return out << text;
}

constexpr Sense kGood{0, 0, 0};

class SimulatedChanger : public zektest::ChangerFixture {
protected:
    // Sense fields are read only when the command did not return RC_CMD_OK. A command object that
    // failed once and is sent again is therefore not judged by sense left over from its first run.
    Sense run(ScsiTarget& target, GenericScsiCommand& cmd) {
        ReturnCode rc = target.scsiExecCDB(cmd);
        if (rc == RC_CMD_OK) return kGood;
        return {cmd.getSenseKey(), cmd.getASC(), cmd.getASCQ()};
    }
    Sense run(GenericScsiCommand& cmd) { return run(changer, cmd); }
    // TEST UNIT READY is operation code 0 with the other CDB bytes zero, so the new command needs
    // no field set. It also takes a pending unit attention, which some tests use it for.
    Sense testUnitReady(ScsiTarget& target) {
        GenericScsiCommand tur(CDB_LENGTH_6);
        return run(target, tur);
    }
};

TEST_F(SimulatedChanger, ElementAddressPageGivesTheLayout) {
    ChangerCmdElementInformation info;
    ASSERT_EQ(run(info), kGood);
    EXPECT_EQ(info.getFirstMediumTransportElementAddress(), 1);
    EXPECT_EQ(info.getNumberOfMediumTransportElements(), 1);
    EXPECT_EQ(info.getFirstStorageElementAddress(), 0x400);
    EXPECT_EQ(info.getNumberOfStorageElements(), 20);
    EXPECT_EQ(info.getFirstIOElementAddress(), 0x10);
    EXPECT_EQ(info.getNumberOfIOElements(), 4);
    EXPECT_EQ(info.getFirstDataTransferElementAddress(), 0x100);
    EXPECT_EQ(info.getNumberOfTransferElements(), 2);
    // The mode data length does not count its own byte: a 4-byte header and the 20-byte page make
    // 24, less one is 23. With no block descriptor in between, the page code sits right behind the
    // header, at byte 4.
    EXPECT_EQ(info.getIoData()[0], 23);
    EXPECT_EQ(info.getIoData()[4], 0x1D);
}

TEST_F(SimulatedChanger, StatusOfEveryElementWithTagsAndIdentifiers) {
    // Start 0 and a count of 1000 take in the whole library: 1 robot, 4 station elements, 2 drives
    // and 20 slots make the 27 expected below.
    ChangerCmdReadElementStatus cmd(ELEM_TYPE_ALL, 0, 1000, 1, 1, 0x10000);
    ASSERT_EQ(run(cmd), kGood);
    ChangerElementStatusData report(cmd.getIoData(), changer.GetTransferredDataLength(), true);
    report.decodeData();
    EXPECT_EQ(report.getNumberElementsAvail(), 27);
    EXPECT_EQ(report.getFirstElementAddressReported(), 1);
    ASSERT_EQ(report.getNumberElementStatusPages(), 4);
    const unsigned short counts[] = {1, 4, 2, 20};  // address order: robot, station, drives, slots
    // Asserted, not just expected, because the checks below index into these pages and
    // descriptors.
    for (unsigned short p = 0; p < 4; ++p)
        ASSERT_EQ(report.getElementStatusPage(p)->getNumberDescriptors(), counts[p]);

    // The cast yields null unless the decoder chose the descriptor type that carries a device
    // identifier. The identifier is then copied by its length, without relying on a terminator: 8
    // characters of vendor, 16 of product and 6 of serial number, 30 in all. Code set 2 is ASCII
    // and identifier type 1 is the vendor-based form.
    auto* drive = dynamic_cast<DataTransferwDVCIDElemStatusDescriptor*>(report.getElementStatusPage(2)->getDescriptor(1));
    ASSERT_NE(drive, nullptr);
    EXPECT_EQ(drive->getElementAddress(), 0x101);
    EXPECT_FALSE(drive->isFull());
    EXPECT_TRUE(drive->isAccess());
    std::string identifier(reinterpret_cast<const char*>(drive->getBinary_Identifier()), drive->getIdentifierLength());
    EXPECT_EQ(identifier, "ZEK     ZEKDRV-ULT8     DRV002");
    EXPECT_EQ(drive->getCodeSet(), 2);
    EXPECT_EQ(drive->getIdentifierType(), 1);

    ElemStatusDescriptor* slot = report.getElementStatusPage(3)->getDescriptor(1);
    EXPECT_EQ(slot->getElementAddress(), 0x401);
    EXPECT_TRUE(slot->isFull());
    EXPECT_EQ(slot->getPrimVolumeTag(), "DATA02L8");
    // For the empty slot 0x402 the tag reads as a single space, not as an empty string.
    EXPECT_EQ(report.getElementStatusPage(3)->getDescriptor(2)->getPrimVolumeTag(), " ");
    EXPECT_EQ(report.getMaxReportedElementAddress(), 0x413);
}

TEST_F(SimulatedChanger, TruncatedAnswerKeepsTheFullCounts) {
    ChangerCmdReadElementStatus all(ELEM_TYPE_STORAGE, 0x400, 1000, 1, 0, 0x10000);
    ASSERT_EQ(run(all), kGood);
    // Kept in a variable because the transferred length belongs to the last command on the target,
    // and the next one replaces it. The sum is the report header, one page header and 20
    // descriptors of 12 fixed bytes plus a 36-byte volume tag: 976 bytes.
    std::uint32_t fullLength = changer.GetTransferredDataLength();
    EXPECT_EQ(fullLength, 8u + 8u + 20u * 48u);

    // An allocation length of 8 lets only the report header through, yet its counts still describe
    // the full answer: 20 elements and 976 - 8 = 968 bytes. A caller can size its real request
    // from this.
    ChangerCmdReadElementStatus header(ELEM_TYPE_STORAGE, 0x400, 1000, 1, 0, 8);
    ASSERT_EQ(run(header), kGood);
    EXPECT_EQ(changer.GetTransferredDataLength(), 8u);
    EXPECT_EQ(header.getNumberElementsAvail(), 20);
    EXPECT_EQ(header.getByteCntReportAvail(), fullLength - 8);
    EXPECT_EQ(header.getFirstElementAddressReported(), 0x400);
}

TEST_F(SimulatedChanger, StartAndCountSelectTheElements) {
    ChangerCmdReadElementStatus cmd(ELEM_TYPE_STORAGE, 0x405, 3, 0, 0, 1024);
    ASSERT_EQ(run(cmd), kGood);
    ChangerElementStatusData report(cmd.getIoData(), changer.GetTransferredDataLength(), false);
    report.decodeData();
    ASSERT_EQ(report.getNumberElementStatusPages(), 1);
    ChangerElementStatusPage* page = report.getElementStatusPage(0);
    ASSERT_EQ(page->getNumberDescriptors(), 3);
    // Without volume tags a descriptor is just its 12 fixed bytes, against 48 with the primary
    // tag.
    EXPECT_EQ(page->getDescLength(), 12);
    EXPECT_EQ(page->getDescriptor(0)->getElementAddress(), 0x405);
    EXPECT_EQ(page->getDescriptor(2)->getElementAddress(), 0x407);
}

TEST_F(SimulatedChanger, ReadElementStatusErrors) {
    struct Case {
        const char* name;
        ChangerElementTypeCode type;
        std::uint16_t start;
        std::uint8_t volTag;
        Sense sense;
    } cases[] = {
        {"start past the last slot", ELEM_TYPE_STORAGE, 0x500, 0, {5, 0x21, 0x01}},
        {"start past every element", ELEM_TYPE_ALL, 0x1000, 0, {5, 0x21, 0x01}},
        {"element type 7", ChangerElementTypeCode(7), 0, 0, {5, 0x24, 0x00}},
    };
    // A start address beyond the last element of the requested type is an address error (21/01),
    // whereas a type that does not exist is an invalid field in the CDB (24/00).
    for (const Case& c : cases) {
        ChangerCmdReadElementStatus cmd(c.type, c.start, 10, c.volTag, 0, 256);
        EXPECT_EQ(run(cmd), c.sense) << c.name;
    }
    // Done after the table because it changes the unit. A request for tags is now refused
    // outright, not answered without them.
    changerUnit->setVolumeTagsSupported(false);
    ChangerCmdReadElementStatus tags(ELEM_TYPE_STORAGE, 0x400, 10, 1, 0, 256);
    EXPECT_EQ(run(tags), (Sense{5, 0x24, 0x00}));
}

TEST_F(SimulatedChanger, MoveMediumSenseConditions) {
    // The insertion leaves a unit attention pending, which has to be gone before the table runs or
    // it could be returned in place of a result under test.
    changerUnit->operatorInsert(0x10, "IMP001L8");
    testUnitReady(changer);  // takes the unit attention
    // The rows share one library. The refused moves leave the cartridges in place, so 0x400 is
    // still full each time it serves as source. Transport 0 is accepted as the default robot,
    // while a slot address as transport is not. The lock stops moves into the station but not out
    // of it.
    struct Case {
        const char* name;
        std::uint16_t transport, source, destination;
        bool prevent;
        Sense sense;
    } cases[] = {
        {"source empty", 1, 0x402, 0x403, false, {5, 0x3B, 0x0E}},
        {"destination full", 1, 0x400, 0x401, false, {5, 0x3B, 0x0D}},
        {"no such source", 1, 0x900, 0x403, false, {5, 0x21, 0x01}},
        {"no such destination", 1, 0x400, 0x102, false, {5, 0x21, 0x01}},
        {"transport is a slot", 0x400, 0x401, 0x403, false, {5, 0x21, 0x01}},
        {"into the station while prevented", 1, 0x400, 0x11, true, {5, 0x53, 0x02}},
        {"from the station while prevented", 0, 0x10, 0x405, true, kGood},
    };
    for (const Case& c : cases) {
        // The lock stays set on the unit between commands, so each row sends its own state instead
        // of inheriting that of the row before.
        ChangerCmdPreventAllowMediumRemoval lock(c.prevent);
        ASSERT_EQ(run(lock), kGood);
        ChangerMoveMedium move(c.transport, c.source, c.destination);
        EXPECT_EQ(run(move), c.sense) << c.name;
    }
    // The one successful row leaves its traces here: the tag travelled with the cartridge, and the
    // slot remembers the station element 0x10 as its source.
    EXPECT_TRUE(changerUnit->element(0x405)->full);
    EXPECT_EQ(changerUnit->element(0x405)->volumeTag, "IMP001L8");
    EXPECT_TRUE(changerUnit->element(0x405)->sourceValid);
    EXPECT_EQ(changerUnit->element(0x405)->source, 0x10);
}

TEST_F(SimulatedChanger, MoveIntoADriveLoadsItAfterItsReadyTime) {
    ScsiTarget& drive = *drives[0];
    EXPECT_EQ(testUnitReady(drive), (Sense{2, 0x3A, 0x00}));
    std::int64_t before = sim::Machine::instance().nowSeconds();
    ChangerMoveMedium load(1, 0x400, 0x100);
    ASSERT_EQ(run(load), kGood);
    EXPECT_EQ(sim::Machine::instance().nowSeconds() - before, 8);  // the move's own time
    // The cartridge is in, but the drive reports becoming ready (04/01) instead of no medium
    // (3A/00) until the simulated clock has moved on. No real time is waited.
    EXPECT_EQ(testUnitReady(drive), (Sense{2, 0x04, 0x01}));
    sim::Machine::instance().advance(kDriveReadySeconds);
    EXPECT_EQ(testUnitReady(drive), kGood);

    ChangerMoveMedium unload(1, 0x100, 0x400);
    ASSERT_EQ(run(unload), kGood);
    EXPECT_EQ(testUnitReady(drive), (Sense{2, 0x3A, 0x00}));
    EXPECT_EQ(testUnitReady(*drives[1]), (Sense{2, 0x3A, 0x00}));
    EXPECT_EQ(testUnitReady(*drives[2]), kGood);  // not in the library
}

TEST_F(SimulatedChanger, ExchangeSwapsTwoCartridges) {
    // The cartridge from 0x400 goes to 0x401, and the one displaced there goes to 0x400. The
    // second destination may be the source itself, although it is full at the start, because the
    // exchange empties it.
    ChangerCmdExchangeMedium exchange(1, 0x400, 0x401, 0x400);
    ASSERT_EQ(run(exchange), kGood);
    EXPECT_EQ(changerUnit->element(0x400)->volumeTag, "DATA02L8");
    EXPECT_EQ(changerUnit->element(0x401)->volumeTag, "DATA01L8");
    ChangerCmdExchangeMedium fromEmpty(1, 0x402, 0x401, 0x403);
    EXPECT_EQ(run(fromEmpty), (Sense{5, 0x3B, 0x0E}));
    ChangerCmdExchangeMedium secondFull(0, 0x400, 0x401, 0x413);
    // Filled before the command is sent, so the displaced cartridge from 0x401 has nowhere to go
    // and the exchange ends with destination full.
    changerUnit->placeCartridge(0x413, "X");
    EXPECT_EQ(run(secondFull), (Sense{5, 0x3B, 0x0D}));
}

TEST_F(SimulatedChanger, BecomingReadyAndUnitAttention) {
    changerUnit->becomeReadyIn(3);
    // Both conditions are pending at once, and not ready is reported first without using up the
    // unit attention.
    changerUnit->raiseUnitAttention(0x29, 0x00);
    ChangerCmdElementInformation info;
    EXPECT_EQ(run(info), (Sense{2, 0x04, 0x01}));
    EXPECT_EQ(testUnitReady(changer), (Sense{2, 0x04, 0x01}));
    // INQUIRY is answered even while the library is not ready, and it leaves the attention pending
    // for the check after the clock advances. Byte 4 of the CDB is the allocation length and has
    // to agree with the data length set on the command.
    GenericScsiCommand inquiry(CDB_LENGTH_6);
    inquiry.setCmdCode(0x12);
    inquiry.getCdb()[4] = 36;
    inquiry.setIoDataLength(36);
    inquiry.setDataDirection(DATA_DIRECTION_IN);
    EXPECT_EQ(run(inquiry), kGood);
    sim::Machine::instance().advance(3);
    EXPECT_EQ(testUnitReady(changer), (Sense{6, 0x29, 0x00}));  // once ready, the attention comes
    EXPECT_EQ(testUnitReady(changer), kGood);
    EXPECT_EQ(run(info), kGood);
}

TEST_F(SimulatedChanger, InitializeElementStatusCommands) {
    ChangerCmdInitializeElementStatus all;
    EXPECT_EQ(run(all), kGood);
    ChangerCmdInitializeElementStatusWithRange standard(0x400, 5, 0x37);
    EXPECT_EQ(run(standard), kGood);
    ChangerCmdInitializeElementStatusWithRange badStart(0x999, 5, 0x37);
    EXPECT_EQ(run(badStart), (Sense{5, 0x21, 0x01}));
    // From here the unit rejects operation code 0x37 as unknown (20/00), though the same command
    // object succeeded above. The 0xE7 form keeps working.
    changerUnit->setStandardInitializeRangeRejected(true);
    EXPECT_EQ(run(standard), (Sense{5, 0x20, 0x00}));
    ChangerCmdInitializeElementStatusWithRange maker(0x400, 5, 0xE7);
    EXPECT_EQ(run(maker), kGood);
    ChangerCmdPositionToElement position(1, 0x410);
    EXPECT_EQ(run(position), kGood);
    ChangerCmdPositionToElement nowhere(1, 0x999);
    EXPECT_EQ(run(nowhere), (Sense{5, 0x21, 0x01}));
}

TEST_F(SimulatedChanger, ImportExportStationDoorAndOperator) {
    ChangerCmdPreventAllowMediumRemoval prevent(true);
    ASSERT_EQ(run(prevent), kGood);
    // The second argument is the action: 0 opens and 1 closes. The same object is sent twice,
    // refused while removal is prevented and accepted once it is allowed.
    ChangerOpenCloseImportExportElement open(0x10, 0x00);
    EXPECT_EQ(run(open), (Sense{5, 0x53, 0x02}));
    ChangerCmdPreventAllowMediumRemoval allow(false);
    ASSERT_EQ(run(allow), kGood);
    EXPECT_EQ(run(open), kGood);
    EXPECT_TRUE(changerUnit->isImportExportOpen());
    ChangerMoveMedium intoOpenStation(1, 0x400, 0x11);
    // An open station makes the move fail as not ready (3B/12), not as an addressing or
    // full-element error.
    EXPECT_EQ(run(intoOpenStation), (Sense{2, 0x3B, 0x12}));

    ASSERT_TRUE(changerUnit->operatorInsert(0x11, "OPR001L8"));
    // Opened through 0x10 and closed through 0x11: the station has one door, whichever of its
    // elements is named. The first close only brings the unit attention for the operator's access
    // (28/01), so it has to be sent again, and the door is checked after the second.
    ChangerOpenCloseImportExportElement close(0x11, 0x01);
    EXPECT_EQ(run(close), (Sense{6, 0x28, 0x01}));
    EXPECT_EQ(run(close), kGood);
    EXPECT_FALSE(changerUnit->isImportExportOpen());

    ChangerCmdReadElementStatus station(ELEM_TYPE_IMPORT_EXPORT, 0x11, 1, 1, 0, 256);
    ASSERT_EQ(run(station), kGood);
    ChangerElementStatusData report(station.getIoData(), changer.GetTransferredDataLength(), false);
    report.decodeData();
    ASSERT_EQ(report.getNumberElementStatusPages(), 1);
    // Only the station's descriptor type can tell a cartridge placed by the operator from one the
    // robot put there, hence the cast before the flags are read.
    auto* io = dynamic_cast<IOElemStatusDescriptor*>(report.getElementStatusPage(0)->getDescriptor(0));
    ASSERT_NE(io, nullptr);
    EXPECT_TRUE(io->isFull());
    EXPECT_TRUE(io->isOperatorPlacedMedium());
    EXPECT_TRUE(io->isImportEnable());
    EXPECT_TRUE(io->isAccess());
    EXPECT_EQ(io->getPrimVolumeTag(), "OPR001L8");

    // A slot address is an address error, while an unknown action on a valid station element is an
    // invalid field.
    ChangerOpenCloseImportExportElement notAStation(0x400, 0x00);
    EXPECT_EQ(run(notAStation), (Sense{5, 0x21, 0x01}));
    ChangerOpenCloseImportExportElement badAction(0x10, 0x05);
    EXPECT_EQ(run(badAction), (Sense{5, 0x24, 0x00}));
}

}  // namespace
