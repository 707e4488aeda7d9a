/*
 * Turns a line-by-line text description into ports, units, library contents and DOS names of the
 * simulated machine. A line is split into a Statement, checked against the form of its keyword and
 * passed to the Builder method for that keyword, which writes straight into Machine::instance().
 * Because the machine changes as lines are read, a description that fails half-way leaves the work
 * of its earlier lines in place. Order matters: a port must exist before its units, and a named
 * unit before the library or cartridge lines that use it. Loading stops at the first error and
 * returns its line and reason; gaps in the port numbers can be judged after the last line.
 */
#include "sim/MachineDescription.h"

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <set>
#include <sstream>
#include <system_error>
#include <vector>

#include "sim/ClassDevice.h"
#include "sim/DriverDevice.h"
#include "sim/Machine.h"
#include "sim/MediumChanger.h"
#include "sim/Models.h"
#include "sim/TapeDrive.h"
#include "sim/TapeVpd.h"

namespace sim {

// Goes through the same parser as a description file, so it obeys the same rules of order. The two
// library lines decide the drive elements: drive1 gets the library's first data transfer element,
// drive2 the next.
const char* const kDefaultMachineDescription = R"(# The built-in machine.
# Port 0: a parallel SCSI bus with two older drives, one of them claimed by the Windows tape driver
# and ready for automation, the other not.
port 0
unit 0 0 1 0 lto gen=5 form=half transport=spi serial=ZK5H000101 claimed automation=yes
unit 0 0 2 0 lto gen=6 transport=spi serial=ZK6F000102
# Port 1: a SAS library with two drives of the maker's driver inside, and a disk.
port 1
unit 1 0 0 0 changer serial=ZKLIB00201 name=library driver=zek drives=2 slots=20 ioelements=4
unit 1 0 1 0 lto gen=8 serial=ZK8F000202 name=drive1 driver=zek automation=yes
unit 1 0 2 0 lto gen=9 form=half serial=ZK9H000203 name=drive2 driver=zek
unit 1 0 5 0 disk serial=ZKDISK0204 claimed
library library drive1
library library drive2
cartridge library 0x0400 ZK0001L8
cartridge library 0x0401 ZK0002L9
# Port 2: Fibre Channel with the enterprise drive; its port loses it while it reboots after a
# microcode download, until the port is rescanned.
port 2
unit 2 0 3 0 enterprise model=R53 transport=fc serial=ZKE0000301 claimed reboot=90 rebootreturn=rescan
# A USB drive that only its DOS name reaches.
usbtape Tape7 lto gen=7 form=half serial=ZK7U000401 automation=yes
)";

namespace {

// What one line says, before anything is built. parseStatement fills the first three members, and
// readNumbers later adds the range-checked numbers, so the handlers can narrow them without
// testing again.
struct Statement {
    std::vector<std::string> words;  // the positional words, the keyword first
    // The text after the first equals sign, by key. A key given twice on a line keeps its last
    // value.
    std::map<std::string, std::string> values;
    // Holds "claimed" and "absent" when they follow the keyword; other words without an equals
    // sign are positional.
    std::set<std::string> flags;
    std::map<std::string, std::int64_t> numbers;  // the values of the keys that take a number
};

// Splits a line into words; a double-quoted part keeps its blanks.
bool splitWords(const std::string& line, std::vector<std::string>& words) {
    std::string word;
    // inWord is kept apart from the text of the word so that an empty pair of quotes still counts
    // as a word: dos "" gives two words, the second of them empty.
    bool quoted = false, inWord = false;
    for (char c : line) {
        if (c == '"') {
            // Quotes may open in the middle of a word and are dropped from it, so vendor="A B"
            // becomes the single word vendor=A B.
            quoted = !quoted;
            inWord = true;
        } else if (!quoted && (c == ' ' || c == '\t' || c == '\r')) {
            if (inWord) words.push_back(word);
            word.clear();
            inWord = false;
        } else {
            word += c;
            inWord = true;
        }
    }
    // The last word has no blank after it to end it, so it is stored here. A carriage return left
    // by a file with CRLF line ends was already treated as a blank.
    if (inWord) words.push_back(word);
    return !quoted;
}

// Cuts the line at the first '#', then sorts its words into positional words, values and flags.
// The cut comes before the quotes are looked at, so a '#' starts a comment even inside quotes, and
// the quote it cuts off is then reported as unterminated. A blank or comment line succeeds with no
// words.
bool parseStatement(const std::string& line, Statement& statement, std::string& error) {
    std::vector<std::string> words;
    if (!splitWords(line.substr(0, line.find('#')), words)) {
        error = "unterminated quote";
        return false;
    }
    for (const std::string& word : words) {
        // Whatever reads the word as a C string would stop there and drop the rest unseen.
        std::size_t nul = word.find('\0');
        if (nul != std::string::npos) {
            error = "NUL byte in a word, after \"" + word.substr(0, nul) + "\"";
            return false;
        }
        // The first equals sign divides key and value, and later ones belong to the value: a=b=c
        // gives key a with value b=c. Quotes are gone by now, so an equals sign inside them
        // divides as well.
        std::size_t equals = word.find('=');
        if (equals != std::string::npos)
            statement.values[word.substr(0, equals)] = word.substr(equals + 1);
        else if (!statement.words.empty() && (word == "claimed" || word == "absent"))
            statement.flags.insert(word);
        else
            statement.words.push_back(word);
    }
    return true;
}

// Both ends belong to the range.
struct Range {
    std::int64_t least;
    std::int64_t most;  // at most 32 bits, so that the digits cannot overflow
};

constexpr std::int64_t kLargest32 = 0xFFFFFFFF;
// Longer than any reboot or load of a simulated unit takes, and far inside the range of the
// machine clock that counts them.
constexpr std::int64_t kLongestSeconds = 24 * 60 * 60;
// Must be defined before kNumberKeys: objects at namespace scope in one source file are
// initialised in the order of their definitions, and the map computes its limits from this layout.
const ChangerLayout kDefaultLayout;

// The keys that take a number, with the numbers they take. Each element type of a library
// starts at the address the default layout gives it, so the counts keep the types apart.
const std::map<std::string, Range> kNumberKeys = {
    {"maxtransfer", {0, kLargest32}},
    {"pages", {0, kLargest32}},
    {"alignment", {0, kLargest32}},
    {"buses", {1, 0xFF}},  // the port's inquiry data count them in a byte
    {"type", {0, 0xFF}},
    {"gen", {1, 99}},
    {"loadid", {0, kLargest32}},
    {"reboot", {0, kLongestSeconds}},
    {"ready", {0, kLongestSeconds}},
    {"transports", {1, kDefaultLayout.firstImportExport - kDefaultLayout.firstTransport}},
    {"ioelements", {0, kDefaultLayout.firstDataTransfer - kDefaultLayout.firstImportExport}},
    {"drives", {1, kDefaultLayout.firstStorage - kDefaultLayout.firstDataTransfer}},
    {"slots", {1, 0x10000 - kDefaultLayout.firstStorage}},
};

// For the port, bus, target and lun of the positional words. Handlers cast these numbers to
// std::uint8_t and rely on this limit to lose nothing.
constexpr Range kAddressByte = {0, 0xFF};
// Keeps an element address within the std::uint16_t that the changer's methods are given.
constexpr Range kElementAddress = {0, 0xFFFF};

// Starting from the base itself makes any other character fail the last test, and so does a digit
// too large for the base: 'a' is 10, which is valid in base 16 and gives -1 in base 10.
int digitValue(char c, int base) {
    int value = base;
    if (c >= '0' && c <= '9') value = c - '0';
    if (c >= 'a' && c <= 'f') value = c - 'a' + 10;
    if (c >= 'A' && c <= 'F') value = c - 'A' + 10;
    return value < base ? value : -1;
}

// Decimal digits, or 0x and hexadecimal digits, in the range: no sign, and a leading 0 does not
// make the number octal.
std::optional<std::int64_t> number(const std::string& text, Range range) {
    // More than two characters are required, so a bare "0x" is read as decimal and refused at its
    // 'x'.
    const bool hexadecimal =
        text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X');
    const int base = hexadecimal ? 16 : 10;
    const std::size_t first = hexadecimal ? 2 : 0;
    // True for empty text, which would otherwise come out as 0.
    if (text.size() == first) return std::nullopt;
    std::int64_t value = 0;
    for (std::size_t i = first; i < text.size(); ++i) {
        int digit = digitValue(text[i], base);
        if (digit < 0) return std::nullopt;
        value = value * base + digit;
        // Testing after each digit, and not at the end, keeps a long run of digits from
        // overflowing: the value is at most 32 bits wide before the next multiplication. With a
        // limit of 255, "300" passes through 3 and 30 and is refused at 300.
        if (value > range.most) return std::nullopt;
    }
    // The lower limit has to wait for the last digit, since the start of a valid number may lie
    // below it: "08" for a least value of 1 is 0 after its first digit.
    if (value < range.least) return std::nullopt;
    return value;
}

// Reads the value of every key that takes a number into the statement's numbers.
bool readNumbers(Statement& s, std::string& error) {
    for (const auto& [key, text] : s.values) {
        auto range = kNumberKeys.find(key);
        // Keys outside the table, such as serial or transport, stay text. Unknown keys need no
        // care here, because run has checkWordsAndKeys refuse them first.
        if (range == kNumberKeys.end()) continue;
        std::optional<std::int64_t> value = number(text, range->second);
        if (!value) {
            error = key + " needs a number from " + std::to_string(range->second.least) + " to " +
                    std::to_string(range->second.most);
            return false;
        }
        s.numbers[key] = *value;
    }
    return true;
}

// The fallback is returned as it is, without a range check. Callers often pass a field's present
// value, so that an absent key leaves the field unchanged.
std::int64_t numberOr(const Statement& s, const char* key, std::int64_t fallback) {
    auto value = s.numbers.find(key);
    return value == s.numbers.end() ? fallback : value->second;
}

using Keys = std::set<std::string>;

// Shared by unit and usbtape lines. The unit form adds driver and version to them, and
// checkWordsAndKeys adds the keys of the kind.
const Keys kUnitKeys = {"transport", "serial", "vendor", "product",     "revision",
                        "type",      "name",   "reboot", "rebootreturn"};

// The keys each kind of unit takes beside kUnitKeys.
const std::map<std::string, Keys> kKindKeys = {
    {"lto", {"gen", "form", "automation", "loadid"}},
    {"enterprise", {"model", "automation", "loadid"}},
    {"changer", {"transports", "slots", "ioelements", "drives"}},
    {"disk", {}},
};

// The first set is taken by value, so the constant key sets passed in stay as they are.
Keys unionOf(Keys keys, const Keys& more) {
    keys.insert(more.begin(), more.end());
    return keys;
}

// Builds the machine statement by statement and keeps what later statements need to know about
// earlier ones: names, port lines and drive elements in use. One Builder serves one description,
// and the result it refers to must outlive it. Ports and units themselves go into
// Machine::instance(), which may already hold some from before.
class Builder {
  public:
    explicit Builder(MachineDescriptionResult& result) : result_(result) {}

    // The statement must have at least one word, the keyword. On false, error holds the reason.
    bool run(Statement& s, int line, std::string& error);
    // Once every statement is read: the line and reason of a port beyond a missing number.
    bool checkPortNumbers(int& line, std::string& error) const;

  private:
    using Handler = bool (Builder::*)(const Statement&, std::string&);

    // A statement: its handler, how many words it takes (the keyword first), the word that
    // names a unit kind (0: none), its keys beside those of the kind, and its flags.
    struct Form {
        Handler handler;
        // An upper limit: checkWordsAndKeys refuses words beyond it, while each handler reports
        // the words that are missing.
        std::size_t words;
        // An index into Statement::words. In "unit 0 0 1 0 lto" the kind is word 5, after the
        // keyword and four address numbers.
        std::size_t kindWord;
        Keys keys;
        Keys flags;
    };

    static bool checkWordsAndKeys(const Statement& s, const Form& form, std::string& error);
    bool checkNameIsFree(const Statement& s, std::string& error) const;

    bool port(const Statement& s, std::string& error);
    bool unit(const Statement& s, std::string& error);
    bool usbTape(const Statement& s, std::string& error);
    bool dosName(const Statement& s, std::string& error);
    bool library(const Statement& s, std::string& error);
    bool cartridge(const Statement& s, std::string& error);

    bool positional(const Statement& s, std::size_t count, std::vector<std::int64_t>& numbers,
                    std::string& error);
    std::shared_ptr<SpcUnit> makeUnit(const std::string& kind, const Statement& s,
                                      std::string& error);
    void rememberName(const Statement& s, const std::shared_ptr<SpcUnit>& unit);
    std::shared_ptr<SpcUnit> named(const std::string& name, std::string& error);

    MachineDescriptionResult& result_;
    int line_ = 0;                  // of the statement being built
    std::map<int, int> portLines_;  // the line of each port this description adds
    // Units named by this description, for library and cartridge lines to find. Units already in
    // the machine are not known here.
    std::map<std::string, std::shared_ptr<SpcUnit>> named_;
    // By changer name, the element address its next drive gets; the entry appears with the
    // changer's first library line.
    std::map<std::string, std::uint16_t> nextDriveElement_;
    std::map<std::string, std::string> libraryOfDrive_;  // by drive name, the changer's name
};

bool Builder::run(Statement& s, int line, std::string& error) {
    // Set before the handler runs, because port stores it for checkPortNumbers to report later.
    line_ = line;
    static const std::map<std::string, Form> forms = {
        {"port",
         {&Builder::port,
          2,
          0,
          {"maxtransfer", "pages", "alignment", "buses", "capabilities", "propertyquery", "vendor",
           "service", "location", "provider", "driverversion", "driverdate", "driverdesc", "setup"},
          {}}},
        {"unit",
         {&Builder::unit, 6, 5, unionOf(kUnitKeys, {"driver", "version"}), {"claimed", "absent"}}},
        {"usbtape", {&Builder::usbTape, 3, 2, kUnitKeys, {}}},
        {"dos", {&Builder::dosName, 2, 0, {}, {}}},
        {"library", {&Builder::library, 3, 0, {"ready"}, {}}},
        {"cartridge", {&Builder::cartridge, 4, 0, {}, {}}},
    };
    auto form = forms.find(s.words[0]);
    if (form == forms.end()) {
        error = "unknown statement \"" + s.words[0] + "\"";
        return false;
    }
    // The order counts. Unknown keys are refused before numbers are read, and numbers are
    // range-checked and the name found free before the handler changes the machine. The chain
    // stops at the first failure, so its reason is the one reported.
    return checkWordsAndKeys(s, form->second, error) && readNumbers(s, error) &&
           checkNameIsFree(s, error) && (this->*form->second.handler)(s, error);
}

// A name= names one unit: a second would silently take the name from the first.
bool Builder::checkNameIsFree(const Statement& s, std::string& error) const {
    auto name = s.values.find("name");
    if (name == s.values.end() || named_.count(name->second) == 0) return true;
    error = "a unit is named \"" + name->second + "\" already";
    return false;
}

// A scan walks the ports from 0 up to the first missing number: a port beyond it is never seen.
// Ports of the machine as it was count as well; the ports may come in any order.
bool Builder::checkPortNumbers(int& line, std::string& error) const {
    const auto& ports = Machine::instance().ports();
    int missing = 0;
    while (ports.count(missing) != 0) ++missing;
    // The missing number itself cannot be among the added ports, so upper_bound finds the lowest
    // added port past the gap. With ports 0, 1 and 3, the missing number is 2 and the line of port
    // 3 is reported. A port that was in the machine before and lies past a gap is not reported, as
    // it has no line here.
    auto beyond = portLines_.upper_bound(missing);
    if (beyond == portLines_.end()) return true;
    line = beyond->second;
    error = "port " + std::to_string(beyond->first) + " leaves a gap: no port " +
            std::to_string(missing) + " is described, and a scan stops at the first missing port";
    return false;
}

// Refuses a word past the statement's last, and a key or flag it does not take (a misspelt one
// would otherwise be ignored). The keys of a missing or unknown kind are not checked: the kind is
// the error.
bool Builder::checkWordsAndKeys(const Statement& s, const Form& form, std::string& error) {
    if (s.words.size() > form.words) {
        error = "unexpected word \"" + s.words[form.words] + "\"";
        return false;
    }
    Keys keys = form.keys;
    if (form.kindWord != 0) {
        if (s.words.size() <= form.kindWord) return true;
        auto kind = kKindKeys.find(s.words[form.kindWord]);
        if (kind == kKindKeys.end()) return true;
        // The kind decides which further keys are valid: gen is accepted for an lto unit, but the
        // same key on a disk is unknown.
        keys = unionOf(keys, kind->second);
    }
    for (const auto& [key, value] : s.values) {
        if (keys.count(key) != 0) continue;
        error = "unknown key \"" + key + "\" for " + s.words[0];
        return false;
    }
    // parseStatement recognises the flags on any statement, so this is where "port 1 claimed" is
    // refused.
    for (const std::string& flag : s.flags) {
        if (form.flags.count(flag) != 0) continue;
        error = "unexpected word \"" + flag + "\"";
        return false;
    }
    return true;
}

// Reads `count` numbers after the keyword.
bool Builder::positional(const Statement& s, std::size_t count, std::vector<std::int64_t>& numbers,
                         std::string& error) {
    // The keyword takes up one word, hence one more than the count.
    if (s.words.size() < count + 1) {
        error = s.words[0] + " needs " + std::to_string(count) + " numbers";
        return false;
    }
    // Starts at 1 to pass over the keyword. Numbers are appended in order, so the caller finds the
    // first one at index 0.
    for (std::size_t i = 1; i <= count; ++i) {
        std::optional<std::int64_t> value = number(s.words[i], kAddressByte);
        if (!value) {
            error = "\"" + s.words[i] + "\" is not a number from " +
                    std::to_string(kAddressByte.least) + " to " + std::to_string(kAddressByte.most);
            return false;
        }
        numbers.push_back(*value);
    }
    return true;
}

// Adds a port and applies the keys that are present; settings without a key keep what the new port
// came with. A number in use is refused, whether an earlier line or the machine as it was put it
// there.
bool Builder::port(const Statement& s, std::string& error) {
    std::vector<std::int64_t> n;
    if (!positional(s, 1, n, error)) return false;
    // From here on this local variable hides the parsing function of the same name.
    const int number = static_cast<int>(n[0]);
    if (Machine::instance().port(number) != nullptr) {
        error = "port " + std::to_string(number) + " is described already";
        return false;
    }
    // Lets checkPortNumbers name this line if the port turns out to lie beyond a gap.
    portLines_[number] = line_;
    ScsiPort& port = Machine::instance().addPort(number);
    AdapterLimits& adapter = port.adapter();
    struct Limit {
        const char* key;
        std::uint32_t* field;
    };
    const Limit limits[] = {{"maxtransfer", &adapter.maximumTransferLength},
                            {"pages", &adapter.maximumPhysicalPages},
                            {"alignment", &adapter.alignmentMask}};
    // The field's present value is the fallback, so an absent key writes back what was there.
    for (const Limit& limit : limits)
        *limit.field = static_cast<std::uint32_t>(numberOr(s, limit.key, *limit.field));
    HostAdapterData& hba = port.hostAdapter();
    const std::pair<const char*, std::optional<std::string>*> setupTexts[] = {
        {"vendor", &hba.manufacturer}, {"service", &hba.service}, {"location", &hba.location}};
    // A key given with an empty value counts as given and sets the text to empty.
    for (const auto& [key, field] : setupTexts)
        if (s.values.count(key) != 0) *field = s.values.at(key);
    const std::pair<const char*, const char*> driverTexts[] = {{"provider", "ProviderName"},
                                                               {"driverversion", "DriverVersion"},
                                                               {"driverdate", "DriverDate"},
                                                               {"driverdesc", "DriverDesc"}};
    for (const auto& [key, valueName] : driverTexts)
        if (s.values.count(key) != 0) hba.driverValues[valueName] = registryText(s.values.at(key));
    // "no" turns this off and any other value turns it on; the capabilities and propertyquery keys
    // below read their values the same way.
    if (s.values.count("setup") != 0) hba.listed = s.values.at("setup") != "no";
    if (s.numbers.count("buses") != 0) port.setBusCount(static_cast<int>(s.numbers.at("buses")));
    if (s.values.count("capabilities") != 0)
        adapter.answersCapabilities = s.values.at("capabilities") != "no";
    if (s.values.count("propertyquery") != 0)
        adapter.answersPropertyQuery = s.values.at("propertyquery") != "no";
    return true;
}

// An absent key gives the fallback. An empty result means that the key is there with a value that
// is not known, which makeUnit reports as an error.
std::optional<Transport> transportOf(const Statement& s, Transport fallback) {
    auto value = s.values.find("transport");
    if (value == s.values.end()) return fallback;
    static const std::map<std::string, Transport> transports = {
        {"sas", Transport::Sas}, {"fc", Transport::FibreChannel}, {"spi", Transport::Parallel}};
    auto found = transports.find(value->second);
    if (found == transports.end()) return std::nullopt;
    return found->second;
}

// The fallback stands in for an absent key, not for an empty value: serial="" gives an empty
// serial.
std::string valueOr(const Statement& s, const char* key, const std::string& fallback) {
    auto value = s.values.find(key);
    return value == s.values.end() ? fallback : value->second;
}

// How the unit comes back after it took a microcode image: reboot=<seconds>,
// rebootreturn=itself|rescan|never|notready.
bool setReboot(SpcUnit& unit, const Statement& s, std::string& error) {
    // A reference into the unit, so the settings below take effect directly. If rebootreturn is
    // then refused, the seconds are already set, but makeUnit drops the unit.
    RebootBehaviour& reboot = unit.microcode().reboot();
    if (s.numbers.count("reboot") != 0)
        reboot.seconds = static_cast<double>(s.numbers.at("reboot"));
    auto value = s.values.find("rebootreturn");
    if (value == s.values.end()) return true;
    static const std::map<std::string, RebootReturn> returns = {
        {"itself", RebootReturn::ByItself},
        {"rescan", RebootReturn::AfterRescan},
        {"never", RebootReturn::Never},
        {"notready", RebootReturn::NeverReady}};
    auto found = returns.find(value->second);
    if (found == returns.end()) {
        error = "rebootreturn needs itself, rescan, never or notready";
        return false;
    }
    reboot.kind = found->second;
    return true;
}

// automation=yes|no and loadid=<32-bit number>: the vital product data of a tape drive.
bool describeTapeVpd(TapeDrive& drive, const Statement& s, std::string& error) {
    // With neither key the drive keeps the data it was built with. One key is enough to replace
    // them: loadid=5 alone means automation=yes with load id 5, and automation=no alone uses
    // kFirstLoadId.
    if (s.values.count("automation") == 0 && s.values.count("loadid") == 0) return true;
    const std::string automation = valueOr(s, "automation", "yes");
    if (automation != "yes" && automation != "no") {
        error = "automation needs yes or no";
        return false;
    }
    giveTapeVpd(drive, automation == "yes",
                static_cast<std::uint32_t>(numberOr(s, "loadid", kFirstLoadId)));
    return true;
}

// transports=, slots=, ioelements=, drives=: how many elements of each type a library has.
ChangerLayout changerLayout(const Statement& s) {
    // Starts from the default layout and replaces counts alone; the first address of each element
    // type stays. The limits in kNumberKeys hold each count within the space before the next type
    // and within 16 bits.
    ChangerLayout layout;
    const std::pair<const char*, std::uint16_t ChangerLayout::*> counts[] = {
        {"transports", &ChangerLayout::transports},
        {"ioelements", &ChangerLayout::importExport},
        {"drives", &ChangerLayout::dataTransfer},
        {"slots", &ChangerLayout::storage},
    };
    for (const auto& [key, count] : counts)
        layout.*count = static_cast<std::uint16_t>(numberOr(s, key, layout.*count));
    return layout;
}

// Builds a unit in steps: the identity that belongs to its kind, then the line's own texts over
// it, then the object, and last its reboot behaviour. Returns null with error set on a bad value.
// It puts nothing on a port itself, so the caller can give up without having to remove the unit.
std::shared_ptr<SpcUnit> Builder::makeUnit(const std::string& kind, const Statement& s,
                                           std::string& error) {
    // Checked before the kind, so a line with both an unknown transport and an unknown kind
    // reports the transport.
    std::optional<Transport> transport =
        transportOf(s, kind == "enterprise" ? Transport::FibreChannel : Transport::Sas);
    if (!transport) {
        error = "unknown transport \"" + s.values.at("transport") + "\"";
        return nullptr;
    }
    UnitIdentity identity;
    if (kind == "lto") {
        static const std::map<std::string, LtoForm> forms = {{"full", LtoForm::FullHeight},
                                                             {"half", LtoForm::HalfHeight},
                                                             {"gen", LtoForm::GenNaming}};
        auto form = forms.find(valueOr(s, "form", "full"));
        if (form == forms.end()) {
            error = "form needs full, half or gen";
            return nullptr;
        }
        identity = ltoDrive(static_cast<int>(numberOr(s, "gen", 8)), form->second, *transport,
                            valueOr(s, "serial", "ZK00000001"));
    } else if (kind == "enterprise") {
        identity = enterpriseDrive(valueOr(s, "model", "R53"), *transport,
                                   valueOr(s, "serial", "ZK00000E01"));
    } else if (kind == "changer") {
        identity = mediumChanger(*transport, valueOr(s, "serial", "ZK00000C01"));
    } else if (kind == "disk") {
        // Peripheral device type 0x00 is a direct access block device in the SCSI standard.
        identity.peripheralType = 0x00;
        identity.product = "SIMULATED DISK";
        identity.serial = valueOr(s, "serial", "ZK00000D01");
        identity.transport = *transport;
    } else {
        error = "unknown unit kind \"" + kind + "\"";
        return nullptr;
    }
    // These overrides come after the kind has filled the identity, and each falls back to what the
    // kind chose.
    identity.vendor = valueOr(s, "vendor", identity.vendor);
    identity.product = valueOr(s, "product", identity.product);
    identity.revision = valueOr(s, "revision", identity.revision);
    // Changes the type in the identity and not the class of the object: the kind still decides
    // below whether a MediumChanger, an SpcUnit or a TapeDrive is made.
    identity.peripheralType =
        static_cast<std::uint8_t>(numberOr(s, "type", identity.peripheralType));
    std::shared_ptr<SpcUnit> unit;
    if (kind == "changer") {
        unit = std::make_shared<MediumChanger>(changerLayout(s), identity);
    } else if (kind == "disk") {
        unit = std::make_shared<SpcUnit>(identity);
    } else {
        // Reached for lto and enterprise alone, since an unknown kind has returned above. The
        // drive is kept under its own type until describeTapeVpd has run, as that needs a
        // TapeDrive.
        auto drive = std::make_shared<TapeDrive>(identity);
        if (!describeTapeVpd(*drive, s, error)) return nullptr;
        unit = drive;
    }
    if (!setReboot(*unit, s, error)) return nullptr;
    return unit;
}

void Builder::rememberName(const Statement& s, const std::shared_ptr<SpcUnit>& unit) {
    auto name = s.values.find("name");
    if (name == s.values.end()) return;
    // No name can be overwritten here, because run has called checkNameIsFree. The unit is shared:
    // the result hands the same object to the caller of the loader.
    named_[name->second] = unit;
    result_.units[name->second] = unit;
}

// Hands a claimed unit to a driver device of the maker's (or another) driver under the next
// free class device name of its type.
bool claimByDriver(int port, UnitSlot& slot, const std::string& driver, const std::string& version,
                   std::string& error) {
    static const std::map<std::string, DriverKind> kinds = {{"zek", DriverKind::Tape},
                                                            {"foreign", DriverKind::Foreign}};
    auto kind = kinds.find(driver);
    // The first byte of the inquiry data carries the peripheral device type: 0x01 is a tape drive
    // and 0x08 a medium changer. A type= key on the line therefore decides what can be claimed.
    std::uint8_t type = slot.unit->inquiryData()[0];
    if (kind == kinds.end() || (type != 0x01 && type != 0x08)) {
        error = "driver=" + driver + " needs zek or foreign and a tape drive or changer";
        return false;
    }
    DriverKind driverKind = kind->second;
    // The table gives "zek" the tape kind, which is switched here for a changer. A foreign driver
    // keeps its kind for both types.
    if (driverKind == DriverKind::Tape && type == 0x08) driverKind = DriverKind::Changer;
    // Finds the lowest number whose path is not registered yet, counting devices that were there
    // before this description. With 0 and 1 taken, the unit gets 2.
    int n = 0;
    while (Machine::instance().hasDevice(classDevicePath(type, n))) ++n;
    slot.claimed = true;
    addDriverDevice(
        classDosName(type, n), driverKind,
        ScsiAddress{static_cast<std::uint8_t>(port), slot.pathId, slot.targetId, slot.lun},
        version);
    return true;
}

// Tests the address and builds the unit before it adds anything, so a bad address or a bad key
// leaves the port as it was. The driver is dealt with after the unit is on the port, because
// claiming works on the slot.
bool Builder::unit(const Statement& s, std::string& error) {
    std::vector<std::int64_t> a;
    if (!positional(s, 4, a, error)) return false;
    if (s.words.size() < 6) {
        error = "unit needs a kind";
        return false;
    }
    // The port may come from an earlier line or from the machine as it was; a port line further
    // down comes too late.
    ScsiPort* port = Machine::instance().port(static_cast<int>(a[0]));
    if (port == nullptr) {
        error = "port " + std::to_string(a[0]) + " is not described";
        return false;
    }
    if (port->find(static_cast<std::uint8_t>(a[1]), static_cast<std::uint8_t>(a[2]),
                   static_cast<std::uint8_t>(a[3])) != nullptr) {
        error = "port " + std::to_string(a[0]) + " has a unit at bus " + std::to_string(a[1]) +
                ", target " + std::to_string(a[2]) + ", lun " + std::to_string(a[3]) + " already";
        return false;
    }
    std::shared_ptr<SpcUnit> unit = makeUnit(s.words[5], s, error);
    if (!unit) return false;
    UnitSlot& slot = port->addUnit(static_cast<std::uint8_t>(a[1]), static_cast<std::uint8_t>(a[2]),
                                   static_cast<std::uint8_t>(a[3]), unit);
    rememberName(s, unit);
    // A driver= key takes precedence over the claimed flag: claimByDriver marks the slot as
    // claimed itself, so the flag adds nothing beside it.
    if (s.values.count("driver") != 0) {
        if (!claimByDriver(port->number(), slot, s.values.at("driver"),
                           valueOr(s, "version", "ZK2.9.1"), error))
            return false;
    } else if (s.flags.count("claimed") != 0) {
        claimUnit(port->number(), slot);
    }
    // Set last and apart from the claim: an absent unit still has its slot, its name and any
    // driver device made for it.
    slot.present = s.flags.count("absent") == 0;
    return true;
}

// Makes a unit that sits on no port. It is registered under the path of its DOS name, and the name
// also goes into the list of DOS names so that a query of the list shows it.
bool Builder::usbTape(const Statement& s, std::string& error) {
    if (s.words.size() < 3) {
        error = "usbtape needs a DOS name and a kind";
        return false;
    }
    std::shared_ptr<SpcUnit> unit = makeUnit(s.words[2], s, error);
    if (!unit) return false;
    rememberName(s, unit);
    addStandaloneClassDevice(dosDevicePath(s.words[1]), unit);
    Machine::instance().dosDeviceNames().push_back(s.words[1]);
    return true;
}

// Lists a name without registering a device for it here, unlike usbtape.
bool Builder::dosName(const Statement& s, std::string& error) {
    if (s.words.size() < 2) {
        error = "dos needs a name";
        return false;
    }
    Machine::instance().dosDeviceNames().push_back(s.words[1]);
    return true;
}

// Returns null with error set for an unknown name; cartridge relies on that error to tell this
// case from a unit of the wrong type.
std::shared_ptr<SpcUnit> Builder::named(const std::string& name, std::string& error) {
    auto unit = named_.find(name);
    if (unit != named_.end()) return unit->second;
    error = "no unit named \"" + name + "\"";
    return nullptr;
}

// Puts a named drive into the next free drive element of a named changer. The order of the library
// lines thus fixes the element addresses.
bool Builder::library(const Statement& s, std::string& error) {
    if (s.words.size() < 3) {
        error = "library needs a changer and a drive";
        return false;
    }
    std::shared_ptr<SpcUnit> unit = named(s.words[1], error);
    if (!unit) return false;
    auto changer = std::dynamic_pointer_cast<MediumChanger>(unit);
    if (!changer) {
        error = "\"" + s.words[1] + "\" is not a changer";
        return false;
    }
    std::shared_ptr<SpcUnit> drive = named(s.words[2], error);
    if (!drive) return false;
    if (std::dynamic_pointer_cast<MediumChanger>(drive)) {
        error = "\"" + s.words[2] + "\" is a changer, not a drive";
        return false;
    }
    // Drives are tracked by name. A unit has at most one name and a name belongs to one unit, so
    // this keeps a drive from being attached twice, be it to the same changer or to another.
    auto held = libraryOfDrive_.find(s.words[2]);
    if (held != libraryOfDrive_.end()) {
        error = "\"" + s.words[2] + "\" is in library \"" + held->second + "\" already";
        return false;
    }
    const ChangerLayout& layout = changer->layout();
    // try_emplace stores the first address on the changer's first library line and returns the
    // stored one on later lines. The reference lets next++ below move the stored value on. With
    // drives=2, two lines take the first and second element and a third is refused.
    std::uint16_t& next =
        nextDriveElement_.try_emplace(s.words[1], layout.firstDataTransfer).first->second;
    // Both sides are computed as int, so a sum past 0xFFFF does not wrap round to a small number.
    if (next >= layout.firstDataTransfer + layout.dataTransfer) {
        error = "\"" + s.words[1] + "\" has no free drive element";
        return false;
    }
    // The ready= value is in whole seconds, and 0 when the key is absent.
    changer->attachDrive(next++, drive, static_cast<double>(numberOr(s, "ready", 0)));
    libraryOfDrive_[s.words[2]] = s.words[1];
    return true;
}

bool Builder::cartridge(const Statement& s, std::string& error) {
    if (s.words.size() < 4) {
        error = "cartridge needs a changer, an element address and a volume tag";
        return false;
    }
    // A cast of a null pointer gives null, so an unknown name and a unit that is no changer both
    // end in the test below; the first of them has already set error.
    auto changer = std::dynamic_pointer_cast<MediumChanger>(named(s.words[1], error));
    std::optional<std::int64_t> address = number(s.words[2], kElementAddress);
    // The order of the tests matters: the changer and the address must be known to exist before
    // element is asked. An address such as 0x0400, which is 1024, must also belong to an element
    // of this changer.
    if (!changer || !address || changer->element(static_cast<std::uint16_t>(*address)) == nullptr) {
        // Keeps the reason from named and writes this one for a unit that is no changer, a
        // malformed address or an address without an element.
        if (error.empty()) error = "no element " + s.words[2] + " in \"" + s.words[1] + "\"";
        return false;
    }
    changer->placeCartridge(static_cast<std::uint16_t>(*address), s.words[3]);
    return true;
}

}  // namespace

// Adds to the machine as it stands and does not reset it. On failure the result has the line and
// reason, and its units are those named before the error.
MachineDescriptionResult loadMachineDescription(std::istream& description) {
    MachineDescriptionResult result;
    Builder builder(result);
    std::string line;
    for (int number = 1; std::getline(description, line); ++number) {
        // A byte-order mark, as editors put it before UTF-8 text, is no part of the first word.
        static const std::string kByteOrderMark = "\xEF\xBB\xBF";
        if (number == 1 && line.compare(0, kByteOrderMark.size(), kByteOrderMark) == 0)
            line.erase(0, kByteOrderMark.size());
        Statement statement;
        std::string error;
        // A line without words never reaches the builder, which needs a keyword to look up.
        bool done = parseStatement(line, statement, error) &&
                    (statement.words.empty() || builder.run(statement, number, error));
        if (done) continue;
        result.ok = false;
        result.line = number;
        result.error = error;
        return result;
    }
    // Runs after the last line, since ports may come in any order. It writes line and error on
    // failure alone.
    result.ok = builder.checkPortNumbers(result.line, result.error);
    return result;
}

MachineDescriptionResult loadMachineDescriptionFile(const std::string& path) {
    // A folder opens as a stream on some systems and then reads as an empty machine.
    std::error_code ignored;
    // This overload reports problems through the error code instead of throwing. A missing path
    // gives false here and then fails to open below.
    const bool folder = std::filesystem::is_directory(path, ignored);
    std::ifstream file;
    if (!folder) file.open(path);
    // The folder has to be tested again: a stream that was not opened has no error state, so !file
    // alone would let it through.
    if (folder || !file) {
        MachineDescriptionResult result;
        result.ok = false;
        result.error = "cannot read " + path + (folder ? ": it is a folder" : "");
        return result;
    }
    return loadMachineDescription(file);
}

MachineDescriptionResult loadDefaultMachine() {
    std::istringstream description(kDefaultMachineDescription);
    return loadMachineDescription(description);
}

}  // namespace sim
