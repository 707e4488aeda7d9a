/*
 * Loads text descriptions of a simulated machine and checks either what was built or the line and
 * wording of the refusal. The loader builds into the one shared sim::Machine, where the tests look
 * up ports, slots and devices. The result maps the name= of a unit to its object, which is how
 * they reach drives and changers. Because the machine is shared, tests that go through a table of
 * texts reset it before each row.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "TempWorkDir.h"
#include "platform/scsi.h"
#include "platform/zekdriver.h"
#include "sim/Machine.h"
#include "sim/MachineDescription.h"
#include "sim/MediumChanger.h"

namespace {

// Does not reset the machine, so a test that loads several texts has to do so itself before each
// load.
sim::MachineDescriptionResult load(const std::string& text) {
    std::istringstream in(text);
    return sim::loadMachineDescription(in);
}

// The description `text` read from a file of a fresh machine, as the host reads one.
sim::MachineDescriptionResult loadFromFile(const zektest::TempWorkDir& dir,
                                           const std::string& text) {
    // Comes before the load, so that no port of the previous case counts towards this one. The
    // loader gets a bare file name, so `dir` has to be the current directory. The line end added
    // below closes the last statement, which the texts leave open.
    sim::Machine::instance().reset();
    dir.write("machine.txt", text + "\n");
    return sim::loadMachineDescriptionFile("machine.txt");
}

// The statements of ports 0 to n - 1, which a port n needs before it.
std::string portsBelow(int n) {
    // portsBelow(2) is "port 0\nport 1\n". The text is empty or ends with a line end, so a caller
    // can put the next statement straight behind it.
    std::string text;
    for (int port = 0; port < n; ++port) text += "port " + std::to_string(port) + "\n";
    return text;
}

// Sends a control call that answers into `out` on a freshly opened device.
bool ask(const std::string& path, std::uint32_t code, std::vector<std::uint8_t>& out) {
    auto& machine = sim::Machine::instance();
    std::uint32_t error = 0;
    void* handle = machine.open(path, error);
    // False stands both for a device that does not open and for a call that is refused. A test
    // that expects false should therefore show in another way that the device exists.
    if (handle == nullptr) return false;
    sim::IoctlCall call;
    call.code = code;
    call.out = out.data();
    // The vector's size on entry is the room offered to the device. It is not resized to the
    // answer, so the caller has to size it beforehand.
    call.outSize = static_cast<std::uint32_t>(out.size());
    bool answered = machine.deviceIoControl(handle, call);
    machine.closeHandle(handle);
    return answered;
}

TEST(MachineDescription, BuildsPortsUnitsAndDevices) {
    // One text with every kind of statement. The units follow the ports they sit on, and the
    // library and cartridge lines come after the units whose names they use.
    sim::MachineDescriptionResult result = load(R"(
# a comment line; the ports in any order, numbered from 0 without a gap
port 3
port 1
port 0
port 2
port 4 maxtransfer=0x20000 pages=33 alignment=3 buses=2 vendor="Other Adapters Inc" driverversion=1.2.3
unit 4 1 6 0 lto gen=7 form=half transport=spi serial=ZKA claimed   # trailing comment
unit 4 0 2 1 enterprise model=R52 serial=ZKB absent
unit 4 0 3 0 changer serial=ZKL name=lib driver=zek version=ZKC9
unit 4 0 4 0 lto gen=9 serial=ZKD name=drv driver=zek
unit 4 0 5 0 lto gen=9 serial=ZKF driver=foreign
unit 4 0 7 0 disk product="BIG DISK" type=0x00
usbtape Tape9 lto gen=6 serial=ZKU
dos COM1
library lib drv ready=5
cartridge lib 0x0400 VOL001L9
)");
    // ASSERT, because everything below looks into the machine that this load should have built. On
    // failure it prints the line and the reason.
    ASSERT_TRUE(result.ok) << result.line << ": " << result.error;
    auto& machine = sim::Machine::instance();
    sim::ScsiPort* port = machine.port(4);
    ASSERT_NE(port, nullptr);
    EXPECT_EQ(port->adapter().maximumTransferLength, 0x20000u);
    EXPECT_EQ(port->adapter().maximumPhysicalPages, 33u);
    EXPECT_EQ(port->adapter().alignmentMask, 3u);
    EXPECT_EQ(port->busCount(), 2);
    EXPECT_EQ(port->hostAdapter().manufacturer, std::optional<std::string>("Other Adapters Inc"));
    EXPECT_EQ(port->hostAdapter().driverValues.at("DriverVersion").bytes,
              sim::registryText("1.2.3").bytes);

    // Six unit lines give six slots: "absent" clears the slot's present mark but does not remove
    // it. The usbtape has no address on the port and is not among them.
    ASSERT_EQ(port->units().size(), 6u);
    const sim::UnitSlot* claimed = port->find(1, 6, 0);
    ASSERT_NE(claimed, nullptr);
    EXPECT_TRUE(claimed->claimed);
    // The low five bits of the first inquiry byte are the device type, and 1 is a tape drive.
    EXPECT_EQ(claimed->unit->inquiryData()[0], 0x01);
    const sim::UnitSlot* absent = port->find(0, 2, 1);
    const sim::UnitSlot* claimedTape = port->find(0, 3, 0);
    const sim::UnitSlot* diskSlot = port->find(0, 7, 0);
    ASSERT_TRUE(absent != nullptr && claimedTape != nullptr && diskSlot != nullptr);
    EXPECT_FALSE(absent->present);
    // This slot, target 3, holds the changer. Its line does not say "claimed"; naming a driver is
    // enough to claim the unit.
    EXPECT_TRUE(claimedTape->claimed);
    EXPECT_FALSE(diskSlot->claimed);
    std::vector<std::uint8_t> disk = diskSlot->unit->inquiryData();
    // The product name starts at byte 16 of standard inquiry data, behind 8 header bytes and 8 of
    // vendor.
    EXPECT_EQ(std::string(disk.begin() + 16, disk.begin() + 24), "BIG DISK");

    // Names are numbered by kind in the order of the statements: Tape0 is the claimed drive on bus
    // 1, Tape1 the one with driver=zek and Tape2 the one with driver=foreign. The absent drive and
    // the disk are not claimed and get no name. The names of usbtape and dos are taken as written.
    EXPECT_EQ(machine.dosDeviceNames(),
              (std::vector<std::string>{"Tape0", "Changer0", "Tape1", "Tape2", "Tape9", "COM1"}));
    // The answer is a four-byte length and then port, bus, target and lun, so the comparison
    // starts at byte 4. Asking for "tape0" also shows that letter case does not matter in a device
    // name.
    std::vector<std::uint8_t> address(8);
    ASSERT_TRUE(ask("\\\\.\\tape0", win::IOCTL_SCSI_GET_ADDRESS, address));
    EXPECT_EQ(std::vector<std::uint8_t>(address.begin() + 4, address.end()),
              (std::vector<std::uint8_t>{4, 1, 6, 0}));
    std::vector<std::uint8_t> version(12);
    // Whether a device answers the version query depends on its driver. Tape0 is claimed without
    // driver=zek and does not answer, Changer0 answers its own code with the text of version=, and
    // Tape2 has a foreign driver. Tape2 still gives its address, so the device itself is there.
    EXPECT_FALSE(ask("\\\\.\\Tape0", win::IOCTL_QUERY_DRIVER_VERSION, version));
    EXPECT_TRUE(ask("\\\\.\\Changer0", win::IOCTL_QUERY_DRIVER_VERSION_CHANGER, version));
    EXPECT_EQ(std::string(reinterpret_cast<char*>(version.data())), "ZKC9");
    EXPECT_TRUE(ask("\\\\.\\Tape1", win::IOCTL_QUERY_DRIVER_VERSION, version));
    EXPECT_FALSE(ask("\\\\.\\Tape2", win::IOCTL_QUERY_DRIVER_VERSION, version));
    EXPECT_TRUE(ask("\\\\.\\Tape2", win::IOCTL_SCSI_GET_ADDRESS, address));
    EXPECT_TRUE(machine.hasDevice("\\\\.\\Tape9"));

    auto library = std::dynamic_pointer_cast<sim::MediumChanger>(result.units.at("lib"));
    ASSERT_NE(library, nullptr);
    // The library line puts the drive into the first drive element, 0x0100. The drive's serial
    // number stands in the identifier behind 8 bytes of vendor and 16 of product, hence at 24.
    EXPECT_EQ(library->element(0x0100)->identifier.find("ZKD"), 24u);
    EXPECT_TRUE(library->element(0x0400)->full);
    EXPECT_EQ(library->element(0x0400)->volumeTag, "VOL001L9");
    EXPECT_NE(result.units.count("drv"), 0u);
}

TEST(MachineDescription, StopsAtTheFirstStatementItCannotRead) {
    struct Case {
        const char* text;
        int line;
        const char* error;
    };
    const Case cases[] = {
        {"port 0\nfloppy 1\nport 1\n", 2, "unknown statement \"floppy\""},
        {"unit 3 0 1 0 lto\n", 1, "port 3 is not described"},
        {"port 0\nunit 0 0 1\n", 2, "unit needs 4 numbers"},
        {"port 0\nunit 0 0 x 0 lto\n", 2, "\"x\" is not a number from 0 to 255"},
        {"port 256\n", 1, "\"256\" is not a number from 0 to 255"},
        {"port 0\nunit 0 0 1 0\n", 2, "unit needs a kind"},
        {"port 0\nunit 0 0 1 0 scanner\n", 2, "unknown unit kind \"scanner\""},
        {"port 0\nunit 0 0 1 0 lto gen=seven\n", 2, "gen needs a number from 1 to 99"},
        {"port 0\nunit 0 0 1 0 lto form=tall\n", 2, "form needs full, half or gen"},
        {"port 0\nunit 0 0 1 0 lto transport=usb\n", 2, "unknown transport \"usb\""},
        {"port 0\nunit 0 0 1 0 disk driver=zek\n", 2,
         "driver=zek needs zek or foreign and a tape drive or changer"},
        {"port 0 vendor=\"open\n", 1, "unterminated quote"},
        {"port 0 pages=many\n", 1, "pages needs a number from 0 to 4294967295"},
        {"library lib drv\n", 1, "no unit named \"lib\""},
        {"port 0\nunit 0 0 1 0 lto name=a\nunit 0 0 2 0 lto name=b\nlibrary a b\n", 4,
         "\"a\" is not a changer"},
        {"port 0\nunit 0 0 1 0 changer name=c\nunit 0 0 2 0 lto name=a\nunit 0 0 3 0 lto name=b\n"
         "unit 0 0 4 0 lto name=d\nlibrary c a\nlibrary c b\nlibrary c d\n",
         8, "\"c\" has no free drive element"},
        {"port 0\nunit 0 0 1 0 changer name=c\ncartridge c 0x9999 T\n", 3,
         "no element 0x9999 in \"c\""},
        {"usbtape Tape1\n", 1, "usbtape needs a DOS name and a kind"},
        {"port 0\nunit 0 0 1 0 lto reboot=soon\n", 2, "reboot needs a number from 0 to 86400"},
        {"port 0\nunit 0 0 1 0 lto rebootreturn=later\n", 2,
         "rebootreturn needs itself, rescan, never or notready"},
        // Keys, flags and words a statement does not take.
        {"port 0 maxtransfers=65536\n", 1, "unknown key \"maxtransfers\" for port"},
        {"port 0\nunit 0 0 1 0 lto gen=8 sreial=ZK1\n", 2, "unknown key \"sreial\" for unit"},
        {"port 0\nunit 0 0 1 0 disk gen=8\n", 2, "unknown key \"gen\" for unit"},
        {"port 0\nunit 0 0 1 0 lto drives=4\n", 2, "unknown key \"drives\" for unit"},
        {"port 0\nunit 0 0 1 0 changer automation=yes\n", 2, "unknown key \"automation\" for unit"},
        {"usbtape Tape1 lto driver=zek\n", 1, "unknown key \"driver\" for usbtape"},
        {"port 0\nunit 0 0 1 0 changer name=c\nunit 0 0 2 0 lto name=a\nlibrary c a redy=5\n", 4,
         "unknown key \"redy\" for library"},
        {"dos COM1 kind=serial\n", 1, "unknown key \"kind\" for dos"},
        {"port 0\nunit 0 0 1 0 lto claimd\n", 2, "unexpected word \"claimd\""},
        {"port 0 claimed\n", 1, "unexpected word \"claimed\""},
        {"port 0 1\n", 1, "unexpected word \"1\""},
        {"usbtape Tape1 lto absent\n", 1, "unexpected word \"absent\""},
        // One unit per address of a port; the same address on another bus or port is another.
        {"port 0\nport 1\nunit 0 0 1 0 lto\nunit 0 1 1 0 lto\nunit 1 0 1 0 lto\nunit 0 0 1 1 lto\n"
         "unit 0 0 1 0 disk\n",
         7, "port 0 has a unit at bus 0, target 1, lun 0 already"},
        // A library's geometry, at its bounds and one past them.
        {"port 0\nunit 0 0 1 0 changer transports=0\n", 2,
         "transports needs a number from 1 to 15"},
        {"port 0\nunit 0 0 1 0 changer transports=16\n", 2,
         "transports needs a number from 1 to 15"},
        {"port 0\nunit 0 0 1 0 changer ioelements=241\n", 2,
         "ioelements needs a number from 0 to 240"},
        {"port 0\nunit 0 0 1 0 changer drives=0\n", 2, "drives needs a number from 1 to 768"},
        {"port 0\nunit 0 0 1 0 changer drives=769\n", 2, "drives needs a number from 1 to 768"},
        {"port 0\nunit 0 0 1 0 changer slots=0\n", 2, "slots needs a number from 1 to 64512"},
        {"port 0\nunit 0 0 1 0 changer slots=64513\n", 2, "slots needs a number from 1 to 64512"},
        {"port 0\nunit 0 0 1 0 changer slots=many\n", 2, "slots needs a number from 1 to 64512"},
    };
    for (const Case& c : cases) {
        // Ports left from the row before would change what this one meets: "port 3 is not
        // described" holds just on a machine without port 3.
        sim::Machine::instance().reset();
        sim::MachineDescriptionResult result = load(c.text);
        EXPECT_FALSE(result.ok) << c.text;
        EXPECT_EQ(result.line, c.line) << c.text;
        EXPECT_EQ(result.error, c.error) << c.text;
    }
    // Loads the first row once more to look at the machine and not at the result: "port 1" stands
    // behind the refused line and must not have been built.
    sim::Machine::instance().reset();
    load("port 0\nfloppy 1\nport 1\n");
    EXPECT_EQ(sim::Machine::instance().port(1), nullptr);
}

// A machine a scan can walk whole: ports from 0 without a gap, each once; one unit per name,
// one library per drive. A byte-order mark before the first statement is no part of it.
TEST(MachineDescription, RefusesAPortGapADuplicateOrADriveInTwoLibrariesAndSkipsAByteOrderMark) {
    const std::string library =
        "port 0\nunit 0 0 1 0 changer name=a\nunit 0 0 2 0 changer name=b\n"
        "unit 0 0 3 0 lto name=d\n";
    const std::string gap = " leaves a gap: no port ";
    const std::string scanStops = " is described, and a scan stops at the first missing port";
    const struct {
        std::string text;
        int line;  // 0: the description is taken
        std::string error;
    } cases[] = {
        {"port 1\nunit 1 0 1 0 lto", 1, "port 1" + gap + "0" + scanStops},
        {"port 0\nport 1\nport 3\nunit 3 0 1 0 lto", 3, "port 3" + gap + "2" + scanStops},
        // The lowest port beyond the first missing number, wherever it stands.
        {"port 0\nport 5\nport 2\nport 3", 3, "port 2" + gap + "1" + scanStops},
        {"port 0\nport 0", 2, "port 0 is described already"},
        {"port 0\nport 1\nport 0 buses=2", 3, "port 0 is described already"},
        {"port 0\nunit 0 0 1 0 lto name=d\nunit 0 0 2 0 disk name=d", 3,
         "a unit is named \"d\" already"},
        {"port 0\nunit 0 0 1 0 lto name=d\nusbtape Tape1 lto name=d", 3,
         "a unit is named \"d\" already"},
        {library + "library a d\nlibrary b d", 6, "\"d\" is in library \"a\" already"},
        {library + "library a d\nlibrary a d", 6, "\"d\" is in library \"a\" already"},
        {library + "library a a", 5, "\"a\" is a changer, not a drive"},
        {library + "library a b", 5, "\"b\" is a changer, not a drive"},
        {"\xEF\xBB\xBFport 0\nunit 0 0 1 0 lto", 0, ""},
        {"\xEF\xBB\xBF# a machine\nport 0\nunit 0 0 1 0 lto", 0, ""},
    };
    zektest::TempWorkDir dir;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        sim::MachineDescriptionResult result = loadFromFile(dir, c.text);
        EXPECT_EQ(result.ok, c.line == 0);
        EXPECT_EQ(result.line, c.line);
        EXPECT_EQ(result.error, c.error);
        // Of a refused text only the result is checked, not the machine.
        if (c.line != 0) continue;
        const sim::ScsiPort* port = sim::Machine::instance().port(0);
        // A missing port counts as 0 units, so the check fails there instead of following a null
        // pointer.
        EXPECT_EQ(port == nullptr ? 0u : port->units().size(), 1u);
    }
}

TEST(MachineDescription, NumbersAtTheirLimitsAreTaken) {
    // Port 255 is the highest number taken and needs ports 0 to 254 before it, or it would be
    // refused for a gap. The same text puts bus, target and lun at 255 as well, and the adapter
    // sizes and the reboot time at 0.
    sim::MachineDescriptionResult result =
        load(portsBelow(255) +
             "port 255 maxtransfer=0 pages=0 alignment=0\nunit 255 255 255 255 lto reboot=0 "
             "name=edge\n");
    ASSERT_TRUE(result.ok) << result.error;
    sim::ScsiPort* port = sim::Machine::instance().port(255);
    ASSERT_NE(port, nullptr);
    EXPECT_NE(port->find(255, 255, 255), nullptr);
    // A zero that is written out has to arrive as zero and must not be taken for a key left out,
    // which would bring in a default.
    EXPECT_EQ(port->adapter().maximumTransferLength, 0u);
    EXPECT_EQ(port->adapter().maximumPhysicalPages, 0u);
    EXPECT_EQ(port->adapter().alignmentMask, 0u);
    auto unit = std::dynamic_pointer_cast<sim::SpcUnit>(result.units.at("edge"));
    ASSERT_NE(unit, nullptr);
    EXPECT_EQ(unit->microcode().reboot().seconds, 0);
}

// Each text's last line is the statement refused; the lines before it set up what it needs.
TEST(MachineDescription, RefusesANumberItCannotBuildWithItsLine) {
    const std::string unit = "port 0\nunit 0 0 1 0 ";
    const std::string library = "port 0\nunit 0 0 1 0 changer name=c\nunit 0 0 2 0 lto name=d\n";
    // Some numbers would look valid if cut to a smaller width: 66560 is 0x10400, which in 16 bits
    // becomes 0x0400, the first slot, and 18446744073709551616 becomes 0 in 64 bits. The rows with
    // a NUL byte give their length, since a plain literal would end at it. One literal is split in
    // two so that the zeros after \0 are not read as part of the escape.
    const struct {
        std::string text;
        const char* error;
    } cases[] = {
        // A port's bus count: its inquiry data count the buses in a byte.
        {"port 0 buses=100000000", "buses needs a number from 1 to 255"},
        {"port 0 buses=abc", "buses needs a number from 1 to 255"},
        {"port 0 buses=", "buses needs a number from 1 to 255"},
        {"port 0 buses=0", "buses needs a number from 1 to 255"},
        {"port 0 buses=256", "buses needs a number from 1 to 255"},
        {"port 0 buses=0x100", "buses needs a number from 1 to 255"},
        {"port 0 buses=-1", "buses needs a number from 1 to 255"},
        {"port 0 buses=+2", "buses needs a number from 1 to 255"},
        {"port 0 buses=2x", "buses needs a number from 1 to 255"},
        // The adapter's 32-bit sizes.
        {"port 0 maxtransfer=4294967296", "maxtransfer needs a number from 0 to 4294967295"},
        {"port 0 maxtransfer=0x100000000", "maxtransfer needs a number from 0 to 4294967295"},
        {"port 0 maxtransfer=18446744073709551616",
         "maxtransfer needs a number from 0 to 4294967295"},
        {"port 0 pages=-1", "pages needs a number from 0 to 4294967295"},
        {"port 0 alignment=0x", "alignment needs a number from 0 to 4294967295"},
        {"port 0 alignment=0xG", "alignment needs a number from 0 to 4294967295"},
        {"port 0 alignment=1e3", "alignment needs a number from 0 to 4294967295"},
        // Times, in whole seconds up to a day.
        {library + "library c d ready=1e300", "ready needs a number from 0 to 86400"},
        {library + "library c d ready=86401", "ready needs a number from 0 to 86400"},
        {library + "library c d ready=2.5", "ready needs a number from 0 to 86400"},
        {library + "library c d ready=-1", "ready needs a number from 0 to 86400"},
        {unit + "lto reboot=9223372036854775807", "reboot needs a number from 0 to 86400"},
        {unit + "lto reboot=86401", "reboot needs a number from 0 to 86400"},
        {unit + "lto reboot=-40", "reboot needs a number from 0 to 86400"},
        // A unit's bytes and numbers.
        {unit + "disk type=256", "type needs a number from 0 to 255"},
        {unit + "disk type=-1", "type needs a number from 0 to 255"},
        {unit + "lto gen=0", "gen needs a number from 1 to 99"},
        {unit + "lto gen=100", "gen needs a number from 1 to 99"},
        {unit + "lto gen=-8", "gen needs a number from 1 to 99"},
        {unit + "lto loadid=0x100000000", "loadid needs a number from 0 to 4294967295"},
        {unit + "lto loadid=-1", "loadid needs a number from 0 to 4294967295"},
        // Addresses: a byte each, and an element address of 16 bits that is not cut to them.
        {"port 0x100", "\"0x100\" is not a number from 0 to 255"},
        {"port -1", "\"-1\" is not a number from 0 to 255"},
        {"port 0\nunit 0 0 1e1 0 lto", "\"1e1\" is not a number from 0 to 255"},
        {library + "cartridge c 0x10400 T", "no element 0x10400 in \"c\""},
        {library + "cartridge c 66560 T", "no element 66560 in \"c\""},
        {library + "cartridge c -1 T", "no element -1 in \"c\""},
        // A NUL byte ends no word early, in a number or in any other word.
        {std::string("port 0 buses=2\0"
                     "00",
                     17),
         "NUL byte in a word, after \"buses=2\""},
        {std::string("port 1\0", 7), "NUL byte in a word, after \"1\""},
        {std::string("port 0 vendor=\"ZEK\0Adapters\"", 28),
         "NUL byte in a word, after \"vendor=ZEK\""},
    };
    zektest::TempWorkDir dir;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        sim::MachineDescriptionResult result = loadFromFile(dir, c.text);
        EXPECT_FALSE(result.ok);
        EXPECT_EQ(result.line, 1 + std::count(c.text.begin(), c.text.end(), '\n'));
        EXPECT_EQ(result.error, c.error);
    }
}

// Decimal with or without leading zeros (never octal), 0x or 0X hexadecimal, up to each bound.
TEST(MachineDescription, ReadsNumbersAsDecimalOrHexadecimalUpToTheirBounds) {
    // The readers below hold this reference and look at whatever was loaded last. Those for ports
    // and addresses ask the machine and ignore the result; the others take the unit named "u" from
    // the result, so their rows have to use that name.
    auto& machine = sim::Machine::instance();
    using Reader = std::function<std::int64_t(const sim::MachineDescriptionResult&)>;
    // Ports are kept in order of their numbers, so the last entry is the highest. After ports 0 to
    // 9, "port 010" has to be 10; as octal it would be 8, which is there already.
    const Reader portNumber = [&](const auto&) { return machine.ports().rbegin()->first; };
    const Reader buses = [&](const auto&) { return machine.port(0)->busCount(); };
    const Reader maxTransfer = [&](const auto&) {
        return machine.port(0)->adapter().maximumTransferLength;
    };
    // The row for this has more than sixteen hexadecimal digits, nearly all leading zeros. The
    // limit is on the value, 31 here, and not on the number of digits.
    const Reader pages = [&](const auto&) {
        return machine.port(0)->adapter().maximumPhysicalPages;
    };
    const Reader alignment = [&](const auto&) { return machine.port(0)->adapter().alignmentMask; };
    const Reader target = [&](const auto&) { return machine.port(0)->units().at(0).targetId; };
    const Reader reboot = [](const sim::MachineDescriptionResult& r) {
        auto spcUnit = std::dynamic_pointer_cast<sim::SpcUnit>(r.units.at("u"));
        return std::int64_t(spcUnit->microcode().reboot().seconds);
    };
    const Reader type = [](const sim::MachineDescriptionResult& r) {
        return r.units.at("u")->inquiryData()[0];
    };
    // Counts the elements of all kinds, not just the slots, which is why the row adds the other
    // kinds to its 31.
    const Reader slots = [](const sim::MachineDescriptionResult& r) {
        auto changer = std::dynamic_pointer_cast<sim::MediumChanger>(r.units.at("u"));
        return std::int64_t(changer->elements().size());
    };
    // Gives the address of the first full element, or -1, which no address can equal, if the
    // cartridge went nowhere. "01025" has to arrive at 1025, which is 0x0401; as octal it would be
    // 533.
    const Reader cartridge = [](const sim::MachineDescriptionResult& r) {
        auto changer = std::dynamic_pointer_cast<sim::MediumChanger>(r.units.at("u"));
        for (const sim::ChangerElement& element : changer->elements())
            if (element.full) return std::int64_t(element.address);
        return std::int64_t(-1);
    };
    const std::string unit = "port 0\nunit 0 0 1 0 ";
    const std::string changer = unit + "changer name=u\ncartridge u ";
    const struct {
        std::string text;
        std::int64_t value;
        Reader read;
    } cases[] = {
        {portsBelow(10) + "port 010", 10, portNumber},
        {portsBelow(31) + "port 0x1F", 31, portNumber},
        {portsBelow(31) + "port 0X1f", 31, portNumber},
        {"port 0 buses=255", 255, buses},
        {"port 0 buses=1", 1, buses},
        {"port 0 buses=010", 10, buses},
        {"port 0 maxtransfer=4294967295", 0xFFFFFFFF, maxTransfer},
        {"port 0 maxtransfer=0xFFFFFFFF", 0xFFFFFFFF, maxTransfer},
        {"port 0 pages=0x00000000000000000001F", 31, pages},
        {"port 0 alignment=0777", 777, alignment},
        {"port 0\nunit 0 0 010 0 lto", 10, target},
        {unit + "lto name=u reboot=86400", 86400, reboot},
        {unit + "lto name=u reboot=010", 10, reboot},
        {unit + "lto name=u reboot=0x1F", 31, reboot},
        {unit + "disk name=u type=0xFF", 0xFF, type},
        {unit + "disk name=u type=010", 10, type},
        // One transport, four stations, two drives and the slots.
        {unit + "changer name=u slots=0x1F", 1 + 4 + 2 + 31, slots},
        {changer + "01025 T", 0x0401, cartridge},
        {changer + "0x0401 T", 0x0401, cartridge},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        // Needed before each load: portNumber reads the highest port there is, and the 31 of one
        // row would outlive a row that describes port 0 alone.
        machine.reset();
        sim::MachineDescriptionResult result = load(c.text);
        // Ends the whole test at the first text refused, because the readers use port 0 and unit
        // "u" without checking that they exist.
        ASSERT_TRUE(result.ok) << result.line << ": " << result.error;
        EXPECT_EQ(c.read(result), c.value);
    }
}

TEST(MachineDescription, ALibraryDriveBecomesReadyAfterTheLongestTimeTaken) {
    // The drive has to be in the library before the cartridge line, which puts the cartridge
    // straight into drive element 0x0100 and so starts the drive's time to become ready.
    sim::MachineDescriptionResult result = load(
        "port 0\nunit 0 0 1 0 changer name=c\nunit 0 0 2 0 lto name=d\n"
        "library c d ready=86400\ncartridge c 0x0100 T\n");
    ASSERT_TRUE(result.ok) << result.line << ": " << result.error;
    auto drive = std::dynamic_pointer_cast<sim::SpcUnit>(result.units.at("d"));
    ASSERT_NE(drive, nullptr);
    // The machine's clock is moved by hand, so a day passes without waiting. One second short of
    // 86400 the drive is still on its way, and the next second ends it: the time is over when it
    // is reached, not after it.
    sim::Machine::instance().advance(86399);
    EXPECT_TRUE(drive->isBecomingReady());
    sim::Machine::instance().advance(1);
    EXPECT_FALSE(drive->isBecomingReady());
}

TEST(MachineDescription, SetsHowAUnitComesBackFromItsReboot) {
    sim::MachineDescriptionResult result = load(
        "port 0\nunit 0 0 1 0 lto name=plain\nunit 0 0 2 0 lto reboot=90 rebootreturn=rescan "
        "name=lost\n"
        "unit 0 0 3 0 enterprise rebootreturn=notready name=stuck\n");
    ASSERT_TRUE(result.ok) << result.error;
    // Each of the two keys works without the other. "plain" gives neither and shows the defaults,
    // 40 seconds and a return by itself. "stuck" changes the way back and keeps the 40 seconds,
    // while "lost" sets both.
    const struct {
        const char* name;
        sim::RebootReturn kind;
        double seconds;
    } expected[] = {
        {"plain", sim::RebootReturn::ByItself, 40},
        {"lost", sim::RebootReturn::AfterRescan, 90},
        {"stuck", sim::RebootReturn::NeverReady, 40},
    };
    for (const auto& e : expected) {
        auto unit = std::dynamic_pointer_cast<sim::SpcUnit>(result.units.at(e.name));
        ASSERT_NE(unit, nullptr) << e.name;
        EXPECT_EQ(unit->microcode().reboot().kind, e.kind) << e.name;
        EXPECT_EQ(unit->microcode().reboot().seconds, e.seconds) << e.name;
    }
}

TEST(MachineDescription, ReadsAFile) {
    zektest::TempWorkDir dir;
    // Has to come before the file is written, as the same name is loaded again below and must then
    // succeed.
    sim::MachineDescriptionResult missing = sim::loadMachineDescriptionFile("machine.txt");
    EXPECT_FALSE(missing.ok);
    EXPECT_EQ(missing.error, "cannot read machine.txt");
    dir.write("machine.txt", "port 0\nunit 0 0 1 0 lto gen=8\n");
    ASSERT_TRUE(sim::loadMachineDescriptionFile("machine.txt").ok);
    EXPECT_EQ(sim::Machine::instance().port(0)->units().size(), 1u);

    // A folder is there but has no text to read, so it gets a reason different from that of a
    // missing file. Its line is 0 because no statement was reached.
    std::filesystem::create_directory(dir.path() / "machines");
    sim::MachineDescriptionResult folder = sim::loadMachineDescriptionFile("machines");
    EXPECT_FALSE(folder.ok);
    EXPECT_EQ(folder.line, 0);
    EXPECT_EQ(folder.error, "cannot read machines: it is a folder");
}

// Element addresses of each type of a library described with its geometry.
std::vector<std::uint16_t> addressesOf(sim::MediumChanger& changer, sim::ElementKind kind) {
    // Keeps the order in which the changer lists its elements, so a comparison with range() checks
    // the order too and finds gaps and duplicates.
    std::vector<std::uint16_t> addresses;
    for (const sim::ChangerElement& element : changer.elements())
        if (element.kind == kind) addresses.push_back(element.address);
    return addresses;
}

// A count of 0 gives an empty list, as expected of a library with ioelements=0. The highest value
// needed is 0x0400 + 64511 = 0xFFFF, which just fits 16 bits.
std::vector<std::uint16_t> range(std::uint16_t first, std::uint16_t count) {
    std::vector<std::uint16_t> addresses;
    for (std::uint16_t i = 0; i < count; ++i)
        addresses.push_back(static_cast<std::uint16_t>(first + i));
    return addresses;
}

TEST(MachineDescription, SetsALibrarysGeometry) {
    sim::MachineDescriptionResult result = load(
        "port 0\n"
        "unit 0 0 0 0 changer name=big transports=2 slots=50 ioelements=0 drives=4\n"
        "unit 0 0 1 0 changer name=edge transports=15 slots=64512 ioelements=240 drives=768\n"
        "unit 0 0 2 0 changer name=plain\n"
        "unit 0 0 3 0 lto name=d1 serial=ZKD1\nunit 0 0 4 0 lto name=d2 serial=ZKD2\n"
        "unit 0 0 5 0 lto name=d3 serial=ZKD3\nunit 0 0 6 0 lto name=d4 serial=ZKD4\n"
        "library big d1\nlibrary big d2\nlibrary big d3\nlibrary big d4\n"
        "cartridge big 0x0431 LAST01L9\n");
    ASSERT_TRUE(result.ok) << result.line << ": " << result.error;
    // The row "edge" fills the address space without a gap, which is where the upper limits come
    // from. Transports run from 0x0001 to 0x000F, import/export elements from 0x0010 to 0x00FF,
    // drives from 0x0100 to 0x03FF and slots from 0x0400 to 0xFFFF. One more of any kind would run
    // into the next kind or past 16 bits. "plain" shows the numbers a changer has when none are
    // given.
    const struct {
        const char* name;
        std::uint16_t transports, slots, ioElements, drives;
    } libraries[] = {{"big", 2, 50, 0, 4}, {"edge", 15, 64512, 240, 768}, {"plain", 1, 20, 4, 2}};
    for (const auto& l : libraries) {
        SCOPED_TRACE(l.name);
        auto changer = std::dynamic_pointer_cast<sim::MediumChanger>(result.units.at(l.name));
        ASSERT_NE(changer, nullptr);
        EXPECT_EQ(addressesOf(*changer, sim::ElementKind::Transport), range(0x0001, l.transports));
        EXPECT_EQ(addressesOf(*changer, sim::ElementKind::Storage), range(0x0400, l.slots));
        EXPECT_EQ(addressesOf(*changer, sim::ElementKind::ImportExport),
                  range(0x0010, l.ioElements));
        EXPECT_EQ(addressesOf(*changer, sim::ElementKind::DataTransfer), range(0x0100, l.drives));
    }
    auto big = std::dynamic_pointer_cast<sim::MediumChanger>(result.units.at("big"));
    // The library lines fill the drive elements in their own order: d1 goes to 0x0100 and d4 to
    // 0x0103. Each serial number again stands at 24, behind vendor and product.
    for (std::uint16_t drive = 0; drive < 4; ++drive)
        EXPECT_EQ(big->element(static_cast<std::uint16_t>(0x0100 + drive))
                      ->identifier.find("ZKD" + std::to_string(drive + 1)),
                  24u)
            << drive;
    // The last of the 50 slots: 0x0400 + 49 is 0x0431.
    EXPECT_EQ(big->element(0x0431)->volumeTag, "LAST01L9");
}

TEST(MachineDescription, DefaultMachineHasDrivesOfSeveralGenerationsAndALibrary) {
    sim::MachineDescriptionResult result = sim::loadDefaultMachine();
    ASSERT_TRUE(result.ok) << result.line << ": " << result.error;
    auto& machine = sim::Machine::instance();
    EXPECT_EQ(machine.ports().size(), 3u);
    auto library = std::dynamic_pointer_cast<sim::MediumChanger>(result.units.at("library"));
    ASSERT_NE(library, nullptr);
    // Both drive elements have to name a drive. Which drives these are is left open, so the
    // default machine can get other models without a change here.
    EXPECT_FALSE(library->element(0x0100)->identifier.empty());
    EXPECT_FALSE(library->element(0x0101)->identifier.empty());
}

}  // namespace
