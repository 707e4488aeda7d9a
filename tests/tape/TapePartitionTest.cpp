// Partition query and creation against the simulated drive.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "CaptureStdout.h"
#include "ScriptedModeDevice.h"
#include "TapeDriveFixture.h"
#include "core/Logger.h"
#include "tape/CmdQueryTapePartition.h"
#include "tape/ModePageSteps.h"
#include "tape/TapeCmdCreatePartition.h"
#include "tape/TapeCmdLocate16.h"

namespace {

using Bytes = std::vector<std::uint8_t>;
constexpr std::uint32_t kNotAvailable = 0xFFFFFFFFu;

class TapePartitions : public zektest::TapeDriveTest {
  public:
    void SetUp() override {
        TapeDriveTest::SetUp();
        insertLoaded();
        sim::Machine::instance().clearRecords();
    }
    static std::vector<std::uint8_t> sentOpcodes() {
        std::vector<std::uint8_t> opcodes;
        for (const auto& record : sim::Machine::instance().passThroughs())
            opcodes.push_back(record.cdb.at(0));
        return opcodes;
    }
    static Bytes sentSelect() {
        for (const auto& record : sim::Machine::instance().passThroughs())
            if (record.cdb.at(0) == 0x15) return record.dataOut;
        return {};
    }
    void failNext(std::uint8_t opcode, std::uint8_t key) {
        drive->addFault(
            {opcode, sim::kStatusCheckCondition, sim::fixedSense(key, 0x37, 0), 0, {}, 1});
    }
    // Two partitions of 20 and 30 MB, initiator-defined.
    static void defineTwo(TapeCmdCreatePartition& create) {
        create.setAdditionalPartitionsDefined(1);
        create.setDataPartitionType(1);
        create.setSize(0, 20);
        create.setSize(1, 30);
    }
};

TEST_F(TapePartitions, QueryOfASinglePartitionMedium) {
    CmdQueryTapePartition query(&target, 32);
    unsigned char byteValue = 0xAA;
    unsigned short shortValue = 0xAAAA;
    EXPECT_EQ(query.getMaxAddPartitions(byteValue), kNotAvailable);
    EXPECT_EQ(query.getSize(0, shortValue), kNotAvailable);
    EXPECT_EQ(byteValue, 0xAA);

    ASSERT_EQ(query.getParameters(), RC_CMD_OK);
    EXPECT_EQ(query.getNumberOfPartitions(shortValue), 0u);
    EXPECT_EQ(shortValue, 1);
    EXPECT_EQ(query.getAdditionalPartitionsDefined(shortValue), 0u);
    EXPECT_EQ(shortValue, 0);
    EXPECT_EQ(query.getMaxAddPartitions(byteValue), 0u);
    EXPECT_EQ(byteValue, 3);
    EXPECT_EQ(query.getSize(0, shortValue), 0u);
    EXPECT_EQ(shortValue, 67);  // 64 MiB in megabytes
    EXPECT_EQ(query.getSize(1, shortValue), kNotAvailable);
    EXPECT_EQ(query.getActivePartition(byteValue), 0u);
    EXPECT_EQ(byteValue, 0);
    EXPECT_EQ(query.getCdb()[2], 0x10);  // the device configuration page is copied last
    std::vector<Bytes> cdbs;
    for (const auto& record : sim::Machine::instance().passThroughs()) cdbs.push_back(record.cdb);
    EXPECT_EQ(cdbs,
              (std::vector<Bytes>{{0x1A, 0x08, 0x11, 0, 0xFF, 0}, {0x1A, 0x08, 0x10, 0, 0xFF, 0}}));
}

TEST_F(TapePartitions, QueryOfAPartitionedMediumAndItsActivePartition) {
    sim::TapeCartridge& cartridge = *drive->cartridge();
    cartridge.partitions.resize(3);
    cartridge.partitions[0].capacity = 10000000;
    cartridge.partitions[1].capacity = 20000000;
    cartridge.partitions[2].capacity = 30000000;
    const_cast<Bytes&>(drive->modePage(0x11)->current)[6] = 0x53;  // partitioning type 5, units 3
    TapeCmdLocate16 locate(false, 0, 2);
    ASSERT_EQ(run(locate), RC_CMD_OK) << senseText(locate);

    CmdQueryTapePartition query(&target, 32);
    ASSERT_EQ(query.getParameters(), RC_CMD_OK);
    unsigned short count = 0, size = 0;
    unsigned char units = 0, type = 0, active = 0;
    query.getNumberOfPartitions(count);
    query.getPartitionUnits(units);
    query.getPartitionType(type);
    query.getActivePartition(active);
    EXPECT_EQ(count, 3);
    EXPECT_EQ(units, 3);
    EXPECT_EQ(type, 5);
    EXPECT_EQ(active, 2);
    std::vector<unsigned short> sizes;
    for (unsigned short i = 0; query.getSize(i, size) == 0; ++i) sizes.push_back(size);
    EXPECT_EQ(sizes, (std::vector<unsigned short>{10, 20, 30}));
}

TEST_F(TapePartitions, FailedQueryLeavesEveryGetterUnanswered) {
    failNext(0x1A, 5);
    CmdQueryTapePartition query(&target, 32);
    EXPECT_EQ(query.getParameters(), RC_CMD_ERROR);
    unsigned char value = 0;
    EXPECT_EQ(query.getPartitionUnits(value), kNotAvailable);
    EXPECT_EQ(query.getCdb()[2], 0x11);
    EXPECT_EQ(sentOpcodes(), (std::vector<std::uint8_t>{0x1A}));
    CmdQueryTapePartition unbound(nullptr, 32);
    EXPECT_EQ(unbound.getParameters(), RC_CMD_NO_DEVICE_ADDRESS);
}

TEST_F(TapePartitions, CreationWritesThePageThenFormatsTheMedium) {
    // The drive reports the page savable and in subpage format; the list sent back clears both.
    const_cast<Bytes&>(drive->modePage(0x11)->current)[0] = 0x80 | 0x40 | 0x11;
    TapeCmdCreatePartition create(&target, 32);
    defineTwo(create);
    ASSERT_EQ(create.createPartitions(), RC_CMD_OK) << senseText(create);
    Bytes list = sentSelect();
    ASSERT_EQ(list.size(), 20u);
    EXPECT_EQ(list[0], 0x00);
    EXPECT_EQ(list[4], 0x11);
    EXPECT_EQ((Bytes{list.begin() + 7, list.end()}),
              (Bytes{0x01, 0x30, 0x03, 0x00, 0x00, 0x00, 20, 0x00, 30, 0x00, 0x00, 0x00, 0x00}));
    const auto& format = sim::Machine::instance().passThroughs().back();
    EXPECT_EQ(format.cdb, (Bytes{0x04, 0x00, 0x01, 0x00, 0x00, 0x00}));
    EXPECT_EQ(format.timeOutValue, 3100u + 3);  // with the pass-through margin
    EXPECT_EQ(create.getCdb()[0], 0x04);
    ASSERT_EQ(drive->cartridge()->partitions.size(), 2u);
    EXPECT_EQ(drive->cartridge()->partitions[0].capacity, 20000000u);
    EXPECT_EQ(drive->cartridge()->partitions[1].capacity, 30000000u);
    unsigned int count = 0;
    EXPECT_EQ(create.getNumberPartitions(count), 0u);
    EXPECT_EQ(count, 2u);
}

// The drive's page holds four sizes: four partitions fill it, a fifth does not fit.
TEST_F(TapePartitions, AsManySizesAsThePageHolds) {
    struct Case {
        unsigned char additional;
        ReturnCode result;
    } cases[] = {{3, RC_CMD_OK}, {4, RC_CMD_ERROR}};
    for (const Case& c : cases) {
        sim::Machine::instance().clearRecords();
        TapeCmdCreatePartition create(&target, 32);
        create.setAdditionalPartitionsDefined(c.additional);
        for (unsigned i = 0; i <= c.additional; ++i)
            create.setSize(i, static_cast<unsigned short>(10 + i));
        EXPECT_EQ(create.createPartitions(), c.result) << int(c.additional);
        Bytes list = sentSelect();
        if (c.result != RC_CMD_OK) {
            EXPECT_TRUE(list.empty());
            continue;
        }
        ASSERT_EQ(list.size(), 20u);
        EXPECT_EQ((Bytes{list.begin() + 12, list.end()}), (Bytes{0, 10, 0, 11, 0, 12, 0, 13}));
    }
}

// The partition page's fields at their full width, and its sizes taken as far as the mode data
// length plus one reaches: the fourth size lies in bytes 18-19 of the mode data.
TEST(TapePartitionQuery, FieldsAtFullWidthAndSizesUpToTheModeDataLength) {
    struct Case {
        const char* name;
        std::uint8_t modeDataLength, maxAdditional, defined, typeAndUnits;
        unsigned short partitions;
        unsigned char type, units;
        std::vector<unsigned short> sizes;  // getSize of 0 to 3; 0 for a size not read
    } cases[] = {
        {"fourth size ends with the mode data",
         19,
         0xFF,
         3,
         0xFF,
         4,
         0x0F,
         0x0F,
         {0xFFFF, 0x8000, 0x0123, 0x01FF}},
        {"fourth size one byte past the mode data",
         18,
         0x80,
         3,
         0xF0,
         4,
         0x0F,
         0x00,
         {0xFFFF, 0x8000, 0x0123, 0}},
        {"all partitions defined",
         19,
         0xFF,
         0xFF,
         0x0F,
         256,
         0x00,
         0x0F,
         {0xFFFF, 0x8000, 0x0123, 0x01FF}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        zektest::ScriptedModeDevice device;
        device.pages[{true, 0x11, 0}] = zektest::modeData(20, {{0, c.modeDataLength},
                                                               {3, 0},
                                                               {4, 0x11},
                                                               {5, 0x0E},
                                                               {6, c.maxAdditional},
                                                               {7, c.defined},
                                                               {10, c.typeAndUnits},
                                                               {12, 0xFF},
                                                               {13, 0xFF},
                                                               {14, 0x80},
                                                               {15, 0x00},
                                                               {16, 0x01},
                                                               {17, 0x23},
                                                               {18, 0x01},
                                                               {19, 0xFF}});
        device.pages[{true, 0x10, 0}] = zektest::modeData(20, {{0, 19}, {3, 0}, {7, 0xFF}});
        CmdQueryTapePartition query(&device, 32);
        ASSERT_EQ(query.getParameters(), RC_CMD_OK);
        unsigned char maxAdditional = 0, active = 0, type = 0xAA, units = 0xAA;
        unsigned short partitions = 0, defined = 0;
        EXPECT_EQ(query.getMaxAddPartitions(maxAdditional), 0u);
        EXPECT_EQ(maxAdditional, c.maxAdditional);
        EXPECT_EQ(query.getAdditionalPartitionsDefined(defined), 0u);
        EXPECT_EQ(defined, c.defined);
        EXPECT_EQ(query.getNumberOfPartitions(partitions), 0u);
        EXPECT_EQ(partitions, c.partitions);
        EXPECT_EQ(query.getPartitionType(type), 0u);
        EXPECT_EQ(type, c.type);
        EXPECT_EQ(query.getPartitionUnits(units), 0u);
        EXPECT_EQ(units, c.units);
        EXPECT_EQ(query.getActivePartition(active), 0u);
        EXPECT_EQ(active, 0xFF);
        for (unsigned short i = 0; i < c.sizes.size(); ++i) {
            unsigned short size = 0xAAAA;
            EXPECT_EQ(query.getSize(i, size), 0u) << i;
            EXPECT_EQ(size, c.sizes[i]) << i;
        }
    }
}

TEST_F(TapePartitions, CreationDumpsThePageAsTheDriveReturnedIt) {
    zek::ModePageSense page({true, 0x11, 0x00}, 0);
    ASSERT_EQ(target.scsiExecCDB(page), RC_CMD_OK);
    const std::uint32_t returned = target.GetTransferredDataLength();
    ASSERT_LT(returned, 255u);
    TapeCmdCreatePartition create(&target, 32);
    defineTwo(create);
    auto lines = zektest::debugLogOf([&] { ASSERT_EQ(create.createPartitions(), RC_CMD_OK); });
    EXPECT_NE(std::find(lines.begin(), lines.end(),
                        "SCSI0000B TapeCmdCreatePartition::createPartitions ModeSense Data (" +
                            std::to_string(returned) + " bytes):"),
              lines.end());
}

struct PartitionByteCase {
    const char* model;
    unsigned char partitionType;
    unsigned char units;
    std::uint8_t expected;
};

TEST_F(TapePartitions, PartitioningTypeIsWrittenOnlyOnA6618Drive) {
    const PartitionByteCase cases[] = {
        {"ZEKDRV-6618", 2, 0, 0x20},    {"ZEKDRV-6618", 1, 0, 0x10}, {"ZEKDRV-6618", 0, 3, 0x13},
        {"ZEKDRV-6618", 2, 0x1F, 0x2F}, {"ZEKDRV-FQ8", 2, 3, 0x03},  {"", 1, 0, 0x00},
    };
    for (const PartitionByteCase& c : cases) {
        target.setModelName(c.model);
        sim::Machine::instance().clearRecords();
        TapeCmdCreatePartition create(&target, 32);
        defineTwo(create);
        create.setPartitionType(c.partitionType);
        create.setPartitionUnits(c.units);
        create.createPartitions();
        Bytes list = sentSelect();
        ASSERT_EQ(list.size(), 20u) << c.model;
        EXPECT_EQ(list[10], c.expected) << c.model << " " << int(c.partitionType);
    }
}

TEST_F(TapePartitions, DataPartitionTypeSetsOneFlagAndKeepsTheLowBits) {
    const std::pair<unsigned char, std::uint8_t> cases[] = {
        {0, 0x1F}, {1, 0x3F}, {2, 0x5F}, {3, 0x9F}, {4, 0x1F}};
    for (const auto& [dataType, expected] : cases) {
        const_cast<Bytes&>(drive->modePage(0x11)->current)[4] = 0xFF;
        sim::Machine::instance().clearRecords();
        TapeCmdCreatePartition create(&target, 32);
        create.setDataPartitionType(dataType);
        create.createPartitions();
        Bytes list = sentSelect();
        ASSERT_EQ(list.size(), 20u);
        EXPECT_EQ(list[8], expected) << int(dataType);
    }
}

TEST_F(TapePartitions, SelectFailuresFormatOnlyAfterARecoveredError) {
    TapeCmdCreatePartition recovered(&target, 32);
    defineTwo(recovered);
    failNext(0x15, 1);
    EXPECT_EQ(recovered.createPartitions(), RC_CMD_OK);
    EXPECT_EQ(sentOpcodes(), (std::vector<std::uint8_t>{0x1A, 0x15, 0x04}));

    sim::Machine::instance().clearRecords();
    TapeCmdCreatePartition refused(&target, 32);
    defineTwo(refused);
    failNext(0x15, 5);
    EXPECT_EQ(refused.createPartitions(), RC_CMD_ERROR);
    EXPECT_EQ(sentOpcodes(), (std::vector<std::uint8_t>{0x1A, 0x15}));
    EXPECT_EQ(senseText(refused), "5/37/00");

    // A failing format is the result, and the values are no longer known.
    sim::Machine::instance().clearRecords();
    failNext(0x04, 3);
    EXPECT_EQ(refused.createPartitions(), RC_CMD_ERROR);
    EXPECT_EQ(refused.getCdb()[0], 0x04);
    unsigned char value = 0;
    EXPECT_EQ(refused.getPartitionUnits(value), kNotAvailable);
}

TEST_F(TapePartitions, DefinitionsTooLargeForThePageAreRefusedBeforeAnythingIsWritten) {
    TapeCmdCreatePartition create(&target, 32);
    create.setAdditionalPartitionsDefined(4);  // five sizes need 22 bytes, the page has 20
    EXPECT_EQ(create.createPartitions(), RC_CMD_ERROR);
    EXPECT_EQ(sentOpcodes(), (std::vector<std::uint8_t>{0x1A}));
    create.setAdditionalPartitionsDefined(255);
    EXPECT_EQ(create.createPartitions(), RC_CMD_ERROR);
    TapeCmdCreatePartition unbound(nullptr, 32);
    EXPECT_EQ(unbound.createPartitions(), RC_CMD_NO_DEVICE_ADDRESS);
}

TEST_F(TapePartitions, GettersOfANewDefinitionWaitForASetter) {
    TapeCmdCreatePartition create(&target, 32);
    unsigned char byteValue = 9;
    unsigned int count = 9;
    unsigned short size = 9;
    EXPECT_EQ(create.getMaxAddPartitions(byteValue), kNotAvailable);
    EXPECT_EQ(create.getAdditionalPartitionsDefined(byteValue), kNotAvailable);
    EXPECT_EQ(create.getDataPartitionType(byteValue), kNotAvailable);
    EXPECT_EQ(create.getPartitionType(byteValue), kNotAvailable);
    EXPECT_EQ(create.getPartitionUnits(byteValue), kNotAvailable);
    EXPECT_EQ(create.getNumberPartitions(count), kNotAvailable);
    EXPECT_EQ(create.getSize(0, size), kNotAvailable);
    EXPECT_EQ(byteValue, 9);
    create.setSize(255, 1);  // out of range: ignored
    EXPECT_EQ(create.getMaxAddPartitions(byteValue), kNotAvailable);
    create.setNumberPartitions(3);
    EXPECT_EQ(create.getMaxAddPartitions(byteValue), 0u);
    EXPECT_EQ(byteValue, 0);
    EXPECT_EQ(create.getNumberPartitions(count), 0u);
    EXPECT_EQ(count, 3u);
    EXPECT_EQ(create.getSize(255, size), kNotAvailable);
}

TEST_F(TapePartitions, PrintedValuesShowFourSizes) {
    TapeCmdCreatePartition create(&target, 32);
    create.setAdditionalPartitionsDefined(0);
    create.setSize(0, 500);
    create.setSize(3, 7);
    create.setSize(4, 9);
    zektest::CaptureStdout out;
    create.printValues(false);
    EXPECT_EQ(out.text(),
              "gotParameters                  :1\n"
              "maxAdditionalPartitions        :0\n"
              "addPartitionsDefined           :0\n"
              "dataPartitionType              :0\n"
              "partitionUnits                 :0\n"
              "partitionType                  :0\n"
              "numberPartitions               :0\n"
              "size[0]  :500\n"
              "size[1]  :0\n"
              "size[2]  :0\n"
              "size[3]  :7\n");
}

}  // namespace
