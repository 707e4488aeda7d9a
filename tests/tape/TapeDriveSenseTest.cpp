// The conditions a host acts on, as the simulated drive reports them through the tape command
// classes: status, sense key/ASC/ASCQ, the filemark, end-of-medium and incorrect-length flags,
// the residue in the information field, and where the medium is left.
#include <gtest/gtest.h>

#include <functional>
#include <optional>

#include "TapeDriveFixture.h"
#include "tape/TapeCmdErase.h"
#include "tape/TapeCmdFormat.h"
#include "tape/TapeCmdLoad.h"
#include "tape/TapeCmdLocate.h"
#include "tape/TapeCmdPreventAllowMediumRemoval.h"
#include "tape/TapeCmdRead6.h"
#include "tape/TapeCmdReadPosition.h"
#include "tape/TapeCmdRewind.h"
#include "tape/TapeCmdSpace.h"
#include "tape/TapeCmdUnLoad.h"
#include "tape/TapeCmdWrite6.h"
#include "tape/TapeCmdWriteFileMarks.h"

namespace {

using zektest::TapeDriveTest;
using TapeDriveSense = TapeDriveTest;
using Bytes = std::vector<unsigned char>;
using sim::TapeObject;

constexpr unsigned kFilemark = 0x80, kEom = 0x40, kIli = 0x20;

// Records of 40 and 10 bytes, a filemark, a record of 20 bytes; end of data after them.
sim::TapeCartridge smallTape() {
    // Objects are numbered from 0 and a filemark counts as one: records at 0 and 1, the mark at 2,
    // the last record at 3, end of data at 4. The positions expected in the tests below are these
    // numbers.
    sim::TapeCartridge cartridge;
    cartridge.partitions[0].objects = {TapeObject::block(Bytes(40, 0xAA)),
                                       TapeObject::block(Bytes(10, 0xBB)), TapeObject::mark(),
                                       TapeObject::block(Bytes(20, 0xCC))};
    return cartridge;
}

// One row of the table: `prepare` brings the drive into a state, `command` builds the command
// whose outcome the remaining fields describe. The factory puts off building the command until its
// row runs, as the table itself is built once for the whole program.
struct SenseCase {
    const char* name;
    std::function<void(TapeDriveTest&)> prepare;
    std::function<std::unique_ptr<GenericScsiCommand>()> command;
    const char* sense;                        // key/ASC/ASCQ
    unsigned flags;                           // filemark, EOM, ILI bits of sense byte 2
    // What was asked for minus what was found: bytes for a variable-length read, blocks for a
    // fixed one, records or filemarks for a space. It is negative for a block longer than the
    // request: 16 asked, 40 on the tape, -24. An empty value means the sense data must mark the
    // field as not valid, which differs from a valid 0.
    std::optional<std::int32_t> information;  // residue, when the sense data carry one
    std::uint32_t transferred;
    std::uint64_t positionAfter;
};

template <typename T, typename... Args>
std::function<std::unique_ptr<GenericScsiCommand>()> make(Args... args) {
    // Captures copies, since the arguments are gone by the time the factory is called. Their types
    // are deduced from the row, so a `u` suffix or a cast there decides the type handed to the
    // constructor of T.
    return [=] { return std::make_unique<T>(args...); };
}

void loadedSmallTape(TapeDriveTest& t) {
    t.insertLoaded(smallTape());
}

void atSecondRecord(TapeDriveTest& t) {
    loadedSmallTape(t);
    TapeCmdLocate locate(false, 1);
    t.run(locate);
}

void atEndOfData(TapeDriveTest& t) {
    loadedSmallTape(t);
    // Space code 3 goes to end of data, so the tape ends up at 4, behind the last record.
    TapeCmdSpace toEnd(3, 0);
    t.run(toEnd);
}

void writeProtected(TapeDriveTest& t) {
    auto cartridge = smallTape();
    cartridge.writeProtected = true;
    t.insertLoaded(cartridge);
}

// The spacing rows follow from the layout of the small tape. Five records forward from 0 pass two
// records and run over the filemark: 3 left, position 3. Three back from 4 pass one record and
// stop on the near side of the mark: 2 left, position 2. Two filemarks forward find one and then
// end of data at 4, with 1 left. Two filemarks back from 4 find one and then the beginning, again
// with 1 left.
const SenseCase kCases[] = {
    {"read without cartridge",
     [](auto&) {},
     make<TapeCmdRead6>(10u, 0u, false, false),
     "2/3A/00",
     0,
     {},
     0,
     0},
    {"load without cartridge", [](auto&) {}, make<TapeCmdLoad>(false), "2/3A/00", 0, {}, 0, 0},
    {"read of an unloaded cartridge",
     [](auto& t) {
         // Has to be set before the unload. By default an unload also gives the cartridge up, and
         // the read would then report 2/3A/00, no medium, instead of 2/04/02.
         t.drive->setUnloadKeepsCartridge(true);
         loadedSmallTape(t);
         TapeCmdUnLoad unload(false, false);
         t.run(unload);
     },
     make<TapeCmdRead6>(10u, 0u, false, false),
     "2/04/02",
     0,
     {},
     0,
     0},
    {"read into a filemark moves past it",
     [](auto& t) {
         atSecondRecord(t);
         // One record on from 1 leaves the tape right before the filemark at 2. The read then
         // yields no data, keeps its full residue of 64 and ends at 3.
         TapeCmdSpace over(0, 1);
         t.run(over);
     },
     make<TapeCmdRead6>(64u, 0u, false, false), "0/00/01", kFilemark, 64, 0, 3},
    {"read at end of data", atEndOfData, make<TapeCmdRead6>(64u, 0u, true, false), "8/00/05", 0, 64,
     0, 4},
    {"read of a shorter block", loadedSmallTape, make<TapeCmdRead6>(64u, 0u, false, false),
     "0/00/00", kIli, 24, 40, 1},
    {"read of a longer block", loadedSmallTape, make<TapeCmdRead6>(16u, 0u, false, false),
     "0/00/00", kIli, -24, 16, 1},
    {"fixed read in variable mode",
     loadedSmallTape,
     make<TapeCmdRead6>(1u, 512u, false, true),
     "5/24/00",
     0,
     {},
     0,
     0},
    {"fixed read of a block of the wrong length",
     [](auto& t) {
         loadedSmallTape(t);
         // A block length other than 0 is what lets the fixed read through, unlike in the row
         // above. Three blocks of 40 are asked for: the first fits, the second holds 10 bytes, so
         // 40 + 10 = 50 bytes arrive, the tape stands at 2 and the residue is 3 - 1 = 2 blocks.
         t.drive->setBlockLength(40);
     },
     make<TapeCmdRead6>(3u, 120u, false, true), "0/00/00", kIli, 2, 50, 2},
    {"space back past the beginning", atSecondRecord,
     make<TapeCmdSpace>(static_cast<unsigned char>(0), -3), "0/00/04", kEom, 2, 0, 0},
    {"space forward into a filemark", loadedSmallTape,
     make<TapeCmdSpace>(static_cast<unsigned char>(0), 5), "0/00/01", kFilemark, 3, 0, 3},
    {"space back into a filemark stops before it", atEndOfData,
     make<TapeCmdSpace>(static_cast<unsigned char>(0), -3), "0/00/01", kFilemark, 2, 0, 2},
    {"space filemarks past end of data", loadedSmallTape,
     make<TapeCmdSpace>(static_cast<unsigned char>(1), 2), "8/00/05", 0, 1, 0, 4},
    {"space filemarks back past the beginning", atEndOfData,
     make<TapeCmdSpace>(static_cast<unsigned char>(1), -2), "0/00/04", kEom, 1, 0, 0},
    {"space with setmarks",
     loadedSmallTape,
     make<TapeCmdSpace>(static_cast<unsigned char>(4), 1),
     "5/24/00",
     0,
     {},
     0,
     0},
    {"locate beyond end of data stops there",
     loadedSmallTape,
     make<TapeCmdLocate>(false, 9u),
     "8/00/05",
     0,
     {},
     0,
     4},
    {"write on a protected cartridge",
     writeProtected,
     make<TapeCmdWrite6>(10u, 0u, false),
     "7/27/00",
     0,
     {},
     0,
     0},
    {"filemarks on a protected cartridge",
     writeProtected,
     make<TapeCmdWriteFileMarks>(false, 1u),
     "7/27/00",
     0,
     {},
     0,
     0},
    {"erase of a protected cartridge",
     writeProtected,
     make<TapeCmdErase>(true, false),
     "7/27/00",
     0,
     {},
     0,
     0},
    {"format of a protected cartridge",
     writeProtected,
     make<TapeCmdFormat>(static_cast<unsigned char>(0), false),
     "7/27/00",
     0,
     {},
     0,
     0},
    {"unload while removal is prevented",
     [](auto& t) {
         loadedSmallTape(t);
         TapeCmdPreventAllowMediumRemoval prevent(true);
         t.run(prevent);
     },
     make<TapeCmdUnLoad>(false, false),
     "5/53/02",
     0,
     {},
     0,
     0},
};

// The framework runs SetUp and TearDown once around the whole body, and the loop runs them again
// for each row, so both must bear being called twice in a row. The checks are EXPECTs: an ASSERT
// here would leave the test and skip the remaining rows.
TEST_F(TapeDriveSense, ConditionsAHostActsOn) {
    for (const SenseCase& c : kCases) {
        SCOPED_TRACE(c.name);
        // The machine is one shared instance, so faults, records and settings of the row before
        // have to go before SetUp builds a new drive.
        sim::Machine::instance().reset();
        SetUp();
        c.prepare(*this);
        auto cmd = c.command();
        // Conditions with sense key 0, such as a filemark or a wrong block length, also come back
        // as RC_CMD_ERROR, even when data were read. The caller has to look at the sense data to
        // tell them from real failures.
        EXPECT_EQ(run(*cmd), RC_CMD_ERROR);
        EXPECT_EQ(cmd->getTargetStatus(), sim::kStatusCheckCondition);
        EXPECT_EQ(senseText(*cmd), c.sense);
        EXPECT_EQ(senseFlags(*cmd), c.flags);
        EXPECT_EQ(informationValid(*cmd), c.information.has_value());
        if (c.information) {
            EXPECT_EQ(information(*cmd), *c.information);
        }
        EXPECT_EQ(target.GetTransferredDataLength(), c.transferred);
        EXPECT_EQ(drive->position(), c.positionAfter);
        TearDown();
    }
}

// The same read without SILI is in the table above and ends with the ILI flag and a residue of 24.
// With SILI the status is good, and the transferred length is what tells the host that the block
// had 40 bytes.
TEST_F(TapeDriveSense, ShorterBlockWithSiliIsGood) {
    insertLoaded(smallTape());
    TapeCmdRead6 read(64, 0, true, false);
    EXPECT_EQ(run(read), RC_CMD_OK);
    EXPECT_EQ(target.GetTransferredDataLength(), 40u);
    EXPECT_EQ(Bytes(read.getIoData(), read.getIoData() + 40), Bytes(40, 0xAA));
    // The buffer has 64 bytes, so this index is valid; the byte behind the record is still zero.
    EXPECT_EQ(read.getIoData()[40], 0);
}

// The warning zone starts at 10000 - 4000 = 6000 bytes. Blocks of 3000 end at 3000, 6000 and 9000,
// so the third is the first to end inside it; a fourth would need 12000 bytes and does not fit.
TEST_F(TapeDriveSense, EarlyWarningThenVolumeOverflow) {
    sim::TapeCartridge cartridge;
    cartridge.partitions[0].capacity = 10000;
    cartridge.earlyWarningSize = 4000;
    insertLoaded(cartridge);
    // Returns the command itself, because its sense data are examined after the write.
    auto writeBlock = [&] {
        auto cmd = std::make_unique<TapeCmdWrite6>(3000, 0, false);
        run(*cmd);
        return cmd;
    };
    EXPECT_EQ(writeBlock()->getExecutionStatus(), RC_CMD_OK);
    EXPECT_EQ(writeBlock()->getExecutionStatus(),
              RC_CMD_OK);  // 6000 bytes: at the warning, not past it

    auto warned = writeBlock();  // written, with the warning
    EXPECT_EQ(senseText(*warned), "0/00/02");
    EXPECT_EQ(senseFlags(*warned), kEom);
    EXPECT_TRUE(informationValid(*warned));
    // A residue of 0 tells the host that the whole block is on the tape although the command came
    // back as an error; it must not be written again. The overflow below has a residue of 3000,
    // the whole block.
    EXPECT_EQ(information(*warned), 0);
    EXPECT_EQ(drive->cartridge()->partitions[0].objects.size(), 3u);
    TapeCmdReadPosition position;
    EXPECT_EQ(run(position), RC_CMD_OK);
    EXPECT_TRUE(position.posEOP());

    auto overflow = writeBlock();  // no room: nothing written
    EXPECT_EQ(senseText(*overflow), "D/00/02");
    EXPECT_EQ(senseFlags(*overflow), kEom);
    EXPECT_EQ(information(*overflow), 3000);
    EXPECT_EQ(drive->cartridge()->partitions[0].objects.size(), 3u);

    TapeCmdWriteFileMarks mark(false, 1);  // filemarks still fit, with the warning
    EXPECT_EQ(run(mark), RC_CMD_ERROR);
    EXPECT_EQ(senseText(mark), "0/00/02");
    EXPECT_EQ(drive->cartridge()->partitions[0].objects.size(), 4u);
}

TEST_F(TapeDriveSense, WritingInTheMiddleEndsTheDataThere) {
    insertLoaded(smallTape());
    TapeCmdLocate locate(false, 1);
    ASSERT_EQ(run(locate), RC_CMD_OK);
    TapeCmdWriteFileMarks mark(false, 1);
    ASSERT_EQ(run(mark), RC_CMD_OK);
    TapeCmdRead6 read(64, 0, false, false);
    EXPECT_EQ(run(read), RC_CMD_ERROR);
    EXPECT_EQ(senseText(read), "8/00/05");
    // The record at 0 and the new filemark are left; the three objects that stood from 1 onwards
    // are gone, so the read at 2 met end of data.
    EXPECT_EQ(drive->cartridge()->partitions[0].objects.size(), 2u);
}

TEST_F(TapeDriveSense, RemovalAllowedAgainUnloads) {
    insertLoaded(smallTape());
    TapeCmdPreventAllowMediumRemoval prevent(true);
    ASSERT_EQ(run(prevent), RC_CMD_OK);
    TapeCmdUnLoad unload(false, false);
    EXPECT_EQ(run(unload), RC_CMD_ERROR);
    EXPECT_TRUE(drive->isLoaded());
    // The same command object is sent again with the flag turned, and the refused unload is
    // repeated unchanged, so the prevention alone accounts for the different result.
    prevent.setPreventFlag(false);
    ASSERT_EQ(run(prevent), RC_CMD_OK);
    EXPECT_EQ(run(unload), RC_CMD_OK);
    EXPECT_FALSE(drive->hasCartridge());
}

TEST_F(TapeDriveSense, ReservationConflictLeavesInquiryAnswering) {
    insertLoaded(smallTape());
    drive->setReservedByOtherInitiator(true);
    TapeCmdRewind rewind(false);
    EXPECT_EQ(run(rewind), RC_CMD_ERROR);
    EXPECT_EQ(rewind.getTargetStatus(), 0x18);
    // A hand-built INQUIRY for 36 bytes. The allocation length in CDB byte 4 and the data buffer
    // are set apart from each other and have to agree.
    GenericScsiCommand inquiry(CDB_LENGTH_6);
    inquiry.setCmdCode(0x12);
    inquiry.getCdb()[4] = 36;
    inquiry.setIoDataLength(36);
    inquiry.setDataDirection(DATA_DIRECTION_IN);
    EXPECT_EQ(run(inquiry), RC_CMD_OK);
    drive->setReservedByOtherInitiator(false);
    EXPECT_EQ(run(rewind), RC_CMD_OK);
}

TEST_F(TapeDriveSense, FaultsOnDemand) {
    insertLoaded(smallTape());
    // The fault names the opcode it waits for, here REWIND, and its last field is how often it
    // strikes. With 1 it is used up by the next rewind, so each step below meets just the fault
    // added before it.
    drive->addFault({0x01, sim::kStatusBusy, {}, 0, std::nullopt, 1});
    TapeCmdRewind rewind(false);
    EXPECT_EQ(run(rewind), RC_CMD_DEVICE_BUSY);

    drive->addFault({0x01, std::nullopt, {}, 600, std::nullopt, 1});  // slower than its 560 s
    EXPECT_EQ(run(rewind), RC_CMD_ERROR);
    EXPECT_TRUE(rewind.getTimeoutOccured());

    // CHECK CONDITION with an empty sense: the command fails, and the sense data must not be taken
    // as valid.
    drive->addFault({0x01, sim::kStatusCheckCondition, {}, 0, std::nullopt, 1});
    EXPECT_EQ(run(rewind), RC_CMD_ERROR);
    EXPECT_FALSE(rewind.isSenseDataValid());

    GenericScsiCommand unknown(CDB_LENGTH_10);
    unknown.setCmdCode(0x2F);
    EXPECT_EQ(run(unknown), RC_CMD_ERROR);
    EXPECT_EQ(senseText(unknown), "5/20/00");
}

}  // namespace

namespace {

TEST_F(TapeDriveSense, LibraryUnloadsPastTheHostsUnitAttentionButNotPastPrevention) {
    drive->insertCartridge(smallTape());  // the host has not been told of it yet
    EXPECT_TRUE(drive->unloadCartridge());
    ASSERT_TRUE(drive->removeCartridge().has_value());
    EXPECT_FALSE(drive->unloadCartridge());  // nothing left to unload

    // A new cartridge is needed, as the first one was removed above. This time the host has
    // prevented removal, and both the unload and the removal are refused.
    insertLoaded(smallTape());
    TapeCmdPreventAllowMediumRemoval prevent(true);
    ASSERT_EQ(run(prevent), RC_CMD_OK);
    EXPECT_FALSE(drive->unloadCartridge());
    EXPECT_FALSE(drive->removeCartridge().has_value());
    EXPECT_TRUE(drive->isLoaded());
}

}  // namespace
