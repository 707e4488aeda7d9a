#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "CaptureStdout.h"
#include "TempWorkDir.h"
#include "update/ComponentId.h"
#include "update/ConfigFilename.h"
#include "update/ConfigStrings.h"
#include "update/ProcessObjects.h"

namespace {

using Lines = std::vector<std::string>;

std::string debug(const std::string& text) {
    return "CFGC0000D " + text;
}

// A text with the NUL bytes of the literal.
template <std::size_t N>
std::string bytes(const char (&text)[N]) {
    return std::string(text, N - 1);
}

class ConfigFiles : public ::testing::Test {
  protected:
    void SetUp() override {
        automationReadyMode = true;
        libraryMode = false;
        logger->setLogLevel(LOG_LEVEL_DEBUG);
    }
    void TearDown() override {
        automationReadyMode = true;
        libraryMode = false;
    }

    zektest::TempWorkDir dir;
};

struct ConfigCase {
    const char* name;
    std::string text;
    int status;
    std::map<std::string, std::pair<std::string, std::string>> entries;  // key: file, level
    Lines log;
};

// The UTF-8 byte-order mark.
const std::string kBom = "\xEF\xBB\xBF";

const std::string kLongLine = std::string(1100, 'x') + " fw.bin 1";
// Lines of exactly the longest length read and of one character more.
const std::string kLongestKey(1024 - std::string(" fw.bin 1").size(), 'k');
const std::string kOnePastLongest = "y" + kLongestKey + " fw.bin 1";

const ConfigCase kConfigCases[] = {
    {"tabs and runs of blanks separate fields",
     "KEY\t\tfw.bin   A1B2\n",
     0,
     {{"KEY", {"fw.bin", "A1B2"}}},
     {debug("Filename Map contains 1 entries"),
      debug("Filename Map [0]: KEY ==>fw.bin<==>A1B2<==")}},
    {"the level keeps its blank, the last line needs no line feed",
     "  KEY fw.bin LEVEL \t 2  ",
     0,
     {{"KEY", {"fw.bin", "LEVEL 2"}}},
     {debug("Filename Map contains 1 entries"),
      debug("Filename Map [0]: KEY ==>fw.bin<==>LEVEL 2<==")}},
    {"two fields are too few",
     "KEY fw.bin\nKEY\n",
     2,
     {},
     {debug("Config.txt invalid format ==>KEY fw.bin<=="),
      debug("Config.txt invalid format ==>KEY<=="), debug("Filename Map contains 0 entries")}},
    {"comments; the pattern text itself is none",
     "# Config.txt of the lab\n#\n#*\n#tape fw.bin 1\n",
     2,
     {},
     {debug("Config.txt Parsing comment ==># Config.txt of the lab<=="),
      debug("Config.txt Parsing comment ==>#<=="), debug("Config.txt invalid format ==>#*<=="),
      debug("Config.txt Parsing comment ==>#tape fw.bin 1<=="),
      debug("Filename Map contains 0 entries")}},
    {"the first entry of a key wins, the map is logged in key order",
     "K2 b.bin 2\nK1 a.bin 1\nK2 c.bin 3\n",
     0,
     {{"K1", {"a.bin", "1"}}, {"K2", {"b.bin", "2"}}},
     {debug("Component ID K2 is already configured, item will be ignored"),
      debug("Filename Map contains 2 entries"), debug("Filename Map [0]: K1 ==>a.bin<==>1<=="),
      debug("Filename Map [1]: K2 ==>b.bin<==>2<==")}},
    {"one empty line joins the next line, two give an empty invalid line",
     "A a 1\n\nB b 2\n\n\nC c 3\n",
     0,
     {{"A", {"a", "1"}}, {"B", {"b", "2"}}, {"C", {"c", "3"}}},
     {debug("Config.txt invalid format ==><=="), debug("Filename Map contains 3 entries"),
      debug("Filename Map [0]: A ==>a<==>1<=="), debug("Filename Map [1]: B ==>b<==>2<=="),
      debug("Filename Map [2]: C ==>c<==>3<==")}},
    {"CR LF line ends read as line feeds",
     "A a 1\r\n\r\nB b 2 3\r\n",
     0,
     {{"A", {"a", "1"}}, {"B", {"b", "2 3"}}},
     {debug("Filename Map contains 2 entries"), debug("Filename Map [0]: A ==>a<==>1<=="),
      debug("Filename Map [1]: B ==>b<==>2 3<==")}},
    {"an empty file", "", 2, {}, {debug("Filename Map contains 0 entries")}},
    {"a byte-order mark at the start is dropped, one anywhere else is text",
     kBom + kBom + "A a 1\nKEY fw.bin 1\n" + kBom + "K2 b.bin 2\n",
     0,
     {{kBom + "A", {"a", "1"}}, {"KEY", {"fw.bin", "1"}}, {kBom + "K2", {"b.bin", "2"}}},
     {debug("Filename Map contains 3 entries"), debug("Filename Map [0]: KEY ==>fw.bin<==>1<=="),
      debug("Filename Map [1]: " + kBom + "A ==>a<==>1<=="),
      debug("Filename Map [2]: " + kBom + "K2 ==>b.bin<==>2<==")}},
    {"a byte-order mark before the first key",
     kBom + "KEY fw.bin 1\n",
     0,
     {{"KEY", {"fw.bin", "1"}}},
     {debug("Filename Map contains 1 entries"), debug("Filename Map [0]: KEY ==>fw.bin<==>1<==")}},
    {"a byte-order mark alone", kBom, 2, {}, {debug("Filename Map contains 0 entries")}},
    {"NUL bytes, control bytes and overlong lines are invalid, the rest is read",
     bytes("X\0Y fw.bin 1\nA a 1\nB\x01 b 2\n") + kLongLine + "\n",
     0,
     {{"A", {"a", "1"}}},
     {debug("Config.txt invalid format ==>X.Y fw.bin 1<=="),
      debug("Config.txt invalid format ==>B. b 2<=="),
      debug("Config.txt invalid format ==>" + kLongLine.substr(0, 1024) + "<=="),
      debug("Filename Map contains 1 entries"), debug("Filename Map [0]: A ==>a<==>1<==")}},
    {"a line of the longest length is read, one character more is not",
     kLongestKey + " fw.bin 1\n" + kOnePastLongest + "\n",
     0,
     {{kLongestKey, {"fw.bin", "1"}}},
     {debug("Config.txt invalid format ==>" + kOnePastLongest.substr(0, 1024) + "<=="),
      debug("Filename Map contains 1 entries"),
      debug("Filename Map [0]: " + kLongestKey + " ==>fw.bin<==>1<==")}},
};

TEST_F(ConfigFiles, ConfigReaderTakesEntriesAndLogsEveryLine) {
    for (const ConfigCase& c : kConfigCases) {
        SCOPED_TRACE(c.name);
        dir.write("Config.txt", c.text);
        ConfigFilename config;
        char name[] = "Config.txt";
        zektest::CaptureStdout out;
        bool read = config.initialize(name);
        EXPECT_EQ(zektest::withoutTimes(out.lines()), c.log);
        EXPECT_EQ(read, c.status == 0);
        EXPECT_EQ(config.getStatus(), c.status);
        for (const auto& [key, entry] : c.entries) {
            std::string k = key;
            EXPECT_TRUE(config.isValid(k)) << key;
            EXPECT_EQ(config.getFilename4ProductId(k), entry.first);
            EXPECT_EQ(config.getUCodeLevel4ProductId(k), entry.second);
        }
        EXPECT_TRUE(automationReadyMode);
        EXPECT_FALSE(libraryMode);
    }
}

TEST_F(ConfigFiles, ConfigKeysAreExactAndReadingAgainAddsToTheMap) {
    ConfigFilename config;
    char name[] = "Config.txt";
    zektest::CaptureStdout out;
    EXPECT_EQ(config.getStatus(), 3);
    dir.write("Config.txt", "VEN-MODEL:SAS fw1.bin L1\n");
    ASSERT_TRUE(config.initialize(name));
    dir.write("Config.txt", "OTHER fw2.bin L2\n");
    ASSERT_TRUE(config.initialize(name));
    const struct {
        std::string key;
        bool valid;
        const char* file;
        const char* level;
    } lookups[] = {
        {"VEN-MODEL:SAS", true, "fw1.bin", "L1"}, {"OTHER", true, "fw2.bin", "L2"},
        {"ven-model:sas", false, "", ""},         {"VEN-MODEL", false, "", ""},
        {"VEN-MODEL:SAS ", false, "", ""},
    };
    for (const auto& l : lookups) {
        SCOPED_TRACE(l.key);
        std::string key = l.key;
        EXPECT_EQ(config.isValid(key), l.valid);
        EXPECT_EQ(config.getFilename4ProductId(key), l.file);
        EXPECT_EQ(config.getUCodeLevel4ProductId(key), l.level);
    }
}

// A folder of the file's name opens on some systems but cannot be read: it counts as a file that
// cannot be opened, as where it does not open at all.
TEST_F(ConfigFiles, MissingOrUnreadableFilesAreLoggedAndLeaveStatusOne) {
    for (bool folder : {false, true}) {
        SCOPED_TRACE(folder ? "folders of the names" : "no files");
        if (folder) {
            std::filesystem::create_directory(dir.path() / "Config.txt");
            std::filesystem::create_directory(dir.path() / "Devlist.txt");
        }
        char configName[] = "Config.txt";
        char devlistName[] = "Devlist.txt";
        ConfigFilename config;
        ComponentId ids;
        zektest::CaptureStdout out;
        EXPECT_FALSE(config.initialize(configName));
        EXPECT_FALSE(ids.initialize(devlistName));
        EXPECT_EQ(zektest::withoutTimes(out.lines()),
                  (Lines{debug("File open fails==>Config.txt<=="),
                         debug("File open fails==>Devlist.txt<==")}));
        EXPECT_EQ(config.getStatus(), 1);
        EXPECT_EQ(ids.getStatus(), 1);
        std::string zekKey = "ZEK-MODEL:SAS";
        EXPECT_TRUE(ids.isValid(zekKey));
    }
}

struct DevlistCase {
    const char* name;
    std::string text;
    bool libraryModeBefore;
    int status;
    std::map<std::string, std::string> ids;  // key: component identifier
    bool automationReadyAfter;
    bool libraryModeAfter;
    Lines log;
};

const DevlistCase kDevlistCases[] = {
    {"identifier, then the whole rest as key",
     "C1 VEN-MODEL:SAS\nC2 VEN-MODEL  X\n",
     false,
     0,
     {{"VEN-MODEL:SAS", "C1"}, {"VEN-MODEL X", "C2"}},
     true,
     false,
     {debug("Component Map contains 2 entries"), debug("Component ID [0]: VEN-MODEL X ==>C2<=="),
      debug("Component ID [1]: VEN-MODEL:SAS ==>C1<=="), debug("AutomationReadyCheck=true"),
      debug("LibraryCheck=false")}},
    {"the two switch lines are logged as invalid and switch",
     "AutomationReadyCheck=false\nLibraryCheck=true\n",
     false,
     2,
     {},
     false,
     true,
     {debug("Devlist.txt invalid format ==>AutomationReadyCheck=false<=="),
      debug("Devlist.txt invalid format ==>LibraryCheck=true<=="),
      debug("Component Map contains 0 entries"), debug("AutomationReadyCheck=false"),
      debug("LibraryCheck=true")}},
    {"look-alikes switch nothing",
     "AutomationReadyCheck = false\n# AutomationReadyCheck=false\nLibraryCheck=false\n"
     "xAutomationReadyCheck=falsex\n",
     false,
     0,
     {{"= false", "AutomationReadyCheck"}},
     false,
     false,
     {debug("Devlist.txt Parsing comment ==># AutomationReadyCheck=false<=="),
      debug("Devlist.txt invalid format ==>LibraryCheck=false<=="),
      debug("Devlist.txt invalid format ==>xAutomationReadyCheck=falsex<=="),
      debug("Component Map contains 1 entries"),
      debug("Component ID [0]: = false ==>AutomationReadyCheck<=="),
      debug("AutomationReadyCheck=false"), debug("LibraryCheck=false")}},
    {"a key with AutomationReady turns the check back on",
     "AutomationReadyCheck=false\nC1 VEN-MODEL:SAS:AutomationReady\n",
     false,
     0,
     {{"VEN-MODEL:SAS:AutomationReady", "C1"}},
     true,
     false,
     {debug("Devlist.txt invalid format ==>AutomationReadyCheck=false<=="),
      debug("Component Map contains 1 entries"),
      debug("Component ID [0]: VEN-MODEL:SAS:AutomationReady ==>C1<=="),
      debug("AutomationReadyCheck=true"), debug("LibraryCheck=false")}},
    {"nothing clears library mode",
     "LibraryCheck=false\n",
     true,
     2,
     {},
     true,
     true,
     {debug("Devlist.txt invalid format ==>LibraryCheck=false<=="),
      debug("Component Map contains 0 entries"), debug("AutomationReadyCheck=true"),
      debug("LibraryCheck=true")}},
    {"a byte-order mark at the start is dropped, one anywhere else is text",
     kBom + "C1 VEN-MODEL:SAS\nC2 " + kBom + "KEY\n",
     false,
     0,
     {{"VEN-MODEL:SAS", "C1"}, {kBom + "KEY", "C2"}},
     true,
     false,
     {debug("Component Map contains 2 entries"), debug("Component ID [0]: VEN-MODEL:SAS ==>C1<=="),
      debug("Component ID [1]: " + kBom + "KEY ==>C2<=="), debug("AutomationReadyCheck=true"),
      debug("LibraryCheck=false")}},
    {"the first entry of a key wins",
     "C1 KEY\nC2 KEY\n",
     false,
     0,
     {{"KEY", "C1"}},
     true,
     false,
     {debug("KEY/C2 is already configured, item will be ignored"),
      debug("Component Map contains 1 entries"), debug("Component ID [0]: KEY ==>C1<=="),
      debug("AutomationReadyCheck=true"), debug("LibraryCheck=false")}},
    {"a switch in a line of junk switches nothing",
     bytes("LibraryCheck=true\0\n"),
     false,
     2,
     {},
     true,
     false,
     {debug("Devlist.txt invalid format ==>LibraryCheck=true.<=="),
      debug("Component Map contains 0 entries"), debug("AutomationReadyCheck=true"),
      debug("LibraryCheck=false")}},
};

TEST_F(ConfigFiles, DevlistReaderTakesEntriesSwitchesAndLogsEveryLine) {
    for (const DevlistCase& c : kDevlistCases) {
        SCOPED_TRACE(c.name);
        automationReadyMode = true;
        libraryMode = c.libraryModeBefore;
        dir.write("Devlist.txt", c.text);
        ComponentId ids;
        char name[] = "Devlist.txt";
        zektest::CaptureStdout out;
        bool read = ids.initialize(name);
        EXPECT_EQ(zektest::withoutTimes(out.lines()), c.log);
        EXPECT_EQ(read, c.status == 0);
        EXPECT_EQ(ids.getStatus(), c.status);
        for (const auto& [key, id] : c.ids) {
            std::string k = key;
            EXPECT_TRUE(ids.isValid(k)) << key;
            EXPECT_EQ(ids.getId4InquiryData(k), id);
        }
        EXPECT_EQ(automationReadyMode, c.automationReadyAfter);
        EXPECT_EQ(libraryMode, c.libraryModeAfter);
    }
}

TEST_F(ConfigFiles, DevlistDecidesByStatusAndTheZekRuleOnlyWithoutAFile) {
    char name[] = "Devlist.txt";
    ComponentId ids;
    std::string zekKey = "VEN-ZEKMODEL:SAS";
    std::string listed = "VEN-MODEL:SAS";
    zektest::CaptureStdout out;
    EXPECT_FALSE(ids.isValid(zekKey));  // not read yet

    dir.write("Devlist.txt", "C1 VEN-MODEL:SAS\nC2 VEN-ZEKMODEL:SAS\n");
    ASSERT_TRUE(ids.initialize(name));
    EXPECT_EQ(ids.getId4InquiryData(zekKey), "C2");

    // Reading again empties the map first, also when the file is gone.
    std::filesystem::remove(dir.path() / "Devlist.txt");
    EXPECT_FALSE(ids.initialize(name));
    EXPECT_TRUE(ids.isValid(zekKey));
    EXPECT_EQ(ids.getId4InquiryData(zekKey), "");
    EXPECT_FALSE(ids.isValid(listed));
    EXPECT_EQ(ids.getId4InquiryData(listed), "");
    std::string lowerCase = "VEN-zekMODEL";
    EXPECT_FALSE(ids.isValid(lowerCase));

    dir.write("Devlist.txt", "# nothing listed\n");
    EXPECT_FALSE(ids.initialize(name));
    EXPECT_EQ(ids.getStatus(), 2);
    EXPECT_FALSE(ids.isValid(zekKey));
}

TEST(ConfigStrings, TrimAndFoldReturnTheTextsOwnCharacters) {
    const std::string nulFirst = bytes("\0 a");
    const struct {
        std::string text;
        std::string trimmed;
        std::string folded;
    } cases[] = {
        {" \t\r\n a  b\t\t c \n", "a  b\t\t c", "a b\t\t c"},
        {"", "", ""},
        {"  ", "", ""},
        {"x", "x", "x"},
        {nulFirst, nulFirst, nulFirst},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        char blanks[] = " \n\r\t";
        char blank[] = " ";
        std::string text = c.text;
        EXPECT_EQ(trimString(text, blanks), text.data());
        EXPECT_EQ(text, c.trimmed);
        EXPECT_EQ(removeMultiple(text, blank), text.data());
        EXPECT_EQ(text, c.folded);
    }
}

TEST(ConfigStrings, FoldingShrinksRunsOfEachSetCharacterOnly) {
    char set[] = "ab";
    std::string text = "aaabbbcccabab";
    removeMultiple(text, set);
    EXPECT_EQ(text, "abcccabab");
    std::string shortest = "aa";  // the shortest text with a run
    removeMultiple(shortest, set);
    EXPECT_EQ(shortest, "a");
}

TEST(ConfigStrings, PatternIndexFindsTheShortestMatchedBeginning) {
    const struct {
        std::string text;
        const char* pattern;
        bool found;
        int end;
    } cases[] = {
        {"abc\ndef\n", "*?*\n", true, 4}, {"\nabc\nx\n", "*?*\n", true, 5},
        {"\n\nabc\n", "*?*\n", true, 2},  {"\n", "*?*\n", false, -1},
        {"abc", "*?*\n", false, -1},      {"*?*\n", "*?*\n", true, 4},
        {"abcd", "a?c", true, 3},         {"abd", "a?c", false, -1},
        {"axxbyyc", "a*b*c", true, 7},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text + " / " + c.pattern);
        std::string text = c.text;
        int start = -1;
        int end = -1;
        EXPECT_EQ(getPatternIndex(text, c.pattern, &start, &end, '*', '?'), c.found);
        EXPECT_EQ(start, c.found ? 0 : -1);
        EXPECT_EQ(end, c.end);
    }
}

}  // namespace
