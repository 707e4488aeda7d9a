/*
 * Runs the library and meta commands of the changer against a simulated machine and looks at the
 * result from several sides: the return code, the sense data the command object took over, the
 * commands recorded by the machine and the time on its clock. A test first puts cartridges into
 * elements or adds a fault that makes a unit answer an opcode with an error, then calls the
 * operation. The fixture supplies the changer, its simulated unit and three drives, of which the
 * third is not part of the library. Commands are counted by opcode, so a changed order or an extra
 * request in an operation shows up as a different count.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include "CaptureStdout.h"
#include "ChangerFixture.h"
#include "changer/ChangerLibraryCommands.h"
#include "changer/ChangerMetaCommands.h"
#include "changer/ChangerMoveMedium.h"
#include "changer/ChangerOpenCloseImportExportElement.h"
#include "core/Bytes.h"
#include "core/Logger.h"
#include "core/ZEKScsiTarget.h"

namespace {

// Makes a unit answer one opcode with CHECK CONDITION and the given sense. By default this happens
// once and the next command of that kind gets its normal answer; the tests of endless waits pass
// -1 so that the fault does not run out.
sim::UnitFault failing(std::uint8_t opcode, std::uint8_t key, std::uint8_t asc, std::uint8_t ascq,
                       int times = 1) {
    sim::UnitFault fault;
    fault.opcode = opcode;
    fault.status = sim::kStatusCheckCondition;
    fault.sense = sim::fixedSense(key, asc, ascq);
    fault.times = times;
    return fault;
}

class LibraryOperations : public zektest::ChangerFixture {
  protected:
    std::size_t sent(std::uint8_t opcode) const {
        const auto& records = sim::Machine::instance().passThroughs();
        return std::size_t(std::count_if(records.begin(), records.end(),
                                         [opcode](const sim::PassThroughRecord& r) {
                                             // The empty check comes first, since reading the
                                             // opcode of an empty command block would be out of
                                             // bounds.
                                             return !r.cdb.empty() && r.cdb[0] == opcode;
                                         }));
    }
    // TEST UNIT READY goes to the changer as well as to the drives, so waits for a drive are
    // counted per target: drives[0] is target 2 and drives[1] target 3.
    std::size_t sentTo(std::uint8_t targetId, std::uint8_t opcode) const {
        const auto& records = sim::Machine::instance().passThroughs();
        return std::size_t(
            std::count_if(records.begin(), records.end(), [&](const sim::PassThroughRecord& r) {
                return r.targetId == targetId && !r.cdb.empty() && r.cdb[0] == opcode;
            }));
    }
    // Seconds on the simulated clock, which the waits move forward; the tests can therefore check
    // for a minute of waiting to the second.
    std::int64_t elapsed() const {
        return sim::Machine::instance().nowSeconds() - sim::Machine::kStartSeconds;
    }
    std::vector<std::string> errorLines(const zektest::CaptureStdout& out) const {
        std::vector<std::string> errors;
        // A log line begins with eight characters of source and number, such as CLCO0000, and the
        // level letter follows at index 8. The length check keeps shorter lines from being read
        // past their end.
        for (const std::string& line : zektest::withoutTimes(out.lines()))
            if (line.size() > 8 && line[8] == 'E') errors.push_back(line);
        return errors;
    }
};

TEST_F(LibraryOperations, ElementRangesAreReadOnceAndCached) {
    ChangerLibraryCommands ops(drives[0].get(), &changer);
    zektest::CaptureStdout out;
    logger->setLogLevel(LOG_LEVEL_DEBUG);
    ASSERT_TRUE(ops.getElementAddressRanges());
    logger->setLogLevel(LOG_LEVEL_OFF);
    EXPECT_TRUE(ops.areElementsDataAvailable());
    auto lines = zektest::withoutTimes(out.lines());
    EXPECT_NE(std::find(lines.begin(), lines.end(),
                        "CLCO0000D getElementAddressRanges: Library Element "
                        "Addresses:[01h][1],[400h][20],[10h][4],"
                        "[100h][2]"),
              lines.end());
    std::uint32_t first = 0, number = 0;
    bool has = false;
    // These three answers come from the ranges already held: the MODE SENSE count below is still 1
    // after all of them.
    EXPECT_TRUE(ops.getFirstIOAddress(first));
    EXPECT_TRUE(ops.numbersOfIOElements(number));
    EXPECT_TRUE(ops.hasChangerAnIOStation(has));
    EXPECT_EQ(first, 0x10u);
    EXPECT_EQ(number, 4u);
    EXPECT_TRUE(has);
    EXPECT_EQ(sent(0x1A), 1u);
    // Setting a changer drops the held ranges, even when it is the same one, as they might belong
    // to another library.
    ops.setChanger(&changer);
    EXPECT_FALSE(ops.areElementsDataAvailable());
}

TEST_F(LibraryOperations, ElementRangesWaitWhileTheChangerBecomesReady) {
    changerUnit->becomeReadyIn(3);
    ChangerLibraryCommands ops(nullptr, &changer);
    ASSERT_TRUE(ops.getElementAddressRanges());
    EXPECT_EQ(elapsed(), 3);
    EXPECT_EQ(sent(0x00), 4u);  // three in the wait, the third passes, and one more
    // The first MODE SENSE meets the changer that is not ready and starts the wait; the second,
    // after the wait, brings the ranges.
    EXPECT_EQ(sent(0x1A), 2u);
}

TEST_F(LibraryOperations, ElementRangesGiveUpOnAChangerThatStaysNotReady) {
    // Not ready, becoming ready (02/04/01) is the sense that starts the wait. Failing MODE SENSE
    // once is enough, because the TEST UNIT READY fault below never lets the wait succeed.
    changerUnit->addFault(failing(0x1A, 0x02, 0x04, 0x01));
    changerUnit->addFault(failing(0x00, 0x02, 0x04, 0x01, -1));
    ChangerLibraryCommands ops(nullptr, &changer);
    zektest::CaptureStdout out;
    logger->setLogLevel(LOG_LEVEL_ERROR);
    EXPECT_FALSE(ops.getElementAddressRanges());
    logger->setLogLevel(LOG_LEVEL_OFF);
    // The numbers follow the pattern of the changer that does become ready: one test a second
    // during the wait and one more after it, here 61 seconds and 62 tests.
    EXPECT_EQ(elapsed(), 61);
    EXPECT_EQ(sent(0x00), 62u);
    EXPECT_EQ(
        errorLines(out),
        (std::vector<std::string>{
            "CLCO0000E getElementAddressRanges: TUR ready failed SK:(02h) ASC:(04h) ASCQ:(01h), "
            "[SIM LIBRARY][SIMLIB0001]"}));
    EXPECT_EQ(ops.getCmdCode(), 0x00u);  // the TEST UNIT READY is taken over
    EXPECT_EQ(ops.getASCQ(), 0x01);
    EXPECT_FALSE(ops.areElementsDataAvailable());
}

// An illegal request (05/24/00) does not pass with time, so there is no wait: no TEST UNIT READY
// is sent and the clock stands still. The command object keeps the code and sense of MODE SENSE,
// which is the command that failed.
TEST_F(LibraryOperations, ElementRangesFailAtOnceOnOtherSense) {
    changerUnit->addFault(failing(0x1A, 0x05, 0x24, 0x00));
    ChangerLibraryCommands ops(nullptr, &changer);
    zektest::CaptureStdout out;
    logger->setLogLevel(LOG_LEVEL_ERROR);
    EXPECT_FALSE(ops.getElementAddressRanges());
    logger->setLogLevel(LOG_LEVEL_OFF);
    EXPECT_EQ(elapsed(), 0);
    EXPECT_EQ(sent(0x00), 0u);
    EXPECT_EQ(errorLines(out),
              (std::vector<std::string>{
                  "CLCO0000E getElementAddressRanges: Mode Sense Command failed SK:(05h) ASC:(24h) "
                  "ASCQ:(00h), [SIM LIBRARY][SIMLIB0001]"}));
    EXPECT_EQ(ops.getCmdCode(), 0x1Au);
    EXPECT_EQ(ops.getSenseKey(), 0x05);

    // Without a changer the call returns false and does not reach for a device.
    ChangerLibraryCommands none(nullptr, nullptr);
    EXPECT_FALSE(none.getElementAddressRanges());
}

TEST_F(LibraryOperations, MoveFromTheStationIntoADriveAndBack) {
    ASSERT_TRUE(changerUnit->operatorInsert(0x10, "IMP001L8"));
    ChangerLibraryCommands ops(drives[1].get(), &changer);
    // drives[1] is element 0x101. The library finds that address by the drive's serial number, so
    // the caller names just the station slot.
    ASSERT_EQ(ops.moveCartridgeFromIOIntoDrive(0x10), RC_LIB_OK);
    EXPECT_TRUE(changerUnit->element(0x101)->full);
    EXPECT_EQ(changerUnit->element(0x101)->volumeTag, "IMP001L8");
    EXPECT_FALSE(changerUnit->element(0x10)->full);
    // The move takes 8 s, the drive is ready 5 s later: the wait ended at its first success.
    EXPECT_EQ(sentTo(3, 0x00), 6u);
    bool loaded = false;
    EXPECT_TRUE(ops.isCartridgeInDrive(loaded));
    EXPECT_TRUE(loaded);

    // The cartridge came from 0x10 and goes back to 0x13, so the target is the address passed in
    // and not the element it came from.
    ASSERT_EQ(ops.moveCartridgeFromDriveIntoIO(0x13), RC_LIB_OK);
    EXPECT_TRUE(changerUnit->element(0x13)->full);
    EXPECT_FALSE(changerUnit->element(0x101)->full);
    EXPECT_TRUE(ops.isCartridgeInIO(0x13, loaded));
    EXPECT_TRUE(loaded);
    // The variable still holds true from the check before, so the false below was written by this
    // call.
    EXPECT_TRUE(ops.isCartridgeInDrive(loaded));
    EXPECT_FALSE(loaded);
}

TEST_F(LibraryOperations, EachMoveResult) {
    struct Case {
        const char* name;
        // Run once the fixture has been set up again, so that it works on the new units and not on
        // those of the round before.
        std::function<void(LibraryOperations&)> arrange;
        int drive;  // index into drives, -1 for none
        bool intoDrive;
        std::uint32_t ioAddress;
        LibraryReturnCode expected;
    } cases[] = {
        {"into the drive", [](LibraryOperations& t) { t.changerUnit->placeCartridge(0x10, "A"); },
         0, true, 0x10, RC_LIB_OK},
        {"station slot empty", [](LibraryOperations&) {}, 0, true, 0x10, RC_LIB_IO_SLOT_EMPTY},
        {"station slot full",
         [](LibraryOperations& t) { t.changerUnit->placeCartridge(0x10, "A"); }, 0, false, 0x10,
         RC_LIB_IO_SLOT_FULL},
        {"no ranges",
         [](LibraryOperations& t) { t.changerUnit->addFault(failing(0x1A, 5, 0x24, 0)); }, 0, true,
         0x10, RC_LIB_NO_ELEMENT_RANGES},
        {"no transport address",
         [](LibraryOperations& t) { t.changerUnit->addFault(failing(0xB8, 5, 0x24, 0)); }, 0, true,
         0x10, RC_LIB_NO_CHANGER_ADDRESS},
        {"drive outside the library", [](LibraryOperations&) {}, 2, true, 0x10,
         RC_LIB_NO_DRIVE_ADDRESS},
        {"drive without a serial number",
         [](LibraryOperations& t) { t.drives[0]->setSerialNumber("       "); }, 0, true, 0x10,
         RC_LIB_NO_DRIVE_ADDRESS},
        {"no drive", [](LibraryOperations&) {}, -1, true, 0x10, RC_LIB_NO_DRIVE_ADDRESS},
        {"slot status unreadable", [](LibraryOperations&) {}, 0, true, 0x900, RC_LIB_ERROR},
        {"drive already loaded",
         [](LibraryOperations& t) {
             t.changerUnit->placeCartridge(0x10, "A");
             t.changerUnit->placeCartridge(0x100, "B");
         },
         0, true, 0x10, RC_LIB_MOVE_FAILED},
        {"drive empty", [](LibraryOperations&) {}, 0, false, 0x10, RC_LIB_MOVE_FAILED},
    };
    for (const Case& c : cases) {
        // The whole fixture is rebuilt for each case, so cartridges, faults and held ranges do not
        // carry over. The order matters: the old set is closed first, the lists and the machine
        // are emptied, and then SetUp starts from nothing. The framework's own TearDown closes the
        // set of the last round.
        TearDown();
        drives.clear();
        driveUnits.clear();
        sim::Machine::instance().reset();
        SetUp();
        c.arrange(*this);
        // A negative index means no drive and is tested before the conversion, which would turn it
        // into a huge index.
        ChangerLibraryCommands ops(c.drive < 0 ? nullptr : drives[std::size_t(c.drive)].get(),
                                   &changer);
        LibraryReturnCode rc = c.intoDrive ? ops.moveCartridgeFromIOIntoDrive(c.ioAddress)
                                           : ops.moveCartridgeFromDriveIntoIO(c.ioAddress);
        EXPECT_EQ(rc, c.expected) << c.name;
        // The changer itself refused MOVE MEDIUM in these cases. A full destination and an empty
        // source are both reported under ASC 3B and differ in the ASCQ, so one check of the ASC
        // covers both.
        if (rc == RC_LIB_MOVE_FAILED) {
            EXPECT_EQ(ops.getCmdCode(), 0xA5u) << c.name;
            EXPECT_EQ(ops.getSenseKey(), 0x05) << c.name;
            EXPECT_EQ(ops.getASC(), 0x3B) << c.name;
        }
    }
    // No changer at all is a general error, while the missing drive in the table above has a code
    // of its own.
    ChangerLibraryCommands noChanger(drives[0].get(), nullptr);
    EXPECT_EQ(noChanger.moveCartridgeFromIOIntoDrive(0x10), RC_LIB_ERROR);
    EXPECT_EQ(noChanger.moveCartridgeFromDriveIntoIO(0x10), RC_LIB_ERROR);
}

TEST_F(LibraryOperations, MoveWaitsSixtySecondsForADriveThatNeverBecomesReady) {
    changerUnit->placeCartridge(0x10, "A");
    driveUnits[0]->addFault(failing(0x00, 0x02, 0x04, 0x01, -1));
    ChangerLibraryCommands ops(drives[0].get(), &changer);
    std::int64_t before = 0;
    // The ranges are fetched before the time is taken, so the difference below contains just the
    // move and the wait.
    ASSERT_TRUE(ops.getElementAddressRanges());
    before = elapsed();
    // The move counts as done even if the drive does not become ready: the wait gives up after 60
    // tests in 60 seconds, on top of the 8 seconds of the move, and the result is still OK.
    EXPECT_EQ(ops.moveCartridgeFromIOIntoDrive(0x10), RC_LIB_OK);
    EXPECT_EQ(sentTo(2, 0x00), 60u);
    EXPECT_EQ(elapsed() - before, 8 + 60);
}

TEST_F(LibraryOperations, DriveQueries) {
    ChangerLibraryCommands ops(drives[0].get(), &changer);
    // A drive that answers 02/04/03 is taken to hold a cartridge. That comes from the drive alone,
    // which is why no READ ELEMENT STATUS has been sent by then.
    driveUnits[0]->addFault(failing(0x00, 0x02, 0x04, 0x03));
    bool loaded = false;
    EXPECT_TRUE(ops.isCartridgeInDrive(loaded));
    EXPECT_TRUE(loaded);
    EXPECT_EQ(sent(0xB8), 0u);
    // The fault is used up, so the same question now gets the drive's real state, which is empty.
    EXPECT_TRUE(ops.isCartridgeInDrive(loaded));
    EXPECT_FALSE(loaded);
    changerUnit->placeCartridge(0x100, "LOADED");
    EXPECT_TRUE(ops.isCartridgeInDrive(loaded));
    EXPECT_TRUE(loaded);

    ChangerLibraryCommands outside(drives[2].get(), &changer);
    // This drive has no element in the library, so there is no answer to give; false here means
    // unknown and not empty.
    EXPECT_FALSE(outside.isCartridgeInDrive(loaded));
    ChangerLibraryCommands noDrive(nullptr, &changer);
    EXPECT_FALSE(noDrive.isCartridgeInDrive(loaded));

    std::uint32_t address = 0;
    std::uint8_t full = 0;
    EXPECT_TRUE(ops.getElementAddressOfDrive(0, address, full));
    EXPECT_EQ(address, 0x100u);
    EXPECT_EQ(full, 1);
    EXPECT_TRUE(ops.getElementAddressOfChanger(0, address));
    EXPECT_EQ(address, 1u);
}

TEST_F(LibraryOperations, StationSlotQueries) {
    changerUnit->placeCartridge(0x10, "A");
    ChangerLibraryCommands ops(nullptr, &changer);
    bool loaded = false;
    // The uppermost slot is the first station address, 0x10, where the cartridge was put.
    EXPECT_TRUE(ops.isCartridgeInUppermostIO(loaded));
    EXPECT_TRUE(loaded);
    EXPECT_TRUE(ops.isCartridgeInIO(0x11, loaded));
    EXPECT_FALSE(loaded);
    // One past the station is not a station element: it is looked up among the slots.
    EXPECT_TRUE(ops.isCartridgeInIO(0x14, loaded));
    EXPECT_FALSE(loaded);
    EXPECT_TRUE(ops.isCartridgeInIO(0x400, loaded));
    EXPECT_TRUE(loaded);
    // The largest address is an address like any other, not a request for the uppermost slot.
    sim::Machine::instance().clearRecords();
    // The return value is left open here; what counts is the cleared flag, which was true before,
    // and the command that was sent.
    ops.isCartridgeInIO(0xFFFFFFFF, loaded);
    EXPECT_FALSE(loaded);
    for (const sim::PassThroughRecord& r : sim::Machine::instance().passThroughs())
        if (!r.cdb.empty() && r.cdb[0] == 0xB8) {
            EXPECT_EQ(r.cdb[1], ELEM_TYPE_STORAGE);
            // The element address in READ ELEMENT STATUS is a two byte field at bytes 2 and 3,
            // high byte first, so 0xFFFFFFFF arrives as 0xFFFF.
            EXPECT_EQ(zek::getBe16(r.cdb.data() + 2), 0xFFFF);
        }
    EXPECT_EQ(sent(0xB8), 1u);
    ChangerLibraryCommands none(nullptr, nullptr);
    EXPECT_FALSE(none.isCartridgeInUppermostIO(loaded));
    EXPECT_FALSE(none.isCartridgeInIO(0x10, loaded));
}

TEST_F(LibraryOperations, VolumeTagOfAnElement) {
    changerUnit->placeCartridge(0x100, "DRIVE0TAG0123");
    // Moving DATA01L8 from slot 0x400 to 0x405 makes the changer record a source address, which
    // the query below has to hand back.
    ChangerMoveMedium move(1, 0x400, 0x405);
    ASSERT_EQ(changer.scsiExecCDB(move), RC_CMD_OK);
    ChangerLibraryCommands ops(nullptr, &changer);
    ASSERT_TRUE(ops.getElementAddressRanges());
    std::string tag;
    std::uint32_t source = 0;
    EXPECT_TRUE(ops.getVolTagOfElementAddress(0x405, tag, source));
    // Tags are handed over with exactly ten characters: a short one is filled up with blanks and a
    // longer one is cut, as DRIVE0TAG0123 becomes DRIVE0TAG0 further down.
    EXPECT_EQ(tag, "DATA01L8  ");
    EXPECT_EQ(source, 0x400u);
    EXPECT_TRUE(ops.getVolTagOfElementAddress(0x100, tag, source));
    EXPECT_EQ(tag, "DRIVE0TAG0");
    // A recognisable value shows that a failed query leaves the caller's tag as it was.
    tag = "unchanged";
    EXPECT_FALSE(ops.getVolTagOfElementAddress(0x406, tag, source));  // empty slot
    // 0xFF is no element: the drive at 0x100 answers first and is not taken for it.
    EXPECT_FALSE(ops.getVolTagOfElementAddress(0xFF, tag, source));
    EXPECT_EQ(tag, "unchanged");
}

TEST_F(LibraryOperations, InventoryOfTheStationAndSlots) {
    changerUnit->operatorInsert(0x11, "IMP0000001XYZ");
    changerUnit->placeCartridge(0x13, "IMP2");
    ChangerLibraryCommands ops(nullptr, &changer);
    // The list starts with an old entry on purpose. Two entries after the call mean that the old
    // one is gone and that new ones are not simply added.
    std::vector<IOInventory*> list{new IOInventory()};
    ASSERT_TRUE(ops.getIOInventory(&list, false));
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list[0]->getIoAddress(), 0x11u);
    EXPECT_EQ(list[0]->getVolTag(), "IMP0000001");
    EXPECT_EQ(list[1]->getIoAddress(), 0x13u);
    EXPECT_EQ(list[1]->getVolTag(), "IMP2      ");
    // With true the occupied slots follow after the station entries: two from the station, then
    // two slots starting at 0x400. Empty elements get no entry.
    ASSERT_TRUE(ops.getIOInventory(&list, true));
    ASSERT_EQ(list.size(), 4u);
    EXPECT_EQ(list[2]->getIoAddress(), 0x400u);
    EXPECT_EQ(list[3]->getVolTag(), "DATA02L8  ");
    // The entries are allocated one by one and belong to the caller, who has to delete them.
    for (IOInventory* entry : list) delete entry;

    ChangerLibraryCommands none(nullptr, nullptr);
    EXPECT_FALSE(none.getIOInventory(&list, true));
}

TEST_F(LibraryOperations, InventoryWithoutStationSendsOnlyTheRangeRead) {
    // The fixture's machine is replaced by one with a changer that has no station, and the changer
    // object is aimed at this new unit.
    sim::Machine::instance().reset();
    auto& port = sim::Machine::instance().addPort(0);
    sim::ChangerLayout layout;
    layout.importExport = 0;
    auto small = std::make_shared<sim::MediumChanger>(layout);
    port.addUnit(0, 1, 0, small);
    aim(changer, 1, 0x08, "SIMLIB0001");
    ChangerLibraryCommands ops(nullptr, &changer);
    std::vector<IOInventory*> list{new IOInventory()};
    EXPECT_TRUE(ops.getIOInventory(&list, false));
    EXPECT_TRUE(list.empty());
    // The one command is the range read. With zero station elements there is nothing to ask for,
    // and the call still succeeds with an empty list.
    EXPECT_EQ(sim::Machine::instance().passThroughs().size(), 1u);
    std::uint32_t first = 0;
    EXPECT_TRUE(ops.getFirstIOAddress(first));
    EXPECT_EQ(first, 0x400u);
}

TEST_F(LibraryOperations, DescriptorTableNeedsBothHeaders) {
    ChangerLibraryCommands ops(nullptr, &changer);
    unsigned length = 0, count = 0;
    std::uint8_t tags = 0;
    ChangerCmdReadElementStatus headerOnly(ELEM_TYPE_STORAGE, 0x400, 0, 0, 0, 8);
    EXPECT_EQ(ops.getDescriptorTableOfReadElement(headerOnly, length, count, tags), nullptr);

    // Answers cut short: the two headers are the least that gives a table.
    for (std::uint32_t transferred : {10u, 15u, 16u}) {
        sim::UnitFault lying;
        lying.opcode = 0xB8;
        lying.transferred = transferred;
        // The fault has to hold twice because the table is fetched in two steps: a first read for
        // the byte count and a second into the grown buffer.
        lying.times = 2;
        changerUnit->addFault(lying);
        ChangerCmdReadElementStatus cut(ELEM_TYPE_STORAGE, 0x400, 5, 1, 0, 8);
        unsigned char* table = ops.getDescriptorTableOfReadElement(cut, length, count, tags);
        // The table is no separate copy but points into the command's own buffer, behind the 8
        // byte report header and the 8 byte page header. It can be used as long as the command
        // lives and its buffer is not changed.
        EXPECT_EQ(table, transferred >= 16 ? cut.getIoData() + 16 : nullptr) << transferred;
        // A read that is given up early may leave part of its fault behind, which would spoil the
        // next round.
        changerUnit->clearFaults();
    }

    ChangerCmdReadElementStatus slots(ELEM_TYPE_STORAGE, 0x400, 5, 1, 0, 8);
    unsigned char* table = ops.getDescriptorTableOfReadElement(slots, length, count, tags);
    ASSERT_NE(table, nullptr);
    EXPECT_EQ(table, slots.getIoData() + 16);
    EXPECT_EQ(length, 48u);
    EXPECT_EQ(count, 5u);
    EXPECT_EQ(tags, 1);
    // The buffer has grown from 8 bytes to the full answer: 8 + 8 + 5 * 48 = 256.
    EXPECT_EQ(slots.getIoDataLength(), 8u + 8u + 5u * 48u);

    changerUnit->addFault(failing(0xB8, 0x05, 0x21, 0x01));
    // The command still holds the table of the read before, but a failed read gives no pointer to
    // it.
    EXPECT_EQ(ops.getDescriptorTableOfReadElement(slots, length, count, tags), nullptr);
    EXPECT_EQ(ops.getASC(), 0x21);
    EXPECT_EQ(ops.getCmdCode(), 0xB8u);
}

// A READ ELEMENT STATUS whose buffer cannot grow to the reported byte count, as when the
// allocation fails.
class UngrowableReadElementStatus : public ChangerCmdReadElementStatus {
  public:
    UngrowableReadElementStatus()
        : ChangerCmdReadElementStatus(ELEM_TYPE_STORAGE, 0x400, 5, 1, 0, 8) {}
    ReturnCode setIoDataLength(win::ULONG) override { return RC_CMD_NO_MEMORY; }
};

TEST_F(LibraryOperations, DescriptorTableIsNotReadIntoABufferThatCouldNotGrow) {
    ChangerLibraryCommands ops(nullptr, &changer);
    unsigned length = 0, count = 0;
    std::uint8_t tags = 0;
    UngrowableReadElementStatus slots;
    EXPECT_EQ(ops.getDescriptorTableOfReadElement(slots, length, count, tags), nullptr);
    // The first read succeeds and reports more bytes than fit. As the buffer stays at 8 bytes, the
    // second read must not be sent, since its data would be written past the end.
    EXPECT_EQ(sent(0xB8), 1u);
    EXPECT_EQ(slots.getIoDataLength(), 8u);
}

TEST_F(LibraryOperations, SerialNumberComparison) {
    ChangerLibraryCommands ops(drives[0].get(), &changer);
    // Laid out as vendor in 8 characters, product in 16 and then the serial number, 30 characters
    // in all. The size of the array counts the closing zero too, hence the minus 1; minus 2 leaves
    // DRV00, which is no match.
    unsigned char identifier[] = "ZEK     ZEKDRV-ULT8     DRV001";
    EXPECT_TRUE(ops.compareDeviceInquiry(identifier, sizeof identifier - 1));
    EXPECT_FALSE(
        ops.compareDeviceInquiry(identifier, sizeof identifier - 2));  // cut inside the serial
    EXPECT_FALSE(ops.compareDeviceInquiry(identifier, 0));
    EXPECT_FALSE(ops.compareDeviceInquiry(nullptr, 10));
    for (const char* unread : {"", "       "}) {
        drives[0]->setSerialNumber(unread);
        EXPECT_FALSE(ops.compareDeviceInquiry(identifier, sizeof identifier - 1))
            << "[" << unread << "]";
    }
    // From here the comparison uses the serial number of the changer, which does not occur in this
    // identifier.
    ops.setDevice(&changer);
    EXPECT_FALSE(ops.compareDeviceInquiry(identifier, sizeof identifier - 1));
}

TEST_F(LibraryOperations, InitializeWithRangeFallsBackToTheMakersOpcodeOnPlainTargets) {
    ChangerMetaCommands meta(&changer);
    EXPECT_EQ(meta.changerCmdInitializeElementStatusWithRange(0x400, 20), RC_CMD_OK);
    EXPECT_EQ(meta.getCmdCode(), 0x37u);
    changerUnit->setStandardInitializeRangeRejected(true);
    // The call reports success because the second opcode worked; the refusal of the first one does
    // not show in the code, the command or the status.
    EXPECT_EQ(meta.changerCmdInitializeElementStatusWithRange(0x400, 20), RC_CMD_OK);
    EXPECT_EQ(meta.getCmdCode(), 0xE7u);
    EXPECT_EQ(meta.getExecutionStatus(), RC_CMD_OK);

    ZEKScsiTarget driverChanger;
    aim(driverChanger, 1, 0x08, "SIMLIB0001");
    // The maker's opcode was sent by the part above, so the records are emptied before the count
    // below can say anything about this target.
    sim::Machine::instance().clearRecords();
    ChangerMetaCommands driverMeta(&driverChanger);
    // The changer still refuses the standard opcode. A driver target has no second try, so the
    // error is returned and 0x37 stays the last command.
    EXPECT_NE(driverMeta.changerCmdInitializeElementStatusWithRange(0x400, 20), RC_CMD_OK);
    EXPECT_EQ(driverMeta.getCmdCode(), 0x37u);
    EXPECT_EQ(sent(0xE7), 0u);
    driverChanger.closeDevice();

    // A changer command without a driver twin is not sent through the driver device object.
    aim(driverChanger, 1, 0x08, "SIMLIB0001");
    // Opening the target may itself send commands; they are cleared so that the empty record below
    // speaks for the refused command alone.
    sim::Machine::instance().clearRecords();
    ChangerOpenCloseImportExportElement open(0x10, 0x00);
    EXPECT_EQ(driverChanger.scsiExecCDB(open), RC_CMD_NOT_SUPPORTED);
    EXPECT_TRUE(sim::Machine::instance().passThroughs().empty());
    EXPECT_FALSE(changerUnit->isImportExportOpen());
    driverChanger.closeDevice();

    ChangerMetaCommands none(nullptr);
    EXPECT_NE(none.changerCmdInitializeElementStatusWithRange(0, 1), RC_CMD_OK);
}

}  // namespace
