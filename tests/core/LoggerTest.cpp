/*
 * Checks which entries a Logger writes at each level and how their lines look: prefix, time,
 * formatted text and hexadecimal dumps. Most tests set the level of the process-wide logger,
 * capture standard output, write entries and compare the lines; the simulated clock makes the time
 * text predictable. Because that logger is shared, a test sets the level it needs before it
 * writes. Clearing the log file is tested on separate Logger objects with temporary files, as
 * entries themselves go to standard output.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iomanip>
#include <iostream>
#include <string>
#include <vector>

#include "CaptureStdout.h"
#include "core/Logger.h"
#include "sim/Machine.h"

namespace {

using Lines = std::vector<std::string>;

// Writes one entry of every kind and returns which were written.
std::string writtenKinds(Logger& log) {
    const char data[1] = {'x'};
    std::string kinds;
    // A std::string selects the overload that takes finished text; a character literal would
    // select the printf one. The calls return whether the entry was written, which is what the
    // letters collect.
    if (log.logError("SCSI", 0, std::string("e"))) kinds += 'E';
    if (log.logWarning("SCSI", 0, std::string("w"))) kinds += 'W';
    if (log.logInfo("SCSI", 0, std::string("i"))) kinds += 'I';
    if (log.logDebug("SCSI", 0, std::string("d"))) kinds += 'D';
    if (log.logBinary("SCSI", 0, "b", data, 1)) kinds += 'B';
    return kinds;
}

TEST(LoggerLevel, EachLevelWritesItsOwnAndTheMoreSevereEntries) {
    struct Case {
        logLevels level;
        const char* kinds;
        std::size_t lines;
    };
    // Dumps are written from the info level on, one step before debug entries. A dump of one byte
    // takes two lines, the header and one row, so the four kinds at info level make 5 lines and
    // the five at debug level make 6.
    const Case cases[] = {
        {LOG_LEVEL_OFF, "", 0},      {LOG_LEVEL_ERROR, "E", 1},     {LOG_LEVEL_WARNING, "EW", 2},
        {LOG_LEVEL_INFO, "EWIB", 5}, {LOG_LEVEL_DEBUG, "EWIDB", 6},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.level);
        zektest::CaptureStdout out;
        logger->setLogLevel(c.level);
        EXPECT_EQ(writtenKinds(*logger), c.kinds);
        EXPECT_EQ(out.lines().size(), c.lines);
    }
}

TEST(LoggerLevel, ProcessLoggerStartsSilentWithItsFileName) {
    // A separate object shows the starting values, which the shared logger may have lost to
    // earlier tests.
    Logger fresh;
    EXPECT_EQ(fresh.getLogLevel(), LOG_LEVEL_OFF);
    EXPECT_EQ(fresh.getFileName(), "logfile.txt");
    EXPECT_EQ(logger, &Logger::getLogger());
    zektest::CaptureStdout out;
    EXPECT_EQ(writtenKinds(fresh), "");
    EXPECT_EQ(out.text(), "");
}

TEST(LoggerLine, PrefixPadsModuleAndIdAndAddsLetterAndTime) {
    struct Case {
        const char* module;
        unsigned short id;
        const char* prefix;
    };
    // Short module names are filled up to four characters with underscores and longer ones stay
    // whole. The number has at least four digits, so 7 becomes 0007 while 12345 and 65535 take
    // five.
    const Case cases[] = {
        {"SCSI", 19, "SCSI0019"},     {"AB", 7, "AB__0007"},    {"VEVEVE", 0, "VEVEVE0000"},
        {"MAIN", 12345, "MAIN12345"}, {"", 65535, "____65535"},
    };
    logger->setLogLevel(LOG_LEVEL_DEBUG);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.prefix);
        zektest::CaptureStdout out;
        logger->logWarning(c.module, c.id, std::string("text"));
        EXPECT_EQ(out.text(), std::string(c.prefix) + "W 'Wed Sep 18 10:11:12 2019' text\n");
    }
}

TEST(LoggerLine, TimeTextFollowsTheMachineClock) {
    logger->setLogLevel(LOG_LEVEL_ERROR);
    // Three days, one hour and 61 seconds move the clock from Wed Sep 18 10:11:12 to Sat Sep 21
    // 11:12:13, so weekday, day, hour, minute and second all change.
    sim::Machine::instance().advance(86400 * 3 + 3600 + 61);
    zektest::CaptureStdout out;
    logger->logError("CFGC", 0, std::string("later"));
    EXPECT_EQ(out.text(), "CFGC0000E 'Sat Sep 21 11:12:13 2019' later\n");
}

TEST(LoggerLine, TextIsWrittenUnchangedEvenWithNewlinesAndPercentSigns) {
    logger->setLogLevel(LOG_LEVEL_INFO);
    zektest::CaptureStdout out;
    // Finished text is not used as a format, so %s and %n come out as they are. The line feed
    // inside starts a line without a prefix.
    logger->logInfo("MAIN", 0, std::string("first %s %n\nsecond"));
    EXPECT_EQ(out.lines(), (Lines{"MAIN0000I 'Wed Sep 18 10:11:12 2019' first %s %n", "second"}));
}

TEST(LoggerLine, PrefixAndCountIgnoreTheStateOfStandardOutput) {
    logger->setLogLevel(LOG_LEVEL_DEBUG);
    zektest::CaptureStdout out;
    // Leaves std::cout in hexadecimal with another fill character. If the logger used these
    // settings, number 19 would appear as 13 and the padding as '#'.
    std::cout << std::hex << std::uppercase << std::setfill('#');
    const char data[2] = {1, 2};
    logger->logDebug("SC", 19, std::string("x"));
    logger->logBinary("SC", 19, "t", data, 2);
    // The settings belong to std::cout itself and would otherwise carry over into later tests.
    std::cout << std::dec << std::nouppercase << std::setfill(' ');
    EXPECT_EQ(zektest::withoutTimes(out.lines()),
              (Lines{"SC__0019D x",
                     "SC__0019B t (2 bytes):", "  000   01 02                        . . "}));
}

TEST(LoggerPrintf, ArgumentsAreFormattedWithTheCRuntimeRules) {
    logger->setLogLevel(LOG_LEVEL_DEBUG);
    zektest::CaptureStdout out;
    // Mixes an unsigned, a double and a long, so reading one argument with the wrong size would
    // spoil those after it.
    logger->logError("SCSI", 19, "cmd %2.2Xh, difftime %.2lf (sec), cmd timeout %ld", 0x1Du, 31.0,
                     30L);
    logger->logWarning("SCSI", 0, "%s: (%lu) %d", "\\\\.\\scsi1:", 4000000000UL, -1117);
    // Text from a device is passed as an argument, and its percent signs are not interpreted a
    // second time.
    logger->logInfo("SCSI", 0, "%s", "device text with %s and %n");
    logger->logDebug("SCSI", 0, "opcode %02X", 0x0Au);
    EXPECT_EQ(zektest::withoutTimes(out.lines()),
              (Lines{"SCSI0019E cmd 1Dh, difftime 31.00 (sec), cmd timeout 30",
                     "SCSI0000W \\\\.\\scsi1:: (4000000000) -1117",
                     "SCSI0000I device text with %s and %n", "SCSI0000D opcode 0A"}));
}

TEST(LoggerPrintf, TextOfAnyLengthIsWrittenWhole) {
    logger->setLogLevel(LOG_LEVEL_DEBUG);
    // Lengths on both sides of 100 and 200, and one far above, would show a fixed buffer that cuts
    // the text. The final 'E' proves that the last character arrived.
    for (std::size_t length : {0, 1, 98, 99, 100, 101, 199, 200, 5000}) {
        SCOPED_TRACE(length);
        std::string text(length, 'x');
        if (length > 0) text.back() = 'E';
        zektest::CaptureStdout out;
        EXPECT_TRUE(logger->logDebug("SCSI", 0, "%s", text.c_str()));
        EXPECT_EQ(zektest::withoutTimes(out.lines()), Lines{"SCSI0000D " + text});
    }
}

TEST(LoggerPrintf, ResultFollowsTheLevel) {
    logger->setLogLevel(LOG_LEVEL_WARNING);
    zektest::CaptureStdout out;
    EXPECT_TRUE(logger->logWarning("SCSI", 0, "%d", 1));
    EXPECT_FALSE(logger->logInfo("SCSI", 0, "%d", 2));
    EXPECT_EQ(out.lines().size(), 1u);
}

// %n stores the count of characters formatted so far, so it shows whether a line was formatted.
TEST(LoggerPrintf, LineTheLevelStopsIsNotFormatted) {
    using Form = bool (Logger::*)(std::string, unsigned short, const char*, ...);
    // The type Form picks the printf overload of each method, since the name alone would fit more
    // than one.
    struct Case {
        logLevels level;
        Form form;
        bool formatted;
    };
    // Each kind is tried at the level just below its own and at its own, so a limit shifted by one
    // step shows up.
    const Case cases[] = {
        {LOG_LEVEL_OFF, &Logger::logError, false},
        {LOG_LEVEL_ERROR, &Logger::logError, true},
        {LOG_LEVEL_ERROR, &Logger::logWarning, false},
        {LOG_LEVEL_WARNING, &Logger::logWarning, true},
        {LOG_LEVEL_WARNING, &Logger::logInfo, false},
        {LOG_LEVEL_INFO, &Logger::logInfo, true},
        {LOG_LEVEL_INFO, &Logger::logDebug, false},
        {LOG_LEVEL_DEBUG, &Logger::logDebug, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.level);
        logger->setLogLevel(c.level);
        zektest::CaptureStdout out;
        // Stays -1 if the format is never processed. Once "abc" has been formatted, %n stores 3.
        int formattedLength = -1;
        EXPECT_EQ((logger->*c.form)("SCSI", 0, "abc%n", &formattedLength), c.formatted);
        EXPECT_EQ(formattedLength, c.formatted ? 3 : -1);
        EXPECT_EQ(out.lines().size(), c.formatted ? 1u : 0u);
    }
}

TEST(LoggerDump, TenBytesGiveAFullAndAPaddedRow) {
    logger->setLogLevel(LOG_LEVEL_INFO);
    const char data[10] = {'A', 'B', 'C', 'D', 'E', 'F', 'G', 'H', 'I', 'J'};
    zektest::CaptureStdout out;
    EXPECT_TRUE(logger->logBinary("VEVE", 0, "Inquiry", data, sizeof data));
    // A row holds eight bytes with a wider gap after the fourth. The second row has only two, and
    // blanks fill the place of the other six.
    EXPECT_EQ(out.lines(), (Lines{
                               "VEVE0000B 'Wed Sep 18 10:11:12 2019' Inquiry (10 bytes):",
                               "  000   41 42 43 44  45 46 47 48     A B C D E F G H ",
                               "  008   49 4A                        I J ",
                           }));
}

TEST(LoggerDump, ShortRowKeepsTheCharacterColumnInPlace) {
    logger->setLogLevel(LOG_LEVEL_INFO);
    // These values lie around the edges of what is shown as a character: 0x20 and 0x7A appear as
    // themselves, 0x00 and 0x7B as dots.
    const char four[4] = {0x00, 0x7B, 0x20, 0x7A};
    // The bytes 0x80 and 0xFF are negative where char is signed. They must still print as two
    // hexadecimal digits, not as widened negative numbers.
    const char eight[8] = {0x7E, 0x7F, char(0x80), char(0xFF), 0x1F, 0x21, 0x30, 0x5C};
    zektest::CaptureStdout out;
    logger->logBinary("SCSI", 0, "four", four, sizeof four);
    logger->logBinary("SCSI", 0, "eight", eight, sizeof eight);
    Lines lines = out.lines();
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(lines[1], "  000   00 7B 20 7A                  . .   z ");
    EXPECT_EQ(lines[3], "  000   7E 7F 80 FF  1F 21 30 5C     . . . . . ! 0 \\ ");
    // Both rows begin their characters with a dot, so equal positions mean that the short row was
    // padded to the same column.
    EXPECT_EQ(lines[1].find(". "), lines[3].find(". "));
}

TEST(LoggerDump, RowOffsetsAreHexadecimalAndCountsDecimal) {
    logger->setLogLevel(LOG_LEVEL_DEBUG);
    // 0x59 is 89 bytes, which makes 11 full rows and one with a single byte. The first dump has 17
    // bytes and needs three rows, so with two headers the tests expect 4 + 1 + 12 lines.
    std::vector<char> data(0x59);
    for (std::size_t i = 0; i < data.size(); ++i) data[i] = char('a' + i % 26);
    zektest::CaptureStdout out;
    logger->logBinary("SCSI", 0, "first", data.data(), 17);
    logger->logBinary("SCSI", 0, "second", data.data(), static_cast<std::uint32_t>(data.size()));
    Lines lines = zektest::withoutTimes(out.lines());
    ASSERT_EQ(lines.size(), 4u + 1u + 12u);
    EXPECT_EQ(lines[0], "SCSI0000B first (17 bytes):");
    EXPECT_EQ(lines[1].substr(0, 7), "  000  ");
    EXPECT_EQ(lines[2].substr(0, 7), "  008  ");
    EXPECT_EQ(lines[3], "  010   71                           q ");
    EXPECT_EQ(lines[4], "SCSI0000B second (89 bytes):");
    EXPECT_EQ(lines[15].substr(0, 7), "  050  ");
    // Offset 0x58 is 88, and 88 % 26 = 10 selects 'k'.
    EXPECT_EQ(lines[16], "  058   6B                           k ");
}

TEST(LoggerDump, LongDumpOffsetsGrowBeyondThreeDigits) {
    logger->setLogLevel(LOG_LEVEL_DEBUG);
    std::vector<char> data(0x1008, 'A');
    zektest::CaptureStdout out;
    logger->logBinary("SCSI", 0, "big", data.data(), static_cast<std::uint32_t>(data.size()));
    Lines lines = out.lines();
    ASSERT_EQ(lines.size(), 1u + 0x1008 / 8);
    EXPECT_EQ(lines[0x200].substr(0, 8), "  FF8   ");
    EXPECT_EQ(lines.back().substr(0, 9), "  1000   ");
}

TEST(LoggerDump, EmptyDumpWritesTheHeaderOnlyAndLowLevelsNothing) {
    logger->setLogLevel(LOG_LEVEL_INFO);
    zektest::CaptureStdout out;
    // With a count of 0 the null pointer is not read, and the entry still counts as written.
    EXPECT_TRUE(logger->logBinary("SCSI", 0, "nothing", nullptr, 0));
    EXPECT_EQ(zektest::withoutTimes(out.lines()), Lines{"SCSI0000B nothing (0 bytes):"});
    logger->setLogLevel(LOG_LEVEL_WARNING);
    const char data[1] = {1};
    EXPECT_FALSE(logger->logBinary("SCSI", 0, "quiet", data, 1));
    EXPECT_EQ(out.lines().size(), 1u);
}

class LoggerClear : public testing::Test {
  protected:
    void SetUp() override {
        // The test's name becomes part of the file name, so the tests of this fixture do not share
        // a file.
        std::string test = testing::UnitTest::GetInstance()->current_test_info()->name();
        path_ = std::filesystem::temp_directory_path() / ("zek-logger-" + test + ".txt");
        // The temporary stream closes at the end of the statement, so the 12 characters are in the
        // file before the test starts.
        std::ofstream(path_) << "old contents";
        log_.setFileName(path_.string());
    }
    void TearDown() override { std::filesystem::remove(path_); }
    std::uintmax_t size() const { return std::filesystem::file_size(path_); }

    std::filesystem::path path_;
    // A logger of its own keeps the changed file name and level away from the process-wide one.
    Logger log_;
};

TEST_F(LoggerClear, TruncatesTheFileOnlyAboveLevelZero) {
    // At both levels clear leaves all 12 characters in place; the warning level is the first at
    // which it empties the file.
    for (logLevels level : {LOG_LEVEL_OFF, LOG_LEVEL_ERROR}) {
        log_.setLogLevel(level);
        log_.clear();
        EXPECT_EQ(size(), 12u);
    }
    log_.setLogLevel(LOG_LEVEL_WARNING);
    log_.clear();
    EXPECT_EQ(size(), 0u);
}

TEST_F(LoggerClear, IgnoresAFileThatCannotBeOpenedAndWritesNothingToIt) {
    log_.setLogLevel(LOG_LEVEL_DEBUG);
    // The folder does not exist, so the file cannot be opened. clear must return quietly and must
    // not touch the file used before.
    log_.setFileName((path_.parent_path() / "no-such-folder" / "log.txt").string());
    log_.clear();
    log_.setFileName(path_.string());
    zektest::CaptureStdout out;
    // Even at debug level with a usable file name, the entry goes to standard output and the file
    // keeps its 12 characters.
    log_.logError("SCSI", 0, std::string("to standard output only"));
    EXPECT_EQ(size(), 12u);
    EXPECT_EQ(out.lines().size(), 1u);
}

}  // namespace
