#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "CaptureStdout.h"
#include "TempWorkDir.h"
#include "update/ComponentId.h"
#include "update/ConfigFilename.h"
#include "update/ConfigPatterns.h"
#include "update/ConfigStrings.h"
#include "update/ProcessObjects.h"

namespace {

using Lines = std::vector<std::string>;

std::string debug(const std::string& text) {
    return "CFGC0000D " + text;
}

// The line that says which line of which file was not taken, and why.
std::string ignored(const char* file, int line, const std::string& reason) {
    return debug(std::string(file) + " line " + std::to_string(line) + " ignored: " + reason);
}

const char* const kNoConfigEntry =
    "neither a comment nor an entry of product key, microcode file and level";
const char* const kNoDevlistEntry =
    "neither a comment, a switch nor an entry of component identifier and product key";
const char* const kAlreadyConfigured = "its product key is already configured";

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
     {debug("Config.txt invalid format ==>KEY fw.bin<=="), ignored("Config.txt", 1, kNoConfigEntry),
      debug("Config.txt invalid format ==>KEY<=="), ignored("Config.txt", 2, kNoConfigEntry),
      debug("Filename Map contains 0 entries")}},
    {"comments; the pattern text itself is none",
     "# Config.txt of the lab\n#\n#*\n#tape fw.bin 1\n",
     2,
     {},
     {debug("Config.txt Parsing comment ==># Config.txt of the lab<=="),
      debug("Config.txt Parsing comment ==>#<=="), debug("Config.txt invalid format ==>#*<=="),
      ignored("Config.txt", 3, kNoConfigEntry),
      debug("Config.txt Parsing comment ==>#tape fw.bin 1<=="),
      debug("Filename Map contains 0 entries")}},
    {"the first entry of a key wins, the map is logged in key order",
     "K2 b.bin 2\nK1 a.bin 1\nK2 c.bin 3\n",
     0,
     {{"K1", {"a.bin", "1"}}, {"K2", {"b.bin", "2"}}},
     {debug("Component ID K2 is already configured, item will be ignored"),
      ignored("Config.txt", 3, kAlreadyConfigured), debug("Filename Map contains 2 entries"),
      debug("Filename Map [0]: K1 ==>a.bin<==>1<=="),
      debug("Filename Map [1]: K2 ==>b.bin<==>2<==")}},
    {"a level ends at its last character other than a blank; blanks and tabs inside fold",
     "K1 a.bin H5B1  \nK2 b.bin H5B1\t \r\nK3 c.bin H5 B1\nK4\td.bin\tH5\t \tB1\t\n",
     0,
     {{"K1", {"a.bin", "H5B1"}},
      {"K2", {"b.bin", "H5B1"}},
      {"K3", {"c.bin", "H5 B1"}},
      {"K4", {"d.bin", "H5 B1"}}},
     {debug("Filename Map contains 4 entries"), debug("Filename Map [0]: K1 ==>a.bin<==>H5B1<=="),
      debug("Filename Map [1]: K2 ==>b.bin<==>H5B1<=="),
      debug("Filename Map [2]: K3 ==>c.bin<==>H5 B1<=="),
      debug("Filename Map [3]: K4 ==>d.bin<==>H5 B1<==")}},
    {"a key twice keeps its first level, the newer or the older one",
     "K1 new.bin E1A0\nK1 old.bin C7Q0\nK2\told.bin C7Q0\nK2 new.bin\tE1A0  \n",
     0,
     {{"K1", {"new.bin", "E1A0"}}, {"K2", {"old.bin", "C7Q0"}}},
     {debug("Component ID K1 is already configured, item will be ignored"),
      ignored("Config.txt", 2, kAlreadyConfigured),
      debug("Component ID K2 is already configured, item will be ignored"),
      ignored("Config.txt", 4, kAlreadyConfigured), debug("Filename Map contains 2 entries"),
      debug("Filename Map [0]: K1 ==>new.bin<==>E1A0<=="),
      debug("Filename Map [1]: K2 ==>old.bin<==>C7Q0<==")}},
    {"two end-of-file marks: the first ends the file, the entries between them are not read",
     "A a.bin 1\nB b.bin 2\x1A\nC c.bin 3\n\x1A\nD d.bin 4\n",
     0,
     {{"A", {"a.bin", "1"}}, {"B", {"b.bin", "2"}}},
     {debug("Filename Map contains 2 entries"), debug("Filename Map [0]: A ==>a.bin<==>1<=="),
      debug("Filename Map [1]: B ==>b.bin<==>2<==")}},
    {"one empty line joins the next line, two give an empty invalid line",
     "A a 1\n\nB b 2\n\n\nC c 3\n",
     0,
     {{"A", {"a", "1"}}, {"B", {"b", "2"}}, {"C", {"c", "3"}}},
     {debug("Config.txt invalid format ==><=="), ignored("Config.txt", 4, "blank line"),
      debug("Filename Map contains 3 entries"), debug("Filename Map [0]: A ==>a<==>1<=="),
      debug("Filename Map [1]: B ==>b<==>2<=="), debug("Filename Map [2]: C ==>c<==>3<==")}},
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
    {"NUL bytes and control bytes make a line invalid, the rest is read",
     bytes("X\0Y fw.bin 1\nA a 1\nB\x01 b 2\n\x7F\n"),
     0,
     {{"A", {"a", "1"}}},
     {debug("Config.txt invalid format ==>X.Y fw.bin 1<=="),
      ignored("Config.txt", 1, "holds the control character 0x00"),
      debug("Config.txt invalid format ==>B. b 2<=="),
      ignored("Config.txt", 3, "holds the control character 0x01"),
      debug("Config.txt invalid format ==>.<=="),
      ignored("Config.txt", 4, "holds the control character 0x7F"),
      debug("Filename Map contains 1 entries"), debug("Filename Map [0]: A ==>a<==>1<==")}},
    {"a DOS file: CR LF line ends and the end-of-file mark after the last one",
     "A a 1\r\nB b 2\r\n\x1A",
     0,
     {{"A", {"a", "1"}}, {"B", {"b", "2"}}},
     {debug("Filename Map contains 2 entries"), debug("Filename Map [0]: A ==>a<==>1<=="),
      debug("Filename Map [1]: B ==>b<==>2<==")}},
    {"the end-of-file mark right after a byte-order mark leaves an empty file",
     kBom + "\x1A" + "A a 1\n",
     2,
     {},
     {debug("Filename Map contains 0 entries")}},
    {"line numbers count every line feed, also those of joined and blank lines",
     "# head\n\nA\n\n\n  \nB b 2\r\nC\n",
     0,
     {{"B", {"b", "2"}}},
     {debug("Config.txt Parsing comment ==># head<=="), debug("Config.txt invalid format ==>A<=="),
      ignored("Config.txt", 3, kNoConfigEntry), debug("Config.txt invalid format ==><=="),
      ignored("Config.txt", 4, "blank line"), debug("Config.txt invalid format ==><=="),
      ignored("Config.txt", 6, "blank line"), debug("Config.txt invalid format ==>C<=="),
      ignored("Config.txt", 8, kNoConfigEntry), debug("Filename Map contains 1 entries"),
      debug("Filename Map [0]: B ==>b<==>2<==")}},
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
      ignored("Devlist.txt", 3, kNoDevlistEntry),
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
      ignored("Devlist.txt", 1, kNoDevlistEntry), debug("Component Map contains 0 entries"),
      debug("AutomationReadyCheck=true"), debug("LibraryCheck=true")}},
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
      ignored("Devlist.txt", 2, kAlreadyConfigured), debug("Component Map contains 1 entries"),
      debug("Component ID [0]: KEY ==>C1<=="), debug("AutomationReadyCheck=true"),
      debug("LibraryCheck=false")}},
    {"a switch line followed by the end-of-file mark switches, nothing after it is read",
     "C1 KEY\r\nLibraryCheck=true\x1A\nAutomationReadyCheck=false\nC2 OTHER\n",
     false,
     0,
     {{"KEY", "C1"}},
     true,
     true,
     {debug("Devlist.txt invalid format ==>LibraryCheck=true<=="),
      debug("Component Map contains 1 entries"), debug("Component ID [0]: KEY ==>C1<=="),
      debug("AutomationReadyCheck=true"), debug("LibraryCheck=true")}},
    {"a key ends at its last character other than a blank, the identifier at the first blank",
     "C1\t\tVEN-MODEL:SAS  \r\nC2  VEN-MODEL\t\tX\t\nC3 VEN-MODEL X  \n",
     false,
     0,
     {{"VEN-MODEL:SAS", "C1"}, {"VEN-MODEL X", "C2"}},
     true,
     false,
     {debug("VEN-MODEL X/C3 is already configured, item will be ignored"),
      ignored("Devlist.txt", 3, kAlreadyConfigured), debug("Component Map contains 2 entries"),
      debug("Component ID [0]: VEN-MODEL X ==>C2<=="),
      debug("Component ID [1]: VEN-MODEL:SAS ==>C1<=="), debug("AutomationReadyCheck=true"),
      debug("LibraryCheck=false")}},
    {"a key twice keeps its first identifier, whichever sorts first",
     "C2 KEY\nC1 KEY\nC1 OTHER\nC2 OTHER\n",
     false,
     0,
     {{"KEY", "C2"}, {"OTHER", "C1"}},
     true,
     false,
     {debug("KEY/C1 is already configured, item will be ignored"),
      ignored("Devlist.txt", 2, kAlreadyConfigured),
      debug("OTHER/C2 is already configured, item will be ignored"),
      ignored("Devlist.txt", 4, kAlreadyConfigured), debug("Component Map contains 2 entries"),
      debug("Component ID [0]: KEY ==>C2<=="), debug("Component ID [1]: OTHER ==>C1<=="),
      debug("AutomationReadyCheck=true"), debug("LibraryCheck=false")}},
    {"switch lines with trailing blanks and tabs still switch",
     "LibraryCheck=true \t\r\nAutomationReadyCheck=false\t \n",
     false,
     2,
     {},
     false,
     true,
     {debug("Devlist.txt invalid format ==>LibraryCheck=true<=="),
      debug("Devlist.txt invalid format ==>AutomationReadyCheck=false<=="),
      debug("Component Map contains 0 entries"), debug("AutomationReadyCheck=false"),
      debug("LibraryCheck=true")}},
    {"two end-of-file marks: the switches and entries between them are not read",
     "C1 KEY\x1A\nLibraryCheck=true\nC2 OTHER\n\x1A\nAutomationReadyCheck=false\nC3 THIRD\n",
     false,
     0,
     {{"KEY", "C1"}},
     true,
     false,
     {debug("Component Map contains 1 entries"), debug("Component ID [0]: KEY ==>C1<=="),
      debug("AutomationReadyCheck=true"), debug("LibraryCheck=false")}},
    {"two empty lines are a blank line of their own",
     "C1 KEY\n\n\nC2 OTHER\n",
     false,
     0,
     {{"KEY", "C1"}, {"OTHER", "C2"}},
     true,
     false,
     {debug("Devlist.txt invalid format ==><=="), ignored("Devlist.txt", 2, "blank line"),
      debug("Component Map contains 2 entries"), debug("Component ID [0]: KEY ==>C1<=="),
      debug("Component ID [1]: OTHER ==>C2<=="), debug("AutomationReadyCheck=true"),
      debug("LibraryCheck=false")}},
    {"a switch in a line of junk switches nothing",
     bytes("LibraryCheck=true\0\n"),
     false,
     2,
     {},
     true,
     false,
     {debug("Devlist.txt invalid format ==>LibraryCheck=true.<=="),
      ignored("Devlist.txt", 1, "holds the control character 0x00"),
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

// What the two readers share, through either of them: an entry line of each file's own form for a
// product key, and whether the reader took the key.
struct ReaderForm {
    const char* fileName;
    std::string before;  // the entry line's text before the product key
    std::string after;   // and after it
    const char* invalidFormat;

    std::string entry(const std::string& key) const { return before + key + after; }
    // A product key that makes the entry line `length` characters long.
    std::string keyForLength(std::size_t length) const {
        return std::string(length - before.size() - after.size(), 'k');
    }
};

const ReaderForm kReaderForms[] = {
    {"Config.txt", "", " fw.bin LEVEL", kNoConfigEntry},
    {"Devlist.txt", "C1 ", "", kNoDevlistEntry},
};

struct TakenKeys {
    int status = 3;
    std::vector<std::string> taken;
    Lines ignoredLines;  // the lines saying which line was not taken and why
};

TakenKeys readThrough(const ReaderForm& form, const std::string& text,
                      const std::vector<std::string>& keys) {
    zektest::TempWorkDir dir;
    dir.write(form.fileName, text);
    std::string name = form.fileName;
    TakenKeys result;
    ConfigFilename config;
    ComponentId ids;
    zektest::CaptureStdout out;
    const bool isConfig = name == "Config.txt";
    const bool read = isConfig ? config.initialize(name.data()) : ids.initialize(name.data());
    result.status = isConfig ? config.getStatus() : ids.getStatus();
    EXPECT_EQ(read, result.status == 0);
    for (std::string key : keys)
        if (isConfig ? config.isValid(key) : ids.isValid(key)) result.taken.push_back(key);
    for (const std::string& line : zektest::withoutTimes(out.lines()))
        if (line.find(" ignored: ") != std::string::npos) result.ignoredLines.push_back(line);
    return result;
}

TEST_F(ConfigFiles, BothReadersEndAtTheEndOfFileMarkAndTakeLinesOfAnyLength) {
    struct Case {
        const char* name;
        std::function<std::string(const ReaderForm&)> text;
        std::vector<std::string> taken;
        std::vector<std::string> notTaken;
    };
    const std::vector<std::size_t> longLengths = {1025, 5000, 100000};
    const Case cases[] = {
        {"an entry and the mark without a line end",
         [](const ReaderForm& f) { return f.entry("A") + "\n" + f.entry("B") + "\x1A"; },
         {"A", "B"},
         {}},
        {"the mark in the middle of a line ends the file",
         [](const ReaderForm& f) {
             return f.entry("A") + "\n" + f.entry("B") + "\x1A" + f.entry("C") + "\n" +
                    f.entry("D") + "\n";
         },
         {"A", "B"},
         {"C", "D"}},
        {"the mark as the first byte leaves no entry",
         [](const ReaderForm& f) { return "\x1A" + f.entry("A") + "\n"; },
         {},
         {"A"}},
    };
    for (const ReaderForm& form : kReaderForms) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(form.fileName) + ": " + c.name);
            std::vector<std::string> asked = c.taken;
            asked.insert(asked.end(), c.notTaken.begin(), c.notTaken.end());
            TakenKeys read = readThrough(form, c.text(form), asked);
            EXPECT_EQ(read.taken, c.taken);
            EXPECT_EQ(read.status, c.taken.empty() ? 2 : 0);
            EXPECT_EQ(read.ignoredLines, Lines{});
        }
        for (std::size_t length : longLengths) {
            SCOPED_TRACE(std::string(form.fileName) + ": a line of " + std::to_string(length));
            const std::string key = form.keyForLength(length);
            ASSERT_EQ(form.entry(key).size(), length);
            TakenKeys read =
                readThrough(form, form.entry("A") + "\n" + form.entry(key) + "\n" + form.entry("B"),
                            {"A", key, "B"});
            // Compared whole, not printed: the key alone fills pages.
            EXPECT_TRUE(read.taken == (std::vector<std::string>{"A", key, "B"}))
                << read.taken.size() << " of the 3 entries taken";
            EXPECT_EQ(read.ignoredLines, Lines{});
        }
    }
}

TEST_F(ConfigFiles, EveryLineNotTakenIsLoggedWithFileLineNumberAndReason) {
    for (const ReaderForm& form : kReaderForms) {
        SCOPED_TRACE(form.fileName);
        const std::string text = "# lab drives\r\n" + form.entry("A") + "\r\nfw.bin\r\n" +
                                 form.entry("A") + "\r\n\r\n" + bytes("X\0Y\r\n") +
                                 form.entry("B") + "\r\n";
        TakenKeys read = readThrough(form, text, {"A", "B"});
        EXPECT_EQ(read.taken, (std::vector<std::string>{"A", "B"}));
        EXPECT_EQ(read.ignoredLines,
                  (Lines{ignored(form.fileName, 3, form.invalidFormat),
                         ignored(form.fileName, 4, kAlreadyConfigured),
                         ignored(form.fileName, 6, "holds the control character 0x00")}));
    }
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
