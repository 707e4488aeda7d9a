#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/ScsiCmdLogSense.h"
#include "core/ScsiCmdModeSelect6.h"
#include "core/ScsiCmdModeSense6.h"
#include "core/ScsiCmdReadBuffer.h"
#include "core/ScsiCmdReadCapacity.h"
#include "core/ScsiCmdReceiveDiagnostic.h"
#include "core/ScsiCmdReportLuns.h"
#include "core/ScsiCmdRequestSense.h"
#include "core/ScsiCmdSendDiagnostic.h"
#include "core/ScsiCmdWriteBuffer.h"

namespace {

using Bytes = std::vector<unsigned char>;

Bytes cdbOf(const ScsiCommand& cmd) {
    return Bytes(cmd.getCdb(), cmd.getCdb() + cmd.getCdbLength());
}

void fill(ScsiCommand& cmd, const Bytes& bytes) {
    std::copy_n(bytes.data(), std::min<std::size_t>(bytes.size(), cmd.getIoDataLength()),
                cmd.getIoData());
}

struct Built {
    const char* name;
    std::function<std::unique_ptr<GenericScsiCommand>()> make;
    Bytes cdb;
    ScsiDataDirection direction;
    std::uint32_t length;
    std::uint32_t timeout;
};

TEST(SpcCommands, ConstructorsBuildCdbDirectionLengthAndTimeout) {
    const Built cases[] = {
        {"read capacity", [] { return std::make_unique<ScsiCmdReadCapacity>(); },
         Bytes{0x25, 0, 0, 0, 0, 0, 0, 0, 0, 0}, DATA_DIRECTION_IN, 128, 30},
        {"request sense", [] { return std::make_unique<ScsiCmdRequestSense>(18); },
         Bytes{0x03, 0, 0, 0, 18, 0}, DATA_DIRECTION_IN, 18, 30},
        {"read buffer",
         [] { return std::make_unique<ScsiCmdReadBuffer>(0x0A, 3, 0x1ABCDEF, 0x1000010); },
         Bytes{0x3C, 0x02, 0x03, 0xAB, 0xCD, 0xEF, 0x00, 0x00, 0x10, 0x00}, DATA_DIRECTION_IN,
         0x1000010, 470},
        {"write buffer", [] { return std::make_unique<ScsiCmdWriteBuffer>(2, 4, 0x12345, 0x8000); },
         Bytes{0x3B, 0x02, 0x04, 0x01, 0x23, 0x45, 0x00, 0x80, 0x00, 0x00}, DATA_DIRECTION_OUT,
         0x8000, 530},
        {"send diagnostic, self-test",
         [] { return std::make_unique<ScsiCmdSendDiagnostic>(true, true, 0); },
         Bytes{0x1D, 0x14, 0, 0, 0, 0}, DATA_DIRECTION_NONE, 0, 30},
        {"send diagnostic, page",
         [] { return std::make_unique<ScsiCmdSendDiagnostic>(true, false, 0x0108); },
         Bytes{0x1D, 0x10, 0, 0x01, 0x08, 0}, DATA_DIRECTION_OUT, 0x108, 30},
        {"receive diagnostic", [] { return std::make_unique<ScsiCmdReceiveDiagnostic>(0x0200); },
         Bytes{0x1C, 0, 0, 0x02, 0x00, 0}, DATA_DIRECTION_IN, 0x200, 30},
        {"mode sense, all pages",
         [] { return std::make_unique<ScsiCmdModeSense6>(true, 0, 0x3F, 0); },
         Bytes{0x1A, 0x08, 0x3F, 0, 0xFF, 0}, DATA_DIRECTION_IN, 255, 30},
        {"mode sense, saved page",
         [] { return std::make_unique<ScsiCmdModeSense6>(false, 3, 0x10, 28); },
         Bytes{0x1A, 0x00, 0xD0, 0, 28, 0}, DATA_DIRECTION_IN, 28, 30},
        {"mode select", [] { return std::make_unique<ScsiCmdModeSelect6>(0); },
         Bytes{0x15, 0x10, 0, 0, 0xFF, 0}, DATA_DIRECTION_OUT, 255, 30},
        {"log sense", [] { return std::make_unique<ScsiCmdLogSense>(1, 0x2E, 0x0102, 0x0400); },
         Bytes{0x4D, 0, 0x6E, 0, 0, 0x01, 0x02, 0x04, 0x00, 0}, DATA_DIRECTION_IN, 0x400, 300},
        {"report luns", [] { return std::make_unique<ScsiCmdReportLuns>(0x01020304); },
         Bytes{0xA0, 0, 0, 0, 0, 0, 0x01, 0x02, 0x03, 0x04, 0, 0}, DATA_DIRECTION_IN, 0x01020304,
         30},
    };
    for (const Built& c : cases) {
        std::unique_ptr<GenericScsiCommand> cmd = c.make();
        EXPECT_EQ(cdbOf(*cmd), c.cdb) << c.name;
        EXPECT_EQ(cmd->getDataDirection(), c.direction) << c.name;
        EXPECT_EQ(cmd->getIoDataLength(), c.length) << c.name;
        EXPECT_EQ(cmd->getTimeOut(), c.timeout) << c.name;
    }
}

TEST(SpcCommands, BufferSettersPatchFieldsAndResize) {
    ScsiCmdWriteBuffer cmd(0, 0, 0, 16);
    cmd.setMode(0x0F);
    cmd.setBufferId(0x81);
    cmd.setOffset(0xFF123456);
    cmd.setParameterListLength(0x01000020);
    EXPECT_EQ(cdbOf(cmd), (Bytes{0x3B, 0x07, 0x81, 0x12, 0x34, 0x56, 0x00, 0x00, 0x20, 0x00}));
    EXPECT_EQ(cmd.getIoDataLength(), 0x01000020u);
}

TEST(SpcCommands, DiagnosticSetters) {
    ScsiCmdSendDiagnostic send(true, true, 0);
    send.setSelfTestFlag(false);
    EXPECT_EQ(send.getCdb()[1], 0x10);
    send.setPageFlag(false);
    send.setSelfTestFlag(true);
    EXPECT_EQ(send.getCdb()[1], 0x04);
    send.setParameterLength(8);
    EXPECT_EQ(cdbOf(send), (Bytes{0x1D, 0x04, 0, 0, 8, 0}));
    EXPECT_EQ(send.getDataDirection(), DATA_DIRECTION_OUT);
    EXPECT_EQ(send.getIoDataLength(), 0u);
    send.setParameterLength(0);
    EXPECT_EQ(send.getDataDirection(), DATA_DIRECTION_NONE);

    ScsiCmdReceiveDiagnostic receive(4);
    receive.setParameterLength(0x1234);
    EXPECT_EQ(cdbOf(receive), (Bytes{0x1C, 0, 0, 0x12, 0x34, 0}));
    EXPECT_EQ(receive.getIoDataLength(), 0x1234u);
}

TEST(SpcCommands, ModePageSetters) {
    ScsiCmdModeSense6 sense(false, 0, 0x10, 20);
    sense.setDBDFlag(true);
    sense.setPageControl(2);
    sense.setPageCode(0x25);
    sense.setSubPageCode(0x01);
    sense.setTransferLength(0);
    EXPECT_EQ(cdbOf(sense), (Bytes{0x1A, 0x08, 0xA5, 0x01, 0xFF, 0}));
    EXPECT_EQ(sense.getIoDataLength(), 255u);
    sense.setPageControl(0);
    EXPECT_EQ(sense.getCdb()[2], 0x25);

    ScsiCmdModeSelect6 select(0);
    select.setSavePageFlag(true);
    EXPECT_EQ(select.getCdb()[1], 0x11);
    select.setSavePageFlag(false);
    EXPECT_EQ(select.getCdb()[1], 0x10);
    select.setTransferLength(24);
    EXPECT_EQ(select.getCdb()[4], 24);
    EXPECT_EQ(select.getIoDataLength(), 24u);

    ScsiCmdRequestSense requestSense(18);
    requestSense.setTransferLength(96);
    EXPECT_EQ(requestSense.getCdb()[4], 96);
    EXPECT_EQ(requestSense.getIoDataLength(), 96u);
}

TEST(SpcCommands, ModeSensePageLengthNeedsASuccessfulRun) {
    ScsiCmdModeSense6 sense(true, 0, 0x10, 20);
    fill(sense, {0x13, 0, 0x10, 0});
    EXPECT_EQ(sense.getPageLength(), 0);
    sense.setExecutionStatus(RC_CMD_OK);
    EXPECT_EQ(sense.getPageLength(), 0x13);
}

TEST(SpcCommands, LogSenseSetters) {
    ScsiCmdLogSense cmd(1, 0x0C, 0, 64);
    Bytes before = cdbOf(cmd);
    cmd.setSubpageCode(0);
    EXPECT_EQ(cdbOf(cmd), before);
    cmd.setSubpageCode(0x05);
    cmd.setPageControl(3);
    cmd.setPageCode(0x31);
    cmd.setParameterPointer(0xBEEF);
    cmd.setTransferLength(0x0102);
    EXPECT_EQ(cdbOf(cmd), (Bytes{0x4D, 0, 0xF1, 0x05, 0, 0xBE, 0xEF, 0x01, 0x02, 0}));
    EXPECT_EQ(cmd.getIoDataLength(), 0x102u);
    EXPECT_FALSE(cmd.getForcePassthrough());
    cmd.setForcePassthrough(true);
    EXPECT_TRUE(cmd.getForcePassthrough());
}

// A page with two parameters: code 1 (2 bytes, 1234h) and code 2 (4 bytes, 256).
const Bytes kTwoParameters = {0x0C, 0x00, 0x00, 0x0E, 0x00, 0x01, 0x00, 0x02, 0x12,
                              0x34, 0x00, 0x02, 0x00, 0x04, 0x00, 0x00, 0x01, 0x00};

std::unique_ptr<ScsiCmdLogSense> ranLogSense(const Bytes& page, unsigned short length = 64) {
    auto cmd = std::make_unique<ScsiCmdLogSense>(1, page.empty() ? 0 : page[0], 0, length);
    fill(*cmd, page);
    cmd->setExecutionStatus(RC_CMD_OK);
    return cmd;
}

TEST(LogSenseDecoders, ParametersByCode) {
    auto cmd = ranLogSense(kTwoParameters);
    EXPECT_EQ(cmd->getPageLength(), 14);
    EXPECT_EQ(cmd->getParameterOffset(1), 4);
    EXPECT_EQ(cmd->getParameterOffset(2), 10);
    EXPECT_EQ(cmd->getAttributeValue(1), 4660u);
    EXPECT_EQ(cmd->getAttributeValueAsString(2), "256");
    EXPECT_EQ(cmd->isAttributeSupported(2), RC_CMD_OK);
    EXPECT_EQ(cmd->isAttributeSupported(3), RC_CMD_NOT_SUPPORTED);
    EXPECT_EQ(cmd->isAttributeTypeInteger(1), RC_CMD_OK);
    EXPECT_EQ(cmd->isAttributeTypeInteger(3), RC_CMD_ERROR);
    EXPECT_EQ(cmd->getAttributeValueAsString(3), "");
    unsigned short code = 99;
    unsigned char length = 99;
    unsigned long long value = 99;
    EXPECT_TRUE(cmd->getParameter(4, code, length, value));
    EXPECT_EQ(code, 1);
    EXPECT_EQ(length, 2);
    EXPECT_EQ(value, 4660u);
    EXPECT_FALSE(cmd->getParameter(18, code, length, value));
    EXPECT_EQ(code, 0);
}

TEST(LogSenseDecoders, NothingBeforeASuccessfulRun) {
    ScsiCmdLogSense cmd(1, 0x0C, 0, 64);
    fill(cmd, kTwoParameters);
    unsigned short code;
    unsigned char length;
    unsigned long long value;
    EXPECT_EQ(cmd.getPageLength(), 0);
    EXPECT_EQ(cmd.getParameterOffset(1), 0);
    EXPECT_EQ(cmd.isAttributeSupported(1), RC_CMD_NOT_SUPPORTED);
    EXPECT_FALSE(cmd.getParameter(4, code, length, value));
}

Bytes pageWith(const Bytes& value, unsigned char parameterLength) {
    Bytes page{0x31, 0, 0, 0, 0x00, 0x07, 0x00, parameterLength};
    page.insert(page.end(), value.begin(), value.end());
    page[3] = static_cast<unsigned char>(page.size() - 4);
    return page;
}

TEST(LogSenseDecoders, ValueTexts) {
    struct Case {
        Bytes value;
        std::string text;
    } cases[] = {
        {{' ', ' ', 'A', 'B', 'C', ' ', ' ', ' ', ' ', ' '}, "ABC"},
        {{'\t', 'x', '\0', 'y', '\r', '\n', ' ', ' ', ' ', ' '}, std::string("x\0y", 3)},
        {Bytes(10, ' '), ""},
        {{0x0A, 0xFF, 0x10, 0, 0, 0, 0, 0, 0, 1}, "0a ff 10 00 00 00 00 00 00 01 "},
        {{0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFE}, "-2"},
        {{0x01, 0x00}, "256"},
        // The last byte that still counts as text, and the first that does not.
        {{'A', 0x7F, 'B', ' ', ' ', ' ', ' ', ' ', ' ', ' '},
         "A\x7F"
         "B"},
        {{'A', 0x80, 'B', ' ', ' ', ' ', ' ', ' ', ' ', ' '}, "41 80 42 20 20 20 20 20 20 20 "},
    };
    for (const Case& c : cases) {
        auto cmd = ranLogSense(pageWith(c.value, static_cast<unsigned char>(c.value.size())));
        EXPECT_EQ(cmd->getAttributeValueAsString(7), c.text);
        // Eight bytes are the most that still make an integer.
        bool integer = c.value.size() <= 8;
        EXPECT_EQ(cmd->isAttributeTypeInteger(7), integer ? RC_CMD_OK : RC_CMD_ERROR) << c.text;
        unsigned short code;
        unsigned char length;
        unsigned long long value;
        EXPECT_EQ(cmd->getParameter(4, code, length, value), integer) << c.text;
    }
    // A parameter longer than eight bytes folds into its last eight.
    auto cmd = ranLogSense(pageWith({1, 2, 3, 4, 5, 6, 7, 8, 9, 10}, 10));
    EXPECT_EQ(cmd->getAttributeValue(7), 0x030405060708090Aull);
    EXPECT_EQ(cmd->isAttributeTypeInteger(7), RC_CMD_ERROR);
}

TEST(LogSenseDecoders, ZeroLengthParameterIsFoundButEndsTheWalk) {
    Bytes page{0x31, 0, 0, 12, 0x00, 0x01, 0x00, 0x00, 0x00, 0x02, 0x00, 0x02, 0xAB, 0xCD, 0, 0};
    auto cmd = ranLogSense(page);
    EXPECT_EQ(cmd->getParameterOffset(1), 4);
    EXPECT_EQ(cmd->getAttributeValue(1), 0u);
    EXPECT_EQ(cmd->getAttributeValueAsString(1), "0");
    EXPECT_EQ(cmd->getParameterOffset(2), 0);
    unsigned short code;
    unsigned char length;
    unsigned long long value;
    EXPECT_FALSE(cmd->getParameter(4, code, length, value));
    EXPECT_EQ(code, 1);
}

TEST(LogSenseDecoders, PageLengthsThatDoNotFit) {
    Bytes longer = kTwoParameters;
    longer[3] = 200;  // more than the 64 bytes of the buffer
    EXPECT_EQ(ranLogSense(longer)->getParameterOffset(1), 0);
    Bytes tiny = kTwoParameters;
    tiny[3] = 4;
    EXPECT_EQ(ranLogSense(tiny)->getParameterOffset(1), 0);
    tiny[3] = 5;  // the shortest page that holds a parameter
    EXPECT_EQ(ranLogSense(tiny)->getParameterOffset(1), 4);
}

// Every data length from 0 to the page: no decoder reads past the buffer, and what lies inside
// decodes as in the whole page.
TEST(LogSenseDecoders, LengthSweep) {
    for (unsigned short length = 0; length <= kTwoParameters.size(); ++length) {
        auto cmd = ranLogSense(kTwoParameters, length);
        bool whole = length >= 14;  // the page length fits in the buffer
        EXPECT_EQ(cmd->getParameterOffset(1), whole ? 4 : 0) << length;
        EXPECT_EQ(cmd->getParameterOffset(2), whole && length >= 14 ? 10 : 0) << length;
        EXPECT_LE(cmd->getAttributeValue(2), 256u) << length;
        cmd->getAttributeValueAsString(2);
        unsigned short code;
        unsigned char parameterLength;
        unsigned long long value;
        EXPECT_EQ(cmd->getParameter(10, code, parameterLength, value), length >= 18) << length;
    }
}

TEST(ReportLunsDecoders, EntriesAndAddressMethods) {
    ScsiCmdReportLuns cmd(40);
    fill(cmd, {0,    0,    0, 32, 0, 0, 0, 0,    //
               0x00, 0x05, 0, 0,  0, 0, 0, 0,    // peripheral 5
               0x41, 0x23, 0, 0,  0, 0, 0, 0,    // flat space 0123h
               0x80, 0xE7, 0, 0,  0, 0, 0, 0,    // logical unit 7
               0xC0, 0x01, 0, 0,  0, 0, 0, 0});  // extended: 0
    EXPECT_EQ(cmd.getNumberOfAttachedLuns(), 4u);
    EXPECT_EQ(cmd.getAttachedLun(1), 0x4123000000000000ull);
    EXPECT_EQ(cmd.getAddressMethod(2), 2);
    const unsigned long long luns[] = {5, 0x123, 7, 0};
    for (std::uint32_t i = 0; i < 4; ++i) EXPECT_EQ(cmd.getLunViaAddressMethod(i), luns[i]) << i;
    EXPECT_EQ(cmd.getAttachedLun(4), 0u);
    EXPECT_EQ(cmd.getLunViaAddressMethod(0xFFFFFFFF), 0u);
}

TEST(ReportLunsDecoders, LengthSweep) {
    Bytes answer{0, 0, 0, 16, 0,    0,    0, 0, 0x00, 0x02, 0, 0,
                 0, 0, 0, 0,  0x40, 0x09, 0, 0, 0,    0,    0, 0};
    for (std::uint32_t length = 0; length <= answer.size(); ++length) {
        ScsiCmdReportLuns cmd(length);
        fill(cmd, answer);
        EXPECT_EQ(cmd.getNumberOfAttachedLuns(), length >= 4 ? 2u : 0u) << length;
        EXPECT_EQ(cmd.getLunViaAddressMethod(0), length >= 16 ? 2u : 0u) << length;
        EXPECT_EQ(cmd.getLunViaAddressMethod(1), length >= 24 ? 9u : 0u) << length;
    }
}

}  // namespace
