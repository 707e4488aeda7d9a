// Parameter query and change by MODE SENSE / MODE SELECT against the simulated drive.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "CaptureStdout.h"
#include "TapeDriveFixture.h"
#include "core/Logger.h"
#include "tape/ModePageSteps.h"
#include "tape/TapeMetaCmdQueryParam.h"
#include "tape/TapeMetaCmdSetParam.h"
#include "tape/TapeParameterPages.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

// The drive's pages and the machine's record of commands are the two sides the tests compare: what
// a setting became, and which commands made it so.
class TapeParameters : public zektest::TapeDriveTest {
  public:
    // The CDBs the drive received with this opcode.
    static std::vector<Bytes> sentCdbs(std::uint8_t opcode) {
        std::vector<Bytes> cdbs;
        for (const auto& record : sim::Machine::instance().passThroughs())
            if (!record.cdb.empty() && record.cdb[0] == opcode) cdbs.push_back(record.cdb);
        return cdbs;
    }
    // The data sent with each MODE SELECT(6), oldest first: a header of 4 bytes, a block
    // descriptor of 8 if there is one, then the page. The page thus starts at byte 4 or at byte
    // 12.
    static std::vector<Bytes> sentSelects() {
        std::vector<Bytes> lists;
        for (const auto& record : sim::Machine::instance().passThroughs())
            if (!record.cdb.empty() && record.cdb[0] == 0x15) lists.push_back(record.dataOut);
        return lists;
    }
    // Answers each command of this opcode with 5/24/00, invalid field in CDB. The count of -1
    // keeps the fault in force until clearFaults(), whereas a count of 1 is used up by one
    // command.
    void rejectEvery(std::uint8_t opcode) {
        drive->addFault(
            {opcode, sim::kStatusCheckCondition, sim::fixedSense(5, 0x24, 0), 0, {}, -1});
    }
    // The page must exist on the drive, since the result of the lookup is used unchecked.
    const Bytes& page(std::uint8_t code, std::uint8_t subpage = 0) {
        return drive->modePage(code, subpage)->current;
    }
    // Changes the drive's page in place, as a starting state, without a MODE SELECT that would
    // show up in the records.
    Bytes& mutablePage(std::uint8_t code, std::uint8_t subpage = 0) {
        return const_cast<Bytes&>(page(code, subpage));
    }
};

// A plain copy of a list entry, so that whole lists can be compared and a mismatch printed through
// the two operators below.
struct Entry {
    std::string name;
    ParamType type;
    std::string text;
};

std::vector<Entry> entries(ParameterVector& list) {
    std::vector<Entry> out;
    for (unsigned i = 0; i < list.getParameterCount(); ++i) {
        ParameterValue* entry = list.getEntry(i);
        EXPECT_TRUE(entry->isChangeable());
        // The format is OUTPUT_YES_NO for numbers too: a block size carries it although its text
        // is "512".
        EXPECT_EQ(entry->getParameterOutputFormat(), OUTPUT_YES_NO);
        out.push_back(
            {entry->getParameterName(), entry->getParameterType(), entry->getDecodedValue()});
    }
    return out;
}

bool operator==(const Entry& a, const Entry& b) {
    return a.name == b.name && a.type == b.type && a.text == b.text;
}
std::ostream& operator<<(std::ostream& out, const Entry& e) {
    return out << e.name << "/" << e.type << "/" << e.text;
}

TEST_F(TapeParameters, ArchiveModeDumpShowsWhatTheDriveReturned) {
    // The same MODE SENSE the query will send, run first to learn how many bytes this drive
    // returns for the page.
    zek::ModePageSense page(zek::parameterPage(PARAM_ARCHIVE_MODE_UNTHREAD)->address, 0);
    ASSERT_EQ(target.scsiExecCDB(page), RC_CMD_OK);
    const std::uint32_t returned = target.GetTransferredDataLength();
    // The allocation length is 255. A shorter answer is needed, or the dump's byte count could not
    // be told from the size of the buffer.
    ASSERT_LT(returned, 255u);
    TapeMetaCmdQueryParam query(&target, PARAM_ARCHIVE_MODE_UNTHREAD, 48);
    auto lines = zektest::debugLogOf([&] { ASSERT_EQ(query.queryParameter(), RC_CMD_OK); });
    EXPECT_NE(std::find(lines.begin(), lines.end(),
                        "VEVE0000B Getparms generic AMU ModeSense Data (" +
                            std::to_string(returned) + " bytes):"),
              lines.end());
}

TEST_F(TapeParameters, QueryOfAllReadsSevenEntriesInOrderAndResetsTheStatus) {
    drive->setBlockLength(512);
    mutablePage(0x30, 0x43)[4] = 0x02;
    TapeMetaCmdQueryParam query(&target, PARAM_ALL, 48);
    ASSERT_EQ(query.queryParameter(), RC_CMD_OK);
    std::vector<Entry> expected = {
        {"Compression", PARAM_COMPRESSION, "Yes"},
        {"Block Size", PARAM_BLOCK_SIZE, "512"},
        {"Buffered Mode", PARAM_BUFFERED_MODE, "Yes"},
        {"Data Safe Mode", PARAM_DATA_SAFE_MODE, "No"},
        {"Skip Sync", PARAM_SKIP_SYNC, "No"},
        {"Sleep Mode Timer", PARAM_SLEEP_MODE_TIMER, "600"},
        {"Archive Mode Unthread", PARAM_ARCHIVE_MODE_UNTHREAD, "Yes"},
    };
    EXPECT_EQ(entries(query.getAllParameters()), expected);
    EXPECT_EQ(query.getExecutionStatus(), RC_CMD_OK);
    // FFh is the value of a command that has not been sent. The single MODE SENSE commands leave
    // no status behind in the query when all of them succeed.
    EXPECT_EQ(query.getHostStatus(), 0xFF);
    EXPECT_EQ(query.getTargetStatus(), 0xFF);
    EXPECT_EQ(query.getSenseDataLength(), 48u);

    // Every MODE SENSE has 255 bytes and the query's sense length; only block size keeps the
    // block descriptor. Compression also reads page 10h for the log.
    std::vector<Bytes> expectedCdbs = {
        {0x1A, 0x08, 0x0F, 0x00, 0xFF, 0}, {0x1A, 0x08, 0x10, 0x00, 0xFF, 0},
        {0x1A, 0x00, 0x0F, 0x00, 0xFF, 0}, {0x1A, 0x08, 0x0F, 0x00, 0xFF, 0},
        {0x1A, 0x08, 0x10, 0x01, 0xFF, 0}, {0x1A, 0x08, 0x30, 0x40, 0xFF, 0},
        {0x1A, 0x08, 0x1A, 0x00, 0xFF, 0}, {0x1A, 0x08, 0x30, 0x43, 0xFF, 0},
    };
    // CDB byte 1 is 08h where the block descriptor is disabled; bytes 2 and 3 are page code and
    // subpage, byte 4 the allocation length.
    EXPECT_EQ(sentCdbs(0x1A), expectedCdbs);
    std::vector<std::uint8_t> senseLengths;
    for (const auto& record : sim::Machine::instance().passThroughs())
        senseLengths.push_back(record.senseInfoLength);
    // The 32 belongs to the second command, the extra read of page 10h for the log, which does not
    // take the query's sense length of 48.
    EXPECT_EQ(senseLengths, (std::vector<std::uint8_t>{48, 32, 48, 48, 48, 48, 48, 48}));

    // A second query starts with an empty list.
    query.setType(PARAM_SKIP_SYNC);
    ASSERT_EQ(query.queryParameter(), RC_CMD_OK);
    EXPECT_EQ(query.getAllParameters().getParameterCount(), 1u);
}

TEST_F(TapeParameters, QueryOfAllOnADriveRefusingModeSenseKeepsTheLastCopiedStatus) {
    rejectEvery(0x1A);
    TapeMetaCmdQueryParam query(&target, PARAM_ALL, 32);
    // Refused pages are skipped: the result is RC_CMD_OK and the list stays empty. The status is
    // not reset in this case, so the copied command is where the refusal can be seen.
    EXPECT_EQ(query.queryParameter(), RC_CMD_OK);
    EXPECT_EQ(query.getAllParameters().getParameterCount(), 0u);
    // Data safe mode is the last one copied in; the later ones are not.
    EXPECT_EQ(query.getExecutionStatus(), RC_CMD_ERROR);
    EXPECT_EQ(query.getTargetStatus(), sim::kStatusCheckCondition);
    EXPECT_EQ(query.getCdb()[2], 0x10);
    EXPECT_EQ(query.getCdb()[3], 0x01);
    EXPECT_EQ(senseText(query), "5/24/00");
}

struct SingleQueryCase {
    ParamType type;
    win::ULONG value;
    const char* text;
    std::uint8_t copiedPage;  // CDB byte 2 of the command copied into the query; 0: none
};

TEST_F(TapeParameters, SingleQueriesReadTheirValueAndCopyTheirCommandAsSet) {
    // 10000h needs the third byte of the block length, so reading just the lower two would give 0.
    drive->setBlockLength(0x10000);
    // Data safe mode is the high nibble of this byte. Any bit in it counts as on, so 20h reads as
    // 1 and not as 2.
    mutablePage(0x10, 0x01)[5] = 0x20;
    mutablePage(0x30, 0x40)[4] = 0x01;
    // 1200 tenths of a second, read back as 120 seconds.
    zek::putBe32(&mutablePage(0x1A)[16], 1200);
    const SingleQueryCase cases[] = {
        {PARAM_COMPRESSION, 1, "Yes", 0x0F},
        {PARAM_BLOCK_SIZE, 0x10000, "65536", 0},
        {PARAM_BUFFERED_MODE, 1, "Yes", 0x0F},
        {PARAM_DATA_SAFE_MODE, 1, "Yes", 0x10},
        {PARAM_SKIP_SYNC, 1, "Yes", 0},
        {PARAM_SLEEP_MODE_TIMER, 120, "120", 0},
        {PARAM_ARCHIVE_MODE_UNTHREAD, 0, "No", 0},
    };
    for (const SingleQueryCase& c : cases) {
        TapeMetaCmdQueryParam query(&target, c.type, 32);
        ASSERT_EQ(query.queryParameter(), RC_CMD_OK) << c.type;
        EXPECT_EQ(query.getValue(), c.value) << c.type;
        ASSERT_EQ(query.getAllParameters().getParameterCount(), 1u) << c.type;
        EXPECT_EQ(query.getAllParameters().getEntry(0)->getDecodedValue(), c.text) << c.type;
        // FFh in the first CDB byte means that no command was copied into the query, 1Ah that a
        // MODE SENSE was.
        EXPECT_EQ(query.getCdb()[0], c.copiedPage == 0 ? 0xFF : 0x1A) << c.type;
        if (c.copiedPage != 0) {
            EXPECT_EQ(query.getCdb()[2], c.copiedPage) << c.type;
        }
    }
}

TEST_F(TapeParameters, QueryRecognisesPagesByTheirHeadOnly) {
    // A power condition page of length 30 is too short for the generic query.
    Bytes shortPower(2 + 0x1E, 0);
    shortPower[0] = 0x1A;
    shortPower[1] = 0x1E;
    drive->setModePage(shortPower);
    TapeMetaCmdQueryParam sleep(&target, PARAM_SLEEP_MODE_TIMER, 32);
    EXPECT_EQ(sleep.queryParameter(), RC_CMD_OK);
    EXPECT_EQ(sleep.getAllParameters().getParameterCount(), 0u);

    // With idle C off the timer reads 0 whatever the page holds.
    drive->setModePage([] {
        // 26h is 38, just above the generic limit of 37, so the page is recognised. Bytes 16 to 19
        // hold 100, which would read as 10 seconds, but byte 3 is 0 and the entry is listed with
        // the value 0.
        Bytes power(2 + 0x26, 0);
        power[0] = 0x1A;
        power[1] = 0x26;
        power[19] = 0x64;
        return power;
    }());
    ASSERT_EQ(sleep.queryParameter(), RC_CMD_OK);
    ASSERT_EQ(sleep.getAllParameters().getParameterCount(), 1u);
    EXPECT_EQ(sleep.getValue(), 0u);

    // Types no page holds read nothing.
    for (ParamType type : {PARAM_IMMEDIATE_MODE, PARAM_SILI_MODE, PARAM_NOT_SET}) {
        // Clears the records of the earlier queries, so that the check below speaks for this type
        // alone.
        sim::Machine::instance().clearRecords();
        TapeMetaCmdQueryParam query(&target, type, 32);
        EXPECT_EQ(query.queryParameter(), RC_CMD_OK);
        EXPECT_EQ(query.getAllParameters().getParameterCount(), 0u);
        EXPECT_TRUE(sim::Machine::instance().passThroughs().empty());
    }
}

TEST_F(TapeParameters, SingleGettersReportTheValueAndLogTheOutcome) {
    drive->setBlockLength(2048);
    TapeMetaCmdQueryParam query(&target, 32);
    win::ULONG blockLength = 0;
    bool writeCache = false;
    bool compression = false;
    logger->setLogLevel(LOG_LEVEL_DEBUG);
    zektest::CaptureStdout out;
    EXPECT_EQ(query.getBlockLength(blockLength), RC_CMD_OK);
    EXPECT_EQ(query.getWriteCache(&writeCache), RC_CMD_OK);
    EXPECT_EQ(query.getCompression(&compression), RC_CMD_OK);
    logger->setLogLevel(LOG_LEVEL_OFF);
    EXPECT_EQ(blockLength, 2048u);
    EXPECT_TRUE(writeCache);
    EXPECT_TRUE(compression);
    std::vector<std::string> lines = zektest::withoutTimes(out.lines());
    // Looks for the whole line with its time stripped; other debug lines may stand around it.
    auto has = [&](const std::string& line) {
        return std::find(lines.begin(), lines.end(), line) != lines.end();
    };
    EXPECT_TRUE(has("SCSI0000D getBlockLength(), Block length 2048"));
    EXPECT_TRUE(
        has("SCSI0000D TapeMetaCommands::getBlockLength(), succeeded! blockLength is:2048"));
    EXPECT_TRUE(has("SCSI0000D getWriteCache: WriteCache is: 1"));
    EXPECT_TRUE(has("SCSI0000D TapeMetaCommands::getWriteCache() succeeded! WriteCache is: 1"));
    EXPECT_TRUE(has("SCSI0000D getCompression, compression on? 1 "));
    EXPECT_TRUE(has("SCSI0000D TapeMetaCommands::getCompression(), succeeded! Compression is: 1"));
}

TEST_F(TapeParameters, FailedBlockLengthQueryStillReportsSuccessWithTheOldValue) {
    rejectEvery(0x1A);
    TapeMetaCmdQueryParam query(&target, 32);
    win::ULONG blockLength = 77;
    logger->setLogLevel(LOG_LEVEL_DEBUG);
    zektest::CaptureStdout out;
    EXPECT_EQ(query.getBlockLength(blockLength), RC_CMD_OK);
    logger->setLogLevel(LOG_LEVEL_OFF);
    // The 77 passed in is overwritten with 0, and the result is RC_CMD_OK. A drive in variable
    // mode also gives 0, so a caller has to look at the execution status to know that the read
    // failed.
    EXPECT_EQ(blockLength, 0u);
    EXPECT_EQ(query.getExecutionStatus(), RC_CMD_ERROR);  // the failed MODE SENSE is copied in
    std::vector<std::string> lines = zektest::withoutTimes(out.lines());
    EXPECT_NE(std::find(lines.begin(), lines.end(),
                        "SCSI0000E getBlockLength(), ModeSense page 0Fh failed, (05h-24h-00h)"),
              lines.end());
}

TEST_F(TapeParameters, OperationsWithoutADeviceObjectSendNothing) {
    TapeMetaCmdQueryParam query(nullptr, PARAM_ALL, 32);
    // Without a target there is nothing to send to: the operation ends before any command is built
    // for the drive.
    EXPECT_EQ(query.queryParameter(), RC_CMD_NO_DEVICE_ADDRESS);
    TapeMetaCmdSetParam set(nullptr, PARAM_COMPRESSION, 1u, 32);
    EXPECT_EQ(set.setParameter(), RC_CMD_NO_DEVICE_ADDRESS);
    EXPECT_TRUE(sim::Machine::instance().passThroughs().empty());
}

// After the change, the byte at `offset` of the page, cut down by `mask`, must equal `expected`.
// `selectByte1` is the second CDB byte of the first MODE SELECT: 10h is the page format bit, 01h
// the save pages bit.
struct SetCase {
    const char* what;
    ParamType type;
    win::ULONG value;
    std::uint8_t pageCode, subpage;
    std::size_t offset;  // in the page
    std::uint8_t mask;
    std::uint8_t expected;
    std::uint8_t selectByte1;
};

TEST_F(TapeParameters, ChangesWriteTheSettingBackIntoItsPage) {
    // The values follow from the bytes set below. Data safe mode starts at E3h: on writes 1 into
    // the high nibble and keeps the low one, 13h; off gives 03h. Skip sync is bit 0 of A1h and
    // unthread bit 1 of A2h, so off leaves A0h in both. For the switches tried with it, a value of
    // 2 means off, as 1 alone means on.
    const SetCase cases[] = {
        {"compression off", PARAM_COMPRESSION, 0, 0x0F, 0, 2, 0x80, 0x00, 0x10},
        {"compression on", PARAM_COMPRESSION, 1, 0x0F, 0, 2, 0x80, 0x80, 0x10},
        {"compression by 2 is off", PARAM_COMPRESSION, 2, 0x0F, 0, 2, 0x80, 0x00, 0x10},
        {"data safe mode on", PARAM_DATA_SAFE_MODE, 1, 0x10, 0x01, 5, 0xFF, 0x13, 0x01},
        {"data safe mode off", PARAM_DATA_SAFE_MODE, 0, 0x10, 0x01, 5, 0xFF, 0x03, 0x01},
        {"skip sync on", PARAM_SKIP_SYNC, 1, 0x30, 0x40, 4, 0xFF, 0xA1, 0x01},
        {"skip sync by 2 is off", PARAM_SKIP_SYNC, 2, 0x30, 0x40, 4, 0xFF, 0xA0, 0x01},
        {"archive mode unthread on", PARAM_ARCHIVE_MODE_UNTHREAD, 1, 0x30, 0x43, 4, 0xFF, 0xA2,
         0x01},
        {"archive mode unthread off", PARAM_ARCHIVE_MODE_UNTHREAD, 0, 0x30, 0x43, 4, 0xFF, 0xA0,
         0x01},
    };
    for (const SetCase& c : cases) {
        // Bits beside the setting are kept.
        mutablePage(0x10, 0x01)[5] = 0xE3;
        mutablePage(0x30, 0x40)[4] = 0xA1;
        mutablePage(0x30, 0x43)[4] = 0xA2;
        sim::Machine::instance().clearRecords();
        TapeMetaCmdSetParam set(&target, c.type, c.value, 24);
        ASSERT_EQ(set.setParameter(), RC_CMD_OK) << c.what << " " << senseText(set);
        EXPECT_EQ(page(c.pageCode, c.subpage)[c.offset] & c.mask, c.expected) << c.what;
        // Switching compression on can send a second MODE SELECT, for page 10h. The one for page
        // 0Fh goes first, so the front element is the command the row describes.
        std::vector<Bytes> selects = sentCdbs(0x15);
        ASSERT_FALSE(selects.empty()) << c.what;
        EXPECT_EQ(selects.front()[1], c.selectByte1) << c.what;
        for (const auto& record : sim::Machine::instance().passThroughs())
            if (record.cdb[0] == 0x15) {
                EXPECT_EQ(record.senseInfoLength, 24) << c.what;
            }
        EXPECT_EQ(set.getCdb()[0], 0x15) << c.what;  // the MODE SELECT is the last copied
    }
}

TEST_F(TapeParameters, SleepTimerIsWrittenInTenthsOfSecondsWithIdleCBySetting) {
    TapeMetaCmdSetParam set(&target, PARAM_SLEEP_MODE_TIMER, 60u, 32);
    ASSERT_EQ(set.setParameter(), RC_CMD_OK) << senseText(set);
    // 60 seconds are 600 tenths, 0258h, stored with the high byte first.
    EXPECT_EQ((Bytes{page(0x1A).begin() + 16, page(0x1A).begin() + 20}),
              (Bytes{0x00, 0x00, 0x02, 0x58}));
    EXPECT_EQ(page(0x1A)[3], 0x08);
    // The value was multiplied in place: a second change writes ten times more.
    ASSERT_EQ(set.setParameter(), RC_CMD_OK);
    EXPECT_EQ(zek::getBe32(&page(0x1A)[16]), 6000u);

    // A value of 0 switches the timer off altogether: the time becomes 0 and the idle C bit in
    // byte 3 is cleared.
    set.setValue(0);
    ASSERT_EQ(set.setParameter(), RC_CMD_OK);
    EXPECT_EQ(zek::getBe32(&page(0x1A)[16]), 0u);
    EXPECT_EQ(page(0x1A)[3], 0x00);
    Bytes list = sentSelects().back();
    // 26h bytes of page data, 2 for the page head and 4 for the header make 44. There is no block
    // descriptor, so the page code is at byte 4.
    ASSERT_EQ(list.size(), 0x26u + 6);
    // The mode data length is filled in by the drive for MODE SENSE; in a MODE SELECT the byte has
    // to be 0.
    EXPECT_EQ(list[0], 0x00);
    EXPECT_EQ(list[4], 0x1A);
}

TEST_F(TapeParameters, CompressionOnSelectsTheDefaultAlgorithmOnlyWhenNeeded) {
    TapeMetaCmdSetParam set(&target, PARAM_COMPRESSION, 1u, 32);
    ASSERT_EQ(set.setParameter(), RC_CMD_OK);
    // One MODE SELECT turns compression on in page 0Fh, the other sets the algorithm in byte 14 of
    // page 10h to 1. The repeat below finds that byte already set and sends just the first.
    ASSERT_EQ(sentCdbs(0x15).size(), 2u);
    EXPECT_EQ(page(0x10)[14], 0x01);
    EXPECT_EQ(set.getCdb()[0], 0x15);

    sim::Machine::instance().clearRecords();
    ASSERT_EQ(set.setParameter(), RC_CMD_OK);
    EXPECT_EQ(sentCdbs(0x15).size(), 1u);

    // Switching off never touches page 10h.
    sim::Machine::instance().clearRecords();
    // Puts the algorithm back to 0, so that an unwanted write to page 10h would be seen.
    mutablePage(0x10)[14] = 0x00;
    set.setValue(0);
    ASSERT_EQ(set.setParameter(), RC_CMD_OK);
    EXPECT_EQ(sentCdbs(0x15).size(), 1u);
    EXPECT_EQ(page(0x10)[14], 0x00);
}

TEST_F(TapeParameters, WriteCacheSetsTheBufferedModeOfTheHeader) {
    TapeMetaCmdSetParam set(&target, 32);
    EXPECT_EQ(set.setWriteCache(false), RC_CMD_OK);
    EXPECT_EQ(drive->bufferedMode(), 0);
    // The buffered mode travels in byte 2 of the header, not in the page: 0 is off, and mode 1
    // stands in bits 4 to 6.
    EXPECT_EQ(sentSelects().back()[2], 0x00);
    EXPECT_EQ(set.setWriteCache(true), RC_CMD_OK);
    EXPECT_EQ(drive->bufferedMode(), 1);
    EXPECT_EQ(sentCdbs(0x15).back()[1], 0x10);
}

TEST_F(TapeParameters, BlockLengthChangeSkipsTheSelectWhenTheLengthIsAlreadySet) {
    drive->setBlockLength(512);
    TapeMetaCmdSetParam set(&target, 32);
    win::ULONG previous = 0;
    EXPECT_EQ(set.setBlockLength(512, &previous), RC_CMD_OK);
    EXPECT_EQ(previous, 512u);
    EXPECT_TRUE(sentCdbs(0x15).empty());
    // The current length is read first and found equal, so the MODE SENSE is the last command
    // copied in.
    EXPECT_EQ(set.getCdb()[0], 0x1A);

    // The previous length comes from the MODE SENSE that precedes the write, so it is the drive's
    // old 512 and not the value asked for.
    EXPECT_EQ(set.setBlockLength(0x10000, &previous), RC_CMD_OK);
    EXPECT_EQ(previous, 512u);
    EXPECT_EQ(drive->blockLength(), 0x10000u);
    Bytes list = sentSelects().back();
    ASSERT_EQ(list.size(), 4u + 8 + 16);  // header, block descriptor, page 0Fh
    EXPECT_EQ(list[3], 8);
    EXPECT_EQ(list[12], 0x0F);
    // The pointer for the previous length may be null. A length of 0 puts the drive into variable
    // block mode.
    EXPECT_EQ(set.setBlockLength(0, nullptr), RC_CMD_OK);
    EXPECT_EQ(drive->blockLength(), 0u);
}

TEST_F(TapeParameters, FailuresComeBackThroughTheResultAndTheCopiedCommand) {
    TapeMetaCmdSetParam set(&target, PARAM_SKIP_SYNC, 1u, 32);
    rejectEvery(0x15);
    EXPECT_EQ(set.setParameter(), RC_CMD_ERROR);
    EXPECT_EQ(set.getCdb()[0], 0x15);
    EXPECT_EQ(senseText(set), "5/24/00");

    // The fault on MODE SELECT stays until it is cleared. It is taken away so that the refused
    // MODE SENSE is the one cause of the second failure: the change ends there and writes nothing.
    drive->clearFaults();
    rejectEvery(0x1A);
    sim::Machine::instance().clearRecords();
    EXPECT_EQ(set.setParameter(), RC_CMD_ERROR);
    EXPECT_EQ(set.getCdb()[0], 0x1A);
    EXPECT_TRUE(sentCdbs(0x15).empty());
}

// A change run twice on one command, its MODE SELECT failing first with a long sense and then
// with a short one: the sense copied into the command is the short one, zeros after it.
TEST_F(TapeParameters, ACopiedShortSenseAfterALongOneLeavesNoTail) {
    // 8 bytes up to and including the additional length, plus 52, make 60. The rising pattern
    // leaves no zero byte in the tail, so a remainder behind the short sense would stand out.
    Bytes longSense(60);  // fixed format, 52 additional bytes
    for (std::size_t i = 0; i < longSense.size(); ++i)
        longSense[i] = static_cast<std::uint8_t>(0xA0 + i);
    longSense[0] = 0x70;
    longSense[7] = 52;
    const Bytes shortSense = sim::fixedSense(0x05, 0x26, 0x00);
    // Room for 96 bytes, so both senses fit without being cut and the bytes after them can be
    // checked as well.
    TapeMetaCmdSetParam set(&target, PARAM_SKIP_SYNC, 1u, 96);
    // The cast gives both pointers the same type, which the braced list needs. The long sense has
    // to come first, as the short one is to overwrite it.
    for (const Bytes* sense : {static_cast<const Bytes*>(&longSense), &shortSense}) {
        drive->clearFaults();
        // Strikes once, on the MODE SELECT of this round; the MODE SENSE before it succeeds.
        drive->addFault({0x15, sim::kStatusCheckCondition, *sense, 0, {}, 1});
        EXPECT_EQ(set.setParameter(), RC_CMD_ERROR);
    }
    Bytes expected = shortSense;
    expected.resize(96, 0);
    EXPECT_EQ(Bytes(set.getSenseData(), set.getSenseData() + set.getSenseDataLength()), expected);
    EXPECT_EQ(senseText(set), "5/26/00");
}

TEST_F(TapeParameters, SettingsNoRoadHandlesAreNotSupported) {
    TapeMetaCmdSetParam set(&target, 32);
    logger->setLogLevel(LOG_LEVEL_DEBUG);
    zektest::CaptureStdout out;
    EXPECT_EQ(set.setSILIMode(true), RC_CMD_NOT_SUPPORTED);
    EXPECT_EQ(set.setImmediateMode(3), RC_CMD_NOT_SUPPORTED);
    logger->setLogLevel(LOG_LEVEL_OFF);
    EXPECT_TRUE(sim::Machine::instance().passThroughs().empty());
    // The whole output is compared, so this also shows that no other line was logged.
    EXPECT_EQ(zektest::withoutTimes(out.lines()),
              (std::vector<std::string>{
                  "SCSI0000D TapeMetaCmdSetParam::setParameter() ",
                  "SCSI0000D TapeMetaCommands::setSILIMode(), setting 1 not supported!",
                  "SCSI0000D TapeMetaCmdSetParam::setParameter() ",
                  "SCSI0000D TapeMetaCommands::setImmediateMode(), setting 3 failed",
              }));
}

TEST_F(TapeParameters, PagesTooShortForTheChangeAreNotWritten) {
    // The page has 0Ah + 2 = 12 bytes, while the timer belongs in bytes 16 to 19. The change must
    // fail before it writes: no MODE SELECT is sent and the page stays as it was.
    Bytes shortPower = {0x1A, 0x0A, 0, 0x08, 0, 0, 0, 0, 0, 0, 0, 0};
    drive->setModePage(shortPower);
    TapeMetaCmdSetParam set(&target, PARAM_SLEEP_MODE_TIMER, 60u, 32);
    EXPECT_EQ(set.setParameter(), RC_CMD_ERROR);
    EXPECT_TRUE(sentCdbs(0x15).empty());
    EXPECT_EQ(page(0x1A), shortPower);
}

}  // namespace

// A page length byte of FBh or more makes the 8-bit parameter list length of the write-back
// wrap to fewer bytes than the header and page head the change writes.
TEST_F(TapeParameters, PageLengthsThatWrapTheSelectLengthWriteNothingPastTheList) {
    // The head claims FBh = 251 bytes where 6 follow. A list for such a page would be 251 + 2 + 4
    // = 257 bytes long, and 8 bits keep 1 of that.
    drive->setModePage({0x0F, 0xFB, 0x40, 0x80, 0, 0, 0, 0});
    TapeMetaCmdSetParam set(&target, 32);
    EXPECT_EQ(set.setWriteCache(true), RC_CMD_ERROR);
    EXPECT_TRUE(sentCdbs(0x15).empty());

    // Page 0Fh is sound here; page 10h lies, with the algorithm byte needing a change or not.
    drive->setModePage({0x0F, 0x0E, 0x40, 0x80, 0, 0, 0, 0x01, 0, 0, 0, 0, 0, 0, 0, 0});
    Bytes lyingConfiguration(16, 0);
    lyingConfiguration[0] = 0x10;
    // 252 + 2 + 4 = 258, which leaves 2 in 8 bits. The algorithm in byte 14 is 0, so switching
    // compression on would have to change this page.
    lyingConfiguration[1] = 0xFC;
    drive->setModePage(lyingConfiguration);
    for (unsigned value : {1u, 0u}) {
        sim::Machine::instance().clearRecords();
        set.setType(PARAM_COMPRESSION);
        set.setValue(value);
        // With 1, page 0Fh is written and the change then fails at page 10h; with 0, page 10h is
        // left alone and the change succeeds. Either way one MODE SELECT goes out, the one for
        // page 0Fh.
        EXPECT_EQ(set.setParameter(), value == 1 ? RC_CMD_ERROR : RC_CMD_OK) << value;
        EXPECT_EQ(sentCdbs(0x15).size(), 1u) << value;
    }
}
