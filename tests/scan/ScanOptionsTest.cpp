#include <gtest/gtest.h>

#include <string>
#include <tuple>
#include <vector>

#include "CaptureStdout.h"
#include "core/Logger.h"
#include "scan/DeviceController.h"
#include "scan/ScanTexts.h"

namespace {

constexpr unsigned long long kAll32 = 0xFFFFFFFFull;

struct Range {
    unsigned firstHost, firstBus;
    unsigned long long firstTarget, firstLun;
    unsigned lastHost, lastBus;
    unsigned long long lastTarget, lastLun;
};

bool operator==(const Range& a, const Range& b) {
    return std::tie(a.firstHost, a.firstBus, a.firstTarget, a.firstLun, a.lastHost, a.lastBus,
                    a.lastTarget, a.lastLun) == std::tie(b.firstHost, b.firstBus, b.firstTarget,
                                                         b.firstLun, b.lastHost, b.lastBus,
                                                         b.lastTarget, b.lastLun);
}

std::ostream& operator<<(std::ostream& out, const Range& r) {
    return out << "H" << r.firstHost << "-B" << r.firstBus << "-T" << r.firstTarget << "-L"
               << r.firstLun << " ==> H" << r.lastHost << "-B" << r.lastBus << "-T" << r.lastTarget
               << "-L" << r.lastLun;
}

Range rangeOf(DeviceController& c) {
    return Range{c.getFirstHostAdapter2Scan(), c.getFirstBusNumber2Scan(),
                 c.getFirstTargetId2Scan(),    c.getFirstLun2Scan(),
                 c.getLastHostAdapter2Scan(),  c.getLastBusNumber2Scan(),
                 c.getLastTargetId2Scan(),     c.getLastLun2Scan()};
}

constexpr Range kFullRange{0, 0, 0, 0, 255, 255, kAll32, kAll32};

struct OptionCase {
    bool includeQorm;
    const char* start;
    const char* end;
    const char* exclude;
    ScanMode mode;
    Range range;
};

TEST(ScanOptions, ModeAndRangeFollowTheAddressForms) {
    const OptionCase cases[] = {
        {false, "", "", "", SCAN_ALL_GENERIC, kFullRange},
        {true, "", "", "", SCAN_ALL, kFullRange},
        {false, "\\\\.\\Tape2", "\\\\.\\Tape5", "", SCAN_PARTIAL_ZEK, kFullRange},
        {false, "\\\\.\\changer1", "", "", SCAN_PARTIAL_ZEK, kFullRange},
        {false, "2 0 1 0", "2 0 6 0", "", SCAN_PARTIAL_GENERIC, {2, 0, 1, 0, 2, 0, 6, 0}},
        {true, "H1-B0-T5-L0", "H02-B1-T3-L7", "", SCAN_PARTIAL_GENERIC, {1, 0, 5, 0, 2, 1, 3, 7}},
        {false,
         "0 0 0 0",
         "/dev/scsi/x/c1t4d2",
         "",
         SCAN_PARTIAL_GENERIC,
         {0, 0, 0, 0, 1, 0, 4, 2}},
        {false, "/dev/scsi/x/c3t2d1", "", "", SCAN_ALL_GENERIC, kFullRange},
        {false, "/dev/sg3", "", "", SCAN_ALL_GENERIC, kFullRange},
        {false, "/dev/sg3", "0 0 9 0", "", SCAN_PARTIAL_GENERIC, {0, 0, 3, 0, 0, 0, 9, 0}},
        {false,
         "/dev/sg3",
         "/dev/sg9",
         "/dev/sg0",
         SCAN_PARTIAL_GENERIC,
         {0, 0, 3, 0, 255, 255, 9, kAll32}},
        {false,
         "/dev/sg3",
         "",
         "/dev/sg0",
         SCAN_PARTIAL_GENERIC,
         {0, 0, 3, 0, 255, 255, 255, kAll32}},
        {false, "\\\\.\\Tape2", "\\\\.\\Tape5", "7 0 1 0", SCAN_PARTIAL_GENERIC, kFullRange},
        {false, "", "", "/dev/scsi/x/c2t3d1", SCAN_PARTIAL_GENERIC, kFullRange},
        {false, "", "", "\\\\.\\Tape3", SCAN_PARTIAL_ZEK, kFullRange},
        {false, "* * * *", "H*-B*-T*-L*", "", SCAN_ALL_GENERIC, kFullRange},
        {false, "a b c d", "", "", SCAN_PARTIAL_GENERIC, {0, 0, 0, 0, 255, 255, kAll32, kAll32}},
        {false, "1 0 3 ", "", "", SCAN_PARTIAL_GENERIC, {1, 0, 3, 0, 255, 255, kAll32, kAll32}},
        {false, "1 0 3 0 ", "", "", SCAN_PARTIAL_GENERIC, {1, 0, 3, 0, 255, 255, kAll32, kAll32}},
        {false,
         "H1--B0-T3-L0",
         "",
         "",
         SCAN_PARTIAL_GENERIC,
         {1, 0, 0, 3, 255, 255, kAll32, kAll32}},
        {false,
         "0 0 0 0",
         "/dev/scsi/x/c1t2d3/",
         "",
         SCAN_PARTIAL_GENERIC,
         {0, 0, 0, 0, 0, 0, 2, 3}},
        {false, "/dev/sg", "H1-B0-T0-L0", "", SCAN_PARTIAL_GENERIC, {0, 0, 0, 0, 1, 0, 0, 0}},
        {false,
         "256 1 0x10 -1",
         "",
         "",
         SCAN_PARTIAL_GENERIC,
         {0, 1, 16, ~0ull, 255, 255, kAll32, kAll32}},
    };
    for (const OptionCase& c : cases) {
        DeviceController controller;
        controller.parseScanOptions(false, c.includeQorm, c.start, c.end, c.exclude);
        EXPECT_EQ(controller.getScanMode(), c.mode)
            << "start <" << c.start << "> end <" << c.end << "> exclude <" << c.exclude << ">";
        EXPECT_EQ(rangeOf(controller), c.range)
            << "start <" << c.start << "> end <" << c.end << "> exclude <" << c.exclude << ">";
    }
}

TEST(ScanOptions, DriverDeviceRangeComesFromTheDigitsOfStartAndEnd) {
    struct Case {
        const char* start;
        const char* end;
        unsigned first, last;
    };
    const Case cases[] = {
        {"\\\\.\\Tape2", "\\\\.\\Tape5", 2, 5},
        {"\\\\.\\Tape", "\\\\.\\Changer7", 0, 7},
        {"\\\\.\\Tape3", "", 3, 255},
        {"\\\\.\\Tape300", "", 44, 255},
    };
    for (const Case& c : cases) {
        DeviceController controller;
        controller.parseScanOptions(false, false, c.start, c.end, "");
        EXPECT_EQ(controller.getFirstZEKDevice2Scan(), c.first) << c.start;
        EXPECT_EQ(controller.getLastZEKDevice2Scan(), c.last) << c.end;
    }
}

TEST(ScanOptions, LogLineShowsWhatWasUnderstood) {
    zektest::CaptureStdout out;
    logger->setLogLevel(LOG_LEVEL_INFO);
    DeviceController controller;
    controller.parseScanOptions(true, false, "", "", "");
    EXPECT_TRUE(controller.isForceRescan());
    controller.parseScanOptions(false, false, "\\\\.\\Tape2", "\\\\.\\Tape5", "");
    EXPECT_FALSE(controller.isForceRescan());
    std::vector<std::string> lines = zektest::withoutTimes(out.lines());
    const std::vector<std::string> expected = {
        "SCSI0014I Scan Mode:ALL  from GENERIC: H0-B0-T0-L0 ==> H255-B255-T4294967295-L4294967295  "
        "from ZEK device: "
        "0 ==> 255  exclude==>",
        "",
        "SCSI0014I Scan Mode:PARTIAL ZEK  from GENERIC: H0-B0-T0-L0 ==> "
        "H255-B255-T4294967295-L4294967295  from ZEK "
        "device: 2 ==> 5  exclude==>",
        "",
    };
    EXPECT_EQ(lines, expected);
}

TEST(ScanOptions, ExcludeEntriesAreRewrittenToAddressTexts) {
    zektest::CaptureStdout out;
    logger->setLogLevel(LOG_LEVEL_INFO);
    DeviceController controller;
    controller.parseScanOptions(false, false, "", "", "2 0 3 0:H01-B00-T4-L0");
    EXPECT_EQ(controller.getScanMode(), SCAN_PARTIAL_GENERIC);
    EXPECT_FALSE(controller.isDeviceNotInExcludeList("H2-B0-T3-L0"));
    EXPECT_FALSE(controller.isDeviceNotInExcludeList(1, 0, 4, 0));
    EXPECT_TRUE(controller.isDeviceNotInExcludeList("H1-B0-T4-L1"));
    std::vector<std::string> lines = zektest::withoutTimes(out.lines());
    const std::vector<std::string> expected = {
        "SCSI0014I Parse exclude 2 0 3 0",
        "SCSI0014I Parse exclude HBTL H2-B0-T3-L0",
        "SCSI0014I Parse exclude value H2 === B0 === T3 === L0 === ",
        "SCSI0014I Parse exclude parsed value HBTL H2-B0-T3-L0",
        "SCSI0014I Parse exclude H01-B00-T4-L0",
        "SCSI0014I Parse exclude HBTL H01-B00-T4-L0",
        "SCSI0014I Parse exclude value H01 === B00 === T4 === L0 === ",
        "SCSI0014I Parse exclude parsed value HBTL H1-B0-T4-L0",
    };
    ASSERT_GE(lines.size(), expected.size());
    EXPECT_EQ(std::vector<std::string>(lines.begin(), lines.begin() + expected.size()), expected);
    EXPECT_EQ(lines.back(), "SCSI0014I SCSI Scan device is part of exclude list <H1-B0-T4-L0>");
}

TEST(ScanOptions, ExcludeInDevicePathFormKeepsADriverDeviceScan) {
    DeviceController controller;
    controller.parseScanOptions(false, false, "", "", "/dev/scsi/x/c2t3d1");
    EXPECT_EQ(controller.getScanMode(), SCAN_PARTIAL_GENERIC);
    EXPECT_FALSE(controller.isDeviceNotInExcludeList(2, 0, 3, 1));
    controller.parseScanOptions(false, false, "\\\\.\\Tape1", "", "/dev/scsi/x/c2t3d1");
    EXPECT_EQ(controller.getScanMode(), SCAN_PARTIAL_ZEK);
}

TEST(ScanOptions, AnExcludeListStaysUntilAnotherReplacesIt) {
    DeviceController controller;
    controller.parseScanOptions(false, false, "", "", "H1-B0-T0-L0");
    controller.parseScanOptions(false, false, "", "", "");
    EXPECT_EQ(controller.getScanMode(), SCAN_ALL_GENERIC);
    EXPECT_TRUE(controller.isGenericDevicePartOfScan(1, 0, 0, 0));
    controller.parseScanOptions(false, false, "0 0 0 0", "3 0 9 0", "");
    EXPECT_FALSE(controller.isGenericDevicePartOfScan(1, 0, 0, 0));
    EXPECT_TRUE(controller.isGenericDevicePartOfScan(1, 0, 1, 0));
    controller.parseScanOptions(false, false, "0 0 0 0", "3 0 9 0", "H1-B0-T1-L0");
    EXPECT_TRUE(controller.isGenericDevicePartOfScan(1, 0, 0, 0));
    EXPECT_FALSE(controller.isGenericDevicePartOfScan(1, 0, 1, 0));
}

struct Address {
    unsigned char host, bus;
    unsigned long long target, lun;
    bool taken;
};

void expectRangeTest(const char* start, const char* end, const char* exclude,
                     const std::vector<Address>& addresses) {
    DeviceController controller;
    controller.parseScanOptions(false, false, start, end, exclude);
    for (const Address& a : addresses)
        EXPECT_EQ(controller.isGenericDevicePartOfScan(a.host, a.bus, a.target, a.lun), a.taken)
            << start << " ==> " << end << ": "
            << zek::deviceAddressText(a.host, a.bus, a.target, a.lun);
}

TEST(ScanRange, OneHostAdapterTakesExactlyTheAddressesFromStartToEnd) {
    expectRangeTest("2 0 1 0", "2 0 6 0", "",
                    {{2, 0, 1, 0, true},
                     {2, 0, 1, 7, true},
                     {2, 0, 3, 99, true},
                     {2, 0, 5, 1, true},
                     {2, 0, 6, 0, true},
                     {2, 0, 6, 1, false},
                     {2, 0, 0, 5, false},
                     {2, 0, 7, 0, false},
                     {2, 1, 3, 0, false},
                     {1, 0, 3, 0, false},
                     {3, 0, 3, 0, false}});
    expectRangeTest("0 0 3 2", "0 0 3 5", "",
                    {{0, 0, 3, 2, true},
                     {0, 0, 3, 5, true},
                     {0, 0, 3, 0, false},
                     {0, 0, 3, 1, false},
                     {0, 0, 3, 9, false}});
    expectRangeTest("0 0 5 1", "0 2 1 0", "",
                    {{0, 0, 5, 0, false},
                     {0, 0, 5, 1, true},
                     {0, 0, 9, 0, true},
                     {0, 1, 0, 0, true},
                     {0, 1, 15, 7, true},
                     {0, 2, 0, 3, true},
                     {0, 2, 1, 0, true},
                     {0, 2, 1, 1, false},
                     {0, 2, 5, 0, false}});
}

TEST(ScanRange, SeveralHostAdaptersTakeTheAddressesBetweenInOrder) {
    expectRangeTest("1 0 5 0", "2 0 3 0", "",
                    {{1, 0, 4, 0, false},
                     {1, 0, 5, 0, true},
                     {1, 1, 0, 0, true},
                     {2, 0, 3, 1, false},
                     {2, 0, 2, 0, true},
                     {2, 0, 3, 0, true},
                     {0, 0, 5, 0, false},
                     {3, 0, 0, 0, false}});
    expectRangeTest("0 0 0 0", "9 0 0 0", "", {{5, 7, 200, 7, true}});
}

TEST(ScanRange, ExcludedAddressesFailOnlyInPartialGenericMode) {
    expectRangeTest(
        "", "", "2 0 3 0:H1-B0-T4-L0",
        {{2, 0, 3, 0, false}, {1, 0, 4, 0, false}, {2, 0, 3, 1, true}, {0, 0, 0, 0, true}});
    expectRangeTest("\\\\.\\Tape0", "", "", {{0, 0, 0, 0, false}});
    DeviceController all;
    all.parseScanOptions(false, true, "", "", "");
    EXPECT_TRUE(all.isGenericDevicePartOfScan(255, 255, ~0ull, ~0ull));
}

TEST(ScanNames, GenericAndDriverDeviceNames) {
    DeviceController controller;
    const std::pair<const char*, bool> generic[] = {
        {"2 0 3 0", true},      {"H2-B0-T3-L0", true}, {"* * * *", false},
        {"H*-B*-T*-L*", false}, {"/dev/sg3", false},   {"/dev/scsi/x/c2t3d0", false},
        {"2 0 3", false},       {"", false},
    };
    for (const auto& [text, expected] : generic)
        EXPECT_EQ(controller.isGenericDeviceName(text), expected) << text;
    const std::pair<const char*, bool> driver[] = {
        {"\\\\.\\tape0", true}, {"\\\\.\\Changer12", true}, {"\\\\.\\TAPE*", false},
        {"\\\\.\\tape", true},  {"Tape0", false},           {"\\\\.\\scsi0:", false},
    };
    for (const auto& [text, expected] : driver)
        EXPECT_EQ(controller.isZEKDeviceName(text), expected) << text;
    std::string name = "\\\\.\\tape0";
    controller.isZEKDeviceName(name);
    EXPECT_EQ(name, "\\\\.\\tape0");
}

TEST(ScanNames, DriverDevicePartOfScanByPrefixAndNumber) {
    DeviceController controller;
    controller.parseScanOptions(false, true, "", "", "");
    EXPECT_TRUE(controller.isZEKDevicePartOfScan("anything"));
    controller.parseScanOptions(false, false, "", "", "");
    EXPECT_FALSE(controller.isZEKDevicePartOfScan("\\\\.\\Tape3"));

    controller.parseScanOptions(false, false, "\\\\.\\Tape2", "\\\\.\\Tape5", "\\\\.\\Tape4");
    const std::pair<const char*, bool> cases[] = {
        {"\\\\.\\Tape2", true},  {"\\\\.\\Tape5", true},  {"\\\\.\\Tape1", false},
        {"\\\\.\\Tape6", false}, {"\\\\.\\Tape4", false}, {"\\\\.\\Changer3", false},
        {"\\\\.\\tape3", false}, {"\\\\.\\Tape", false},
    };
    for (const auto& [name, expected] : cases)
        EXPECT_EQ(controller.isZEKDevicePartOfScan(name), expected) << name;
}

}  // namespace
