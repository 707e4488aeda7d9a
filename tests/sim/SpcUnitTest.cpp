#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "sim/Models.h"
#include "sim/SpcUnit.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

struct Answer {
    std::uint8_t status = 0;
    Bytes sense;  // key, ASC, ASCQ
    Bytes data;
};

Answer run(sim::ScsiUnit& unit, Bytes cdb, Bytes out = {}, std::uint32_t inLength = 0) {
    sim::ScsiRequest request;
    request.cdb = std::move(cdb);
    Bytes buffer = out.empty() ? Bytes(inLength, 0xEE) : out;
    request.direction = out.empty() ? (inLength != 0 ? sim::Direction::In : sim::Direction::None)
                                    : sim::Direction::Out;
    request.data = buffer.empty() ? nullptr : buffer.data();
    request.length = static_cast<std::uint32_t>(buffer.size());
    sim::ScsiReply reply = unit.execute(request);
    Answer answer;
    answer.status = reply.status;
    if (reply.sense.size() >= 14)
        answer.sense = {std::uint8_t(reply.sense[2] & 0x0F), reply.sense[12], reply.sense[13]};
    if (request.direction == sim::Direction::In)
        answer.data.assign(buffer.begin(), buffer.begin() + reply.transferred);
    return answer;
}

const Bytes kInvalidCdbField = {5, 0x24, 0};
const Bytes kInvalidListField = {5, 0x26, 0};
const Bytes kListLengthError = {5, 0x1A, 0};

class SpcUnitCommands : public ::testing::Test {
  protected:
    SpcUnitCommands() {
        unit.setModePage({0x10, 0x06, 0x00, 0x01, 0x02, 0x03, 0x04, 0x05},
                         {0x00, 0x00, 0x00, 0xFF, 0x00, 0x00, 0x00, 0x00});
    }
    sim::SpcUnit unit{sim::ltoDrive(6)};
};

TEST_F(SpcUnitCommands, UnknownOpcodeIsAnIllegalRequest) {
    Answer answer = run(unit, {0xC7, 0, 0, 0, 0, 0});
    EXPECT_EQ(answer.status, sim::kStatusCheckCondition);
    EXPECT_EQ(answer.sense, (Bytes{5, 0x20, 0}));
}

// Only bit 0 of byte 1 asks for vital product data; the obsolete bit beside it does not.
TEST_F(SpcUnitCommands, InquiryPagesOnlyWithTheEvpdBit) {
    struct Case {
        std::uint8_t byte1, page;
        std::uint8_t status;
        bool serialPage;  // else the standard data
    } cases[] = {
        {0x00, 0x00, sim::kStatusGood, false},
        {0x02, 0x00, sim::kStatusGood, false},
        {0x01, 0x80, sim::kStatusGood, true},
        {0x03, 0x80, sim::kStatusGood, true},
        {0x02, 0x80, sim::kStatusCheckCondition, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << int(c.byte1) << "/" << int(c.page));
        Answer answer = run(unit, {0x12, c.byte1, c.page, 0, 96, 0}, {}, 96);
        ASSERT_EQ(answer.status, c.status);
        if (c.status != sim::kStatusGood) {
            EXPECT_EQ(answer.sense, kInvalidCdbField);
        } else if (c.serialPage) {
            ASSERT_GE(answer.data.size(), 4u);
            EXPECT_LT(answer.data.size(), 36u);
            EXPECT_EQ(answer.data[1], 0x80);
        } else {
            EXPECT_GE(answer.data.size(), 36u);
        }
    }
}

TEST_F(SpcUnitCommands, ModeSenseReportsPagesPerPageControl) {
    Answer all = run(unit, {0x1A, 0x08, 0x3F, 0, 0xFF, 0}, {}, 255);
    ASSERT_EQ(all.data.size(), 4u + 12 + 8);
    EXPECT_EQ(all.data[0], 4 + 12 + 8 - 1);
    EXPECT_EQ(all.data[3], 0);
    EXPECT_EQ(all.data[4], 0x0A);
    EXPECT_EQ(all.data[16], 0x10);

    unit.descriptorBlockLength() = 0x40000;
    Answer withDescriptor = run(unit, {0x1A, 0x00, 0x10, 0, 0xFF, 0}, {}, 255);
    ASSERT_EQ(withDescriptor.data.size(), 4u + 8 + 8);
    EXPECT_EQ(withDescriptor.data[3], 8);
    EXPECT_EQ((Bytes{withDescriptor.data.begin() + 9, withDescriptor.data.begin() + 12}),
              (Bytes{0x04, 0x00, 0x00}));

    Answer mask = run(unit, {0x1A, 0x08, 0x50, 0, 0xFF, 0}, {}, 255);
    EXPECT_EQ((Bytes{mask.data.begin() + 4, mask.data.end()}),
              (Bytes{0x10, 0x06, 0x00, 0xFF, 0, 0, 0, 0}));

    EXPECT_EQ(run(unit, {0x1A, 0x08, 0x2F, 0, 0xFF, 0}, {}, 255).sense, kInvalidCdbField);
    EXPECT_EQ(run(unit, {0x1A, 0x08, 0x10, 0x01, 0xFF, 0}, {}, 255).sense, kInvalidCdbField);
    // The allocation length cuts the answer.
    EXPECT_EQ(run(unit, {0x1A, 0x08, 0x3F, 0, 6, 0}, {}, 6).data.size(), 6u);
}

TEST_F(SpcUnitCommands, ModeSelectChangesOnlyChangeableBits) {
    Bytes header{0, 0, 0x10, 0};
    auto select = [&](Bytes page, bool save = false) {
        Bytes list = header;
        list.insert(list.end(), page.begin(), page.end());
        return run(unit,
                   {0x15, std::uint8_t(save ? 0x11 : 0x10), 0, 0, std::uint8_t(list.size()), 0},
                   list);
    };
    EXPECT_EQ(select({0x90, 0x06, 0x00, 0x7F, 0x02, 0x03, 0x04, 0x05}).status, sim::kStatusGood);
    EXPECT_EQ(unit.modePage(0x10)->current[3], 0x7F);
    EXPECT_EQ(unit.modePage(0x10)->saved[3], 0x01);
    EXPECT_EQ(select({0x10, 0x06, 0x00, 0x33, 0x02, 0x03, 0x04, 0x05}, true).status,
              sim::kStatusGood);
    EXPECT_EQ(unit.modePage(0x10)->saved[3], 0x33);

    struct Case {
        const char* what;
        Bytes pages;
        Bytes sense;
    } cases[] = {
        {"unchangeable byte", {0x10, 0x06, 0x00, 0x33, 0x09, 0x03, 0x04, 0x05}, kInvalidListField},
        {"page length", {0x10, 0x05, 0x00, 0x33, 0x02, 0x03, 0x04}, kInvalidListField},
        {"unknown page", {0x2C, 0x02, 0x00, 0x00}, kInvalidListField},
        {"page cut short", {0x10, 0x06, 0x00, 0x44}, kListLengthError},
        // The second page fails: the first keeps its value too.
        {"second page",
         {0x10, 0x06, 0x00, 0x55, 0x02, 0x03, 0x04, 0x05, 0x0A, 0x0A,
          0x0E, 0x01, 0,    0,    0,    0,    0,    0,    0,    0},
         kInvalidListField},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(select(c.pages).sense, c.sense) << c.what;
        EXPECT_EQ(unit.modePage(0x10)->current[3], 0x33) << c.what;
    }
}

TEST_F(SpcUnitCommands, ModeSelectTakesTheBlockDescriptor) {
    Bytes list{0, 0, 0x10, 8, 0x5A, 0, 0, 0, 0, 0x01, 0x00, 0x00};
    EXPECT_EQ(run(unit, {0x15, 0x10, 0, 0, 12, 0}, list).status, sim::kStatusGood);
    EXPECT_EQ(unit.descriptorBlockLength(), 0x10000u);
    EXPECT_EQ(unit.densityCode(), 0x5A);
    Bytes odd{0, 0, 0x10, 4, 0, 0, 0, 0};
    EXPECT_EQ(run(unit, {0x15, 0x10, 0, 0, 8, 0}, odd).sense, kInvalidListField);
    EXPECT_EQ(run(unit, {0x15, 0x10, 0, 0, 12, 0}, Bytes(4, 0)).status, sim::kStatusGood);
}

TEST_F(SpcUnitCommands, SubpagesAnswerAndChangeByPageAndSubpageCode) {
    unit.setModePage({0x70, 0x40, 0x00, 0x04, 0x01, 0x02, 0x03, 0x04},
                     {0x00, 0x00, 0x00, 0x00, 0xFF, 0x00, 0x00, 0x00});
    unit.setModePage({0x70, 0x43, 0x00, 0x02, 0xAA, 0xBB});
    Answer sense = run(unit, {0x1A, 0x08, 0x30, 0x43, 0xFF, 0}, {}, 255);
    EXPECT_EQ(sense.data, (Bytes{0x09, 0x00, 0x10, 0x00, 0x70, 0x43, 0x00, 0x02, 0xAA, 0xBB}));
    // A page without subpages is not answered for a subpage code, nor a subpage for code 0.
    EXPECT_EQ(run(unit, {0x1A, 0x08, 0x10, 0x43, 0xFF, 0}, {}, 255).sense, kInvalidCdbField);
    EXPECT_EQ(run(unit, {0x1A, 0x08, 0x30, 0x00, 0xFF, 0}, {}, 255).sense, kInvalidCdbField);

    auto select = [&](Bytes page) {
        Bytes list{0, 0, 0x10, 0};
        list.insert(list.end(), page.begin(), page.end());
        return run(unit, {0x15, 0x01, 0, 0, std::uint8_t(list.size()), 0}, list);
    };
    EXPECT_EQ(select({0x70, 0x40, 0x00, 0x04, 0x81, 0x02, 0x03, 0x04}).status, sim::kStatusGood);
    EXPECT_EQ(unit.modePage(0x30, 0x40)->current[4], 0x81);
    EXPECT_EQ(unit.modePage(0x30, 0x40)->saved[4], 0x81);
    EXPECT_EQ(unit.modePage(0x30, 0x43)->current[4], 0xAA);

    struct Case {
        const char* what;
        Bytes page;
        Bytes sense;
    } cases[] = {
        {"unchangeable byte", {0x70, 0x40, 0x00, 0x04, 0x01, 0x09, 0x03, 0x04}, kInvalidListField},
        {"unknown subpage", {0x70, 0x41, 0x00, 0x04, 0x01, 0x02, 0x03, 0x04}, kInvalidListField},
        {"16-bit length beyond the list", {0x70, 0x40, 0x01, 0x04, 0x01}, kListLengthError},
        {"subpage head cut short", {0x70, 0x40, 0x00}, kListLengthError},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(select(c.page).sense, c.sense) << c.what;
        EXPECT_EQ(unit.modePage(0x30, 0x40)->current[4], 0x81) << c.what;
    }
}

TEST_F(SpcUnitCommands, LogSensePagesAndParameterPointer) {
    unit.setLogParameter(0x2E, {0x0002, 0x03, {0xAA}});
    unit.setLogParameter(0x2E, {0x0001, 0x03, {0x01, 0x02}});
    Answer list = run(unit, {0x4D, 0, 0x40, 0, 0, 0, 0, 0, 64, 0}, {}, 64);
    EXPECT_EQ(list.data, (Bytes{0x00, 0x00, 0x00, 0x03, 0x00, 0x0D, 0x2E}));
    Answer page = run(unit, {0x4D, 0, 0x6E, 0, 0, 0x00, 0x02, 0, 64, 0}, {}, 64);
    EXPECT_EQ(page.data, (Bytes{0x2E, 0x00, 0x00, 0x05, 0x00, 0x02, 0x03, 0x01, 0xAA}));
    EXPECT_EQ(run(unit, {0x4D, 0, 0x6E, 0, 0, 0, 0, 0, 64, 0}, {}, 64).data.size(), 4u + 6 + 5);
    EXPECT_EQ(run(unit, {0x4D, 0, 0x77, 0, 0, 0, 0, 0, 64, 0}, {}, 64).sense, kInvalidCdbField);
}

TEST_F(SpcUnitCommands, CapacityAndLogicalUnits) {
    unit.setCapacity(0x0001FFFF, 0x40000);
    EXPECT_EQ(run(unit, {0x25, 0, 0, 0, 0, 0, 0, 0, 0, 0}, {}, 128).data,
              (Bytes{0x00, 0x01, 0xFF, 0xFF, 0x00, 0x04, 0x00, 0x00}));
    unit.setLuns({0, 1, 300});
    Answer luns = run(unit, {0xA0, 0, 0, 0, 0, 0, 0, 0, 0, 64, 0, 0}, {}, 64);
    ASSERT_EQ(luns.data.size(), 32u);
    EXPECT_EQ(luns.data[3], 24);
    EXPECT_EQ(luns.data[17], 1);
    EXPECT_EQ((Bytes{luns.data[24], luns.data[25]}), (Bytes{0x41, 0x2C}));
    EXPECT_EQ(run(unit, {0xA0, 0, 0, 0, 0, 0, 0, 0, 0, 15, 0, 0}, {}, 15).sense, kInvalidCdbField);
}

TEST_F(SpcUnitCommands, BuffersByIdAndMode) {
    unit.setBuffer(0x03, {1, 2, 3, 4, 5, 6}, 0x100);
    EXPECT_EQ(run(unit, {0x3C, 0x03, 0x03, 0, 0, 0, 0, 0, 4, 0}, {}, 4).data,
              (Bytes{0x00, 0x00, 0x01, 0x00}));
    EXPECT_EQ(run(unit, {0x3C, 0x00, 0x03, 0, 0, 0, 0, 0, 16, 0}, {}, 16).data,
              (Bytes{0x00, 0x00, 0x01, 0x00, 1, 2, 3, 4, 5, 6}));
    EXPECT_EQ(run(unit, {0x3C, 0x02, 0x03, 0, 0, 2, 0, 0, 3, 0}, {}, 3).data, (Bytes{3, 4, 5}));
    EXPECT_EQ(run(unit, {0x3C, 0x02, 0x03, 0, 0, 7, 0, 0, 3, 0}, {}, 3).sense, kInvalidCdbField);
    EXPECT_EQ(run(unit, {0x3C, 0x02, 0x09, 0, 0, 0, 0, 0, 3, 0}, {}, 3).sense, kInvalidCdbField);
    EXPECT_EQ(run(unit, {0x3C, 0x01, 0x03, 0, 0, 0, 0, 0, 3, 0}, {}, 3).sense, kInvalidCdbField);

    EXPECT_EQ(run(unit, {0x3B, 0x02, 0x03, 0, 0, 8, 0, 0, 2, 0}, {9, 9}).status, sim::kStatusGood);
    EXPECT_EQ(unit.buffer(0x03)->data, (Bytes{1, 2, 3, 4, 5, 6, 0, 0, 9, 9}));
    EXPECT_EQ(run(unit, {0x3B, 0x00, 0x03, 0, 0, 0, 0, 0, 6, 0}, {0, 0, 0, 0, 7, 7}).status,
              sim::kStatusGood);
    EXPECT_EQ(unit.buffer(0x03)->data[0], 7);
    EXPECT_EQ(run(unit, {0x3B, 0x02, 0x03, 0, 0x00, 0xFF, 0, 0, 2, 0}, {1, 1}).sense,
              kInvalidCdbField);
}

// A model that counts what reaches its microcode download.
class CountingDownload : public sim::SpcUnit {
  public:
    using SpcUnit::SpcUnit;
    int downloads = 0;

  protected:
    sim::ScsiReply downloadMicrocode(const sim::ScsiRequest&) override {
        ++downloads;
        return sim::good();
    }
};

TEST(SpcUnitDownload, DownloadModesAndTheMicrocodeBufferGoToTheDownload) {
    CountingDownload unit(sim::ltoDrive(7));
    unit.setBuffer(0x01, Bytes(16, 0));
    for (std::uint8_t mode : {0x04, 0x05, 0x06, 0x07, 0x0D, 0x0E, 0x0F})
        run(unit, {0x3B, mode, 0, 0, 0, 0, 0, 0, 1, 0}, {1});
    run(unit, {0x3B, 0x02, 0x04, 0, 0, 0, 0, 0, 1, 0}, {1});
    EXPECT_EQ(unit.downloads, 8);
    run(unit, {0x3B, 0x02, 0x01, 0, 0, 0, 0, 0, 1, 0}, {1});
    EXPECT_EQ(unit.downloads, 8);
}

TEST_F(SpcUnitCommands, DiagnosticsAnswerTheirResults) {
    Answer none = run(unit, {0x1C, 0, 0, 0, 16, 0}, {}, 16);
    EXPECT_EQ(none.data, (Bytes{0, 0, 0, 1, 0}));
    unit.selfTestSeconds() = 90;
    sim::ScsiRequest selfTest;
    selfTest.cdb = {0x1D, 0x04, 0, 0, 0, 0};
    EXPECT_EQ(unit.execute(selfTest).seconds, 90);

    unit.setDiagnosticResult(0x90, {0x90, 0, 0, 2, 0xAB, 0xCD});
    EXPECT_EQ(run(unit, {0x1D, 0x10, 0, 0, 4, 0}, {0x90, 0, 0, 0}).status, sim::kStatusGood);
    EXPECT_EQ(run(unit, {0x1C, 0, 0, 0, 16, 0}, {}, 16).data, (Bytes{0x90, 0, 0, 2, 0xAB, 0xCD}));
    EXPECT_EQ(run(unit, {0x1D, 0x10, 0, 0, 5, 0}, {0x81, 0, 0, 1, 0x42}).status, sim::kStatusGood);
    EXPECT_EQ(run(unit, {0x1C, 0, 0, 0, 16, 0}, {}, 16).data, (Bytes{0x81, 0, 0, 1, 0x42}));
    EXPECT_EQ(run(unit, {0x1C, 0x01, 0x90, 0, 16, 0}, {}, 16).data.size(), 6u);
    EXPECT_EQ(run(unit, {0x1C, 0x01, 0x33, 0, 16, 0}, {}, 16).sense, kInvalidCdbField);
    EXPECT_EQ(run(unit, {0x1D, 0x14, 0, 0, 4, 0}, {0x90, 0, 0, 0}).sense, kInvalidCdbField);
}

}  // namespace
