// Every tape setting that is changed by reading its mode page and writing it back: tried from
// the setting on and from it off, on pages whose neighbouring bits are all set and whose every
// other byte differs from its neighbours, the MODE SELECT parameter list is compared byte for
// byte with the page read, so that a mask one bit too wide or too narrow, a byte written at the
// wrong offset or a parameter list one byte short or long shows.
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "ScriptedModeDevice.h"
#include "tape/CmdQueryTapePartition.h"
#include "tape/TapeCmdCreatePartition.h"
#include "tape/TapeMetaCmdSetLogicalBlockProtection.h"
#include "tape/TapeMetaCmdSetParam.h"
#include "tape/ZEKTapeMetaCmdSetParam.h"

namespace {

using zektest::Bytes;
using zektest::Changes;
using zektest::modeData;
using zektest::PageKey;
using zektest::ScriptedModeDevice;

// The pages, without block descriptors unless said, with the PS and SPF bits set in the page
// code byte. A page is 6 + byte 5 bytes long, a subpage 8 + byte 7.
const PageKey kControlKey{true, 0x0F, 0x00};
const PageKey kConfigurationKey{true, 0x10, 0x00};
const PageKey kDataSafeKey{true, 0x10, 0x01};
const PageKey kSkipSyncKey{true, 0x30, 0x40};
const PageKey kArchiveKey{true, 0x30, 0x43};
const PageKey kPowerKey{true, 0x1A, 0x00};
const PageKey kProtectionKey{true, 0x0A, 0xF0};
const PageKey kPartitionKey{true, 0x11, 0x00};
const PageKey kControlWithDescriptorKey{false, 0x0F, 0x00};

Bytes compressionPage(std::uint8_t byte6) {
    return modeData(20, {{0, 19}, {3, 0}, {4, 0xCF}, {5, 0x0E}, {6, byte6}});
}
Bytes headerPage(std::uint8_t byte2) {
    return modeData(20, {{0, 19}, {2, byte2}, {3, 0}, {4, 0xCF}, {5, 0x0E}});
}
Bytes configurationPage(std::uint8_t algorithm) {
    return modeData(20, {{0, 19}, {3, 0}, {4, 0xD0}, {5, 0x0E}, {18, algorithm}});
}
Bytes dataSafePage(std::uint8_t byte9) {
    return modeData(36, {{0, 35}, {3, 0}, {4, 0xD0}, {5, 0x01}, {6, 0}, {7, 0x1C}, {9, byte9}});
}
Bytes vendorSubpage(std::uint8_t subpage, std::uint8_t byte8) {
    return modeData(20, {{0, 19}, {3, 0}, {4, 0xF0}, {5, subpage}, {6, 0}, {7, 0x0C}, {8, byte8}});
}
Bytes skipSyncPage(std::uint8_t byte8) {
    return vendorSubpage(0x40, byte8);
}
Bytes archivePage(std::uint8_t byte8) {
    return vendorSubpage(0x43, byte8);
}

// One MODE SELECT the change must send: the page it writes back, CDB byte 1, the parameter list
// length, and the bytes that differ from the page read.
struct ExpectedSelect {
    PageKey from;
    std::uint8_t cdb1;
    std::uint8_t length;
    Changes changes;
};

struct WriteBackCase {
    std::string name;
    std::function<ReturnCode(ScsiTarget&)> change;
    std::map<PageKey, Bytes> pages;
    std::vector<ExpectedSelect> selects;
};

std::function<ReturnCode(ScsiTarget&)> setParam(ParamType type, unsigned value) {
    return [=](ScsiTarget& target) {
        TapeMetaCmdSetParam set(&target, type, value, 24);
        return set.setParameter();
    };
}
std::function<ReturnCode(ScsiTarget&)> driverSetParam(ParamType type, unsigned value) {
    return [=](ScsiTarget& target) {
        ZEKTapeMetaCmdSetParam set(&target, type, value);
        return set.doOperation(nullptr);
    };
}

// A bool setting: the bit, the page for a value of its byte, the page code byte after the
// mask, and the byte after switching on and off from a byte with every other bit set.
struct BoolSetting {
    const char* name;
    ParamType type;
    bool driverRoadToo;
    PageKey key;
    Bytes (*page)(std::uint8_t settingByte);
    std::size_t at;
    std::uint8_t bit;
    std::uint8_t codeByte;
    std::uint8_t cdb1;
    std::uint8_t length;
    std::uint8_t afterOn, afterOff;
};

const BoolSetting kBoolSettings[] = {
    {"compression", PARAM_COMPRESSION, false, kControlKey, compressionPage, 6, 0x80, 0x0F, 0x10, 20,
     0xFF, 0x7F},
    // The whole device-specific byte is written: write protection and speed go to 0.
    {"buffered mode", PARAM_BUFFERED_MODE, false, kControlKey, headerPage, 2, 0x10, 0x0F, 0x10, 20,
     0x10, 0x00},
    // The top nibble is written whole, the low one kept.
    {"data safe mode", PARAM_DATA_SAFE_MODE, true, kDataSafeKey, dataSafePage, 9, 0x10, 0x50, 0x01,
     36, 0x1F, 0x0F},
    {"skip sync", PARAM_SKIP_SYNC, true, kSkipSyncKey, skipSyncPage, 8, 0x01, 0x70, 0x01, 20, 0xFF,
     0xFE},
    {"archive mode unthread", PARAM_ARCHIVE_MODE_UNTHREAD, true, kArchiveKey, archivePage, 8, 0x02,
     0x70, 0x01, 20, 0xFF, 0xFD},
};

// Switching compression on also selects algorithm 1 on page 10h when it is not already set.
ExpectedSelect kDefaultAlgorithmSelect{kConfigurationKey, 0x10, 20, {{0, 0}, {4, 0x10}, {18, 1}}};

std::vector<WriteBackCase> boolCases() {
    std::vector<WriteBackCase> cases;
    for (const BoolSetting& s : kBoolSettings)
        for (bool startsOn : {true, false})
            for (unsigned value : {1u, 0u, 2u})
                for (bool driverRoad : {false, true}) {
                    if (driverRoad && !s.driverRoadToo) continue;
                    std::uint8_t start = startsOn ? 0xFF : static_cast<std::uint8_t>(~s.bit);
                    WriteBackCase c;
                    c.name = std::string(s.name) + (startsOn ? ", on" : ", off") + ", value " +
                             std::to_string(value) + (driverRoad ? ", driver road" : "");
                    c.change = driverRoad ? driverSetParam(s.type, value) : setParam(s.type, value);
                    c.pages[s.key] = s.page(start);
                    c.pages[kConfigurationKey] = configurationPage(0xFE);
                    c.selects.push_back(
                        {s.key,
                         s.cdb1,
                         s.length,
                         {{0, 0}, {4, s.codeByte}, {s.at, value == 1 ? s.afterOn : s.afterOff}}});
                    if (s.type == PARAM_COMPRESSION && value == 1)
                        c.selects.push_back(kDefaultAlgorithmSelect);
                    cases.push_back(std::move(c));
                }
    return cases;
}

std::function<ReturnCode(ScsiTarget&)> setProtection(std::uint8_t method, std::uint8_t info,
                                                     std::uint8_t write, std::uint8_t read,
                                                     std::uint8_t rbdp) {
    return [=](ScsiTarget& target) {
        TapeMetaCmdSetLogicalBlockProtection set(&target, 24);
        set.setLbpMethod(method);
        set.setLbpInfoLength(info);
        set.setLbpWrite(write);
        set.setLbpRead(read);
        set.setLbpRBDP(rbdp);
        return set.setLBP();
    };
}

Bytes protectionPage(std::uint8_t byte10) {
    return modeData(36, {{0, 35},
                         {3, 0},
                         {4, 0xCA},
                         {5, 0xF0},
                         {6, 0},
                         {7, 0x1C},
                         {8, 0x5A},
                         {9, 0x5B},
                         {10, byte10}});
}

std::function<ReturnCode(ScsiTarget&)> createPartitions(std::uint8_t dataType,
                                                        std::uint8_t partitioningType,
                                                        const char* model) {
    return [=](ScsiTarget& target) {
        target.setModelName(model);
        TapeCmdCreatePartition create(&target, 24);
        create.setAdditionalPartitionsDefined(2);
        create.setDataPartitionType(dataType);
        create.setPartitionType(partitioningType);
        create.setPartitionUnits(0xF9);
        create.setSize(0, 0x0123);
        create.setSize(1, 0xFF01);
        create.setSize(2, 0x8000);
        create.setSize(3, 0x7777);  // beyond the partitions defined: not written
        return create.createPartitions();
    };
}

Bytes partitionPage(std::uint8_t byte8) {
    return modeData(20, {{0, 19}, {3, 0}, {4, 0xD1}, {5, 0x0E}, {8, byte8}});
}

// The partition page written back: three sizes, the rest of the list zero.
Changes partitionChanges(std::uint8_t flags, std::uint8_t typeAndUnits) {
    return {{0, 0},     {4, 0x11},  {7, 2},     {8, flags}, {9, 3},     {10, typeAndUnits},
            {12, 0x01}, {13, 0x23}, {14, 0xFF}, {15, 0x01}, {16, 0x80}, {17, 0x00},
            {18, 0},    {19, 0}};
}

std::vector<WriteBackCase> otherCases() {
    const Bytes power = modeData(44, {{0, 43},
                                      {3, 0},
                                      {4, 0xDA},
                                      {5, 0x26},
                                      {7, 0xFF},
                                      {20, 0x12},
                                      {21, 0x34},
                                      {22, 0x56},
                                      {23, 0x78}});
    Bytes powerIdleOff = power;
    powerIdleOff[7] = 0xF7;
    const Bytes blockDescriptor =
        modeData(28, {{0, 27}, {3, 8}, {9, 0}, {10, 0x02}, {11, 0x00}, {12, 0xCF}, {13, 0x0E}});
    std::vector<WriteBackCase> cases = {
        // Idle C is the whole byte 7; the timer goes in tenths of seconds into bytes 20-23.
        {"sleep timer 60",
         setParam(PARAM_SLEEP_MODE_TIMER, 60),
         {{kPowerKey, power}},
         {{kPowerKey,
           0x01,
           44,
           {{0, 0}, {4, 0x5A}, {7, 0x08}, {20, 0}, {21, 0}, {22, 0x02}, {23, 0x58}}}}},
        {"sleep timer of 25 bits, idle C off before",
         setParam(PARAM_SLEEP_MODE_TIMER, 0x1A2B3C),
         {{kPowerKey, powerIdleOff}},
         {{kPowerKey,
           0x01,
           44,
           {{0, 0}, {4, 0x5A}, {7, 0x08}, {20, 0x01}, {21, 0x05}, {22, 0xB0}, {23, 0x58}}}}},
        {"sleep timer 0",
         setParam(PARAM_SLEEP_MODE_TIMER, 0),
         {{kPowerKey, power}},
         {{kPowerKey, 0x01, 44, {{0, 0}, {4, 0x5A}, {7, 0}, {20, 0}, {21, 0}, {22, 0}, {23, 0}}}}},
        {"sleep timer 60, driver road",
         driverSetParam(PARAM_SLEEP_MODE_TIMER, 60),
         {{kPowerKey, powerIdleOff}},
         {{kPowerKey,
           0x01,
           44,
           {{0, 0}, {4, 0x5A}, {7, 0x08}, {20, 0}, {21, 0}, {22, 0x02}, {23, 0x58}}}}},
        // Header, block descriptor and page: 8 + 14 + 6 bytes.
        {"block length of 24 bits",
         setParam(PARAM_BLOCK_SIZE, 0xABCDEF),
         {{kControlWithDescriptorKey, blockDescriptor}},
         {{kControlWithDescriptorKey,
           0x10,
           28,
           {{0, 0}, {9, 0xAB}, {10, 0xCD}, {11, 0xEF}, {12, 0x0F}}}}},
        {"compression on, algorithm already the default",
         setParam(PARAM_COMPRESSION, 1),
         {{kControlKey, compressionPage(0x7F)}, {kConfigurationKey, configurationPage(0x01)}},
         {{kControlKey, 0x10, 20, {{0, 0}, {4, 0x0F}, {6, 0xFF}}}}},
        // Protection: method and length whole bytes, the three flags each in its own bit.
        {"protection all on from all off",
         setProtection(0xFF, 0x80, 1, 1, 1),
         {{kProtectionKey, protectionPage(0x1F)}},
         {{kProtectionKey, 0x10, 36, {{0, 0}, {4, 0x4A}, {8, 0xFF}, {9, 0x80}, {10, 0xFF}}}}},
        {"protection all off from all on",
         setProtection(0, 0, 0, 0, 0),
         {{kProtectionKey, protectionPage(0xFF)}},
         {{kProtectionKey, 0x10, 36, {{0, 0}, {4, 0x4A}, {8, 0}, {9, 0}, {10, 0x1F}}}}},
        {"protection write and recover on, read off, from read on",
         setProtection(1, 4, 2, 0, 0x80),
         {{kProtectionKey, protectionPage(0x5F)}},
         {{kProtectionKey, 0x10, 36, {{0, 0}, {4, 0x4A}, {8, 1}, {9, 4}, {10, 0xBF}}}}},
        {"protection read on only, from write and recover on",
         setProtection(1, 4, 0, 1, 0),
         {{kProtectionKey, protectionPage(0xBF)}},
         {{kProtectionKey, 0x10, 36, {{0, 0}, {4, 0x4A}, {8, 1}, {9, 4}, {10, 0x5F}}}}},
    };
    // Partitions: FDP, SDP and IDP by the data partition type, the low five bits kept; the
    // partition units alone, or with the partitioning type on a 6618 drive.
    const struct {
        const char* name;
        std::uint8_t dataType, partitioningType;
        const char* model;
        std::uint8_t byte8Before, byte8After, byte10;
    } partitions[] = {
        {"fixed data partitions", 3, 1, "ZEKDRV-A", 0x7F, 0x9F, 0x09},
        {"select data partitions", 2, 1, "ZEKDRV-A", 0xBF, 0x5F, 0x09},
        {"initiator defined partitions", 1, 1, "ZEKDRV-A", 0xDF, 0x3F, 0x09},
        {"no partition kind", 0, 1, "ZEKDRV-A", 0xFF, 0x1F, 0x09},
        {"6618, partitioning type 2", 1, 2, "ZEKDRV-6618", 0xFF, 0x3F, 0x29},
        {"6618, partitioning type 1", 1, 1, "ZEKDRV-6618", 0xFF, 0x3F, 0x19},
    };
    for (const auto& p : partitions)
        cases.push_back({std::string("partitions, ") + p.name,
                         createPartitions(p.dataType, p.partitioningType, p.model),
                         {{kPartitionKey, partitionPage(p.byte8Before)}},
                         {{kPartitionKey, 0x10, 20, partitionChanges(p.byte8After, p.byte10)}}});
    return cases;
}

TEST(ModeSelectWriteBack, SendsThePageReadWithOnlyTheSettingsBytesChanged) {
    std::vector<WriteBackCase> cases = boolCases();
    for (WriteBackCase& c : otherCases()) cases.push_back(std::move(c));
    for (const WriteBackCase& c : cases) {
        SCOPED_TRACE(c.name);
        ScriptedModeDevice device;
        device.pages = c.pages;
        EXPECT_EQ(c.change(device), RC_CMD_OK);
        ASSERT_EQ(device.selects.size(), c.selects.size());
        for (std::size_t i = 0; i < c.selects.size(); ++i) {
            const ExpectedSelect& expected = c.selects[i];
            Bytes list(c.pages.at(expected.from).begin(),
                       c.pages.at(expected.from).begin() + expected.length);
            for (const auto& [at, value] : expected.changes) list[at] = value;
            EXPECT_EQ(device.selects[i].cdb, (Bytes{0x15, expected.cdb1, 0, 0, expected.length, 0}))
                << "select " << i;
            EXPECT_EQ(device.selects[i].list, list) << "select " << i;
        }
    }
}

}  // namespace
