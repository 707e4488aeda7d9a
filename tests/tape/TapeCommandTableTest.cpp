// Every tape command class: the CDB its constructor builds, the data buffer's length and
// contents, the direction and the time-out.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include "tape/TapeCmdDisplayMessage.h"
#include "tape/TapeCmdErase.h"
#include "tape/TapeCmdFormat.h"
#include "tape/TapeCmdLoad.h"
#include "tape/TapeCmdLocate.h"
#include "tape/TapeCmdLocate16.h"
#include "tape/TapeCmdLogSelect.h"
#include "tape/TapeCmdModeSelect6.h"
#include "tape/TapeCmdPersistentReserveIn.h"
#include "tape/TapeCmdPersistentReserveOut.h"
#include "tape/TapeCmdPreventAllowMediumRemoval.h"
#include "tape/TapeCmdQueryLogicalBlockProtection.h"
#include "tape/TapeCmdRead6.h"
#include "tape/TapeCmdReadAttribute.h"
#include "tape/TapeCmdReadBlockLimits.h"
#include "tape/TapeCmdReadPosition.h"
#include "tape/TapeCmdReleaseUnit6.h"
#include "tape/TapeCmdReportDensitySupport.h"
#include "tape/TapeCmdReportDynamicRuntimeInformation.h"
#include "tape/TapeCmdReportTimeStamp.h"
#include "tape/TapeCmdReserveUnit6.h"
#include "tape/TapeCmdRewind.h"
#include "tape/TapeCmdSecurityProtocolIn.h"
#include "tape/TapeCmdSecurityProtocolOut.h"
#include "tape/TapeCmdSetCapacity.h"
#include "tape/TapeCmdSpace.h"
#include "tape/TapeCmdUnLoad.h"
#include "tape/TapeCmdVendorDiagnostics.h"
#include "tape/TapeCmdVerify.h"
#include "tape/TapeCmdWrite6.h"
#include "tape/TapeCmdWriteAttribute.h"
#include "tape/TapeCmdWriteFileMarks.h"

namespace {

using Bytes = std::vector<unsigned char>;

// One row of the table: how to build a command and what the fresh object must report. The row
// holds a builder instead of a finished command, because the table is filled before main runs; the
// object then comes to life inside the loop round that checks it.
struct ConstructorCase {
    // Serves as more than a label: the test expects no driver twin for a row whose name starts
    // with SetCapacity and a twin for any other. A new row therefore picks that expectation by its
    // name.
    const char* name;
    // Gives a new object on each call through the base class pointer, so that one loop can treat
    // all the classes alike.
    std::function<std::unique_ptr<GenericScsiCommand>()> build;
    // Must list every byte, trailing zeros included, as its size is compared with the command's
    // CDB length; element 0 is the opcode that the coverage test collects. Multi-byte fields stand
    // high byte first. Some values wider than their field lose the high bits: Read6 with
    // 0x01ABCDEF gives AB CD EF, Space with -1 gives FF FF FF, Space with code 0x09 gives 0x01,
    // and Format with 0xF1 gives 0x01 in byte 2.
    Bytes cdb;
    // Length of the command's own buffer, which may differ from the length passed in.
    // PersistentReserveOut asked for 0x12345 gets 0xFFFF in both CDB and buffer, so the two agree;
    // dropping the high bits would have given 0x2345. In fixed mode Read6 has a block count in the
    // CDB and the byte length here (2 and 1024); in variable mode the CDB length is also the
    // buffer length (512 for both). Zero stands for no buffer at all.
    std::uint32_t dataLength;
    ScsiDataDirection direction;
    // Compared exactly, and the same for all rows of a class whatever its flags: both Load rows
    // expect 760, and the long and the short immediate Erase both expect 68000.
    std::uint32_t timeOut;
    // Given where the constructor itself writes the buffer. ModeSelect6 puts the low 24 bits of
    // 0x01020304 into its last three bytes. The display message pads LOADING with a blank to eight
    // characters, cuts CARTRIDGE1 to CARTRIDG and joins 0x20 and 0x04 to 0x24 in byte 1. The rows
    // with opcode 0x1D carry in byte 3 the number of bytes after the first four, such as 7 for a
    // buffer of 11.
    Bytes data;  // expected data buffer contents; not checked when empty
};

// T is named by the row, while Args are deduced from the values written there, before any
// constructor is looked at. That is why rows cast their literals: a bare 0x1234 would travel as
// int and be converted only at the constructor call. Text arguments decay to const char*, which
// stays valid because string literals live as long as the program.
template <typename T, typename... Args>
std::function<std::unique_ptr<GenericScsiCommand>()> make(Args... args) {
    // Captures by value, since the builder runs long after make has returned, when references to
    // its parameters would dangle. The stored copies are const and can serve repeated calls. The
    // unique_ptr<T> converts to the base class pointer that the std::function returns.
    return [=] { return std::make_unique<T>(args...); };
}

// In the table NONE goes with a length of 0 and the other two with a buffer, though the test
// compares direction and length separately.
constexpr auto NONE = DATA_DIRECTION_NONE;
// The drive fills these buffers, so the IN rows leave the expected contents empty and check just
// the length.
constexpr auto IN = DATA_DIRECTION_IN;
// The host fills these buffers. Rows whose constructor writes the payload list it; others, such as
// Write6 and LogSelect, give only the length.
constexpr auto OUT = DATA_DIRECTION_OUT;

const Bytes kBlankMessage = {0,   0,   0,   0,   0,   0,   0,   0x10, ' ', ' ', ' ', ' ',
                             ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ',  ' ', ' ', ' ', ' '};

// Several classes have more than one row, to show both sides of a flag or a length rule. Some rows
// pin less obvious bytes: Locate16 keeps bit 0x02 of byte 1 even for partition 0, stores partition
// 0x103 as 0x03, and puts the low seven bytes of 0x0102030405060708 into bytes 5 to 11 with byte 4
// zero. The order of the rows doesn't matter to the tests, but the number of rows with opcode 0x1D
// does.
const ConstructorCase kConstructors[] = {
    {"SetCapacity",
     make<TapeCmdSetCapacity>(static_cast<unsigned short>(0x1234), true),
     {0x0B, 0x01, 0, 0x12, 0x34, 0},
     0,
     NONE,
     300,
     {}},
    {"SetCapacity not immediate",
     make<TapeCmdSetCapacity>(static_cast<unsigned short>(0xFFFF), false),
     {0x0B, 0x00, 0, 0xFF, 0xFF, 0},
     0,
     NONE,
     300,
     {}},
    {"Erase long", make<TapeCmdErase>(true, false), {0x19, 0x01, 0, 0, 0, 0}, 0, NONE, 68000, {}},
    {"Erase short immediate",
     make<TapeCmdErase>(false, true),
     {0x19, 0x02, 0, 0, 0, 0},
     0,
     NONE,
     68000,
     {}},
    {"Format",
     make<TapeCmdFormat>(static_cast<unsigned char>(0xF1), true),
     {0x04, 0x01, 0x01, 0, 0, 0},
     0,
     NONE,
     3100,
     {}},
    {"Format partitions",
     make<TapeCmdFormat>(static_cast<unsigned char>(1), false),
     {0x04, 0x00, 0x01, 0, 0, 0},
     0,
     NONE,
     3100,
     {}},
    {"Load", make<TapeCmdLoad>(false), {0x1B, 0x00, 0, 0, 0x01, 0}, 0, NONE, 760, {}},
    {"Load immediate", make<TapeCmdLoad>(true), {0x1B, 0x01, 0, 0, 0x01, 0}, 0, NONE, 760, {}},
    {"UnLoad", make<TapeCmdUnLoad>(false, false), {0x1B, 0x00, 0, 0, 0x00, 0}, 0, NONE, 760, {}},
    {"UnLoad retention immediate",
     make<TapeCmdUnLoad>(true, true),
     {0x1B, 0x01, 0, 0, 0x02, 0},
     0,
     NONE,
     760,
     {}},
    {"Locate",
     make<TapeCmdLocate>(true, std::uint32_t(0x89ABCDEF)),
     {0x2B, 0x01, 0, 0x89, 0xAB, 0xCD, 0xEF, 0, 0, 0},
     0,
     NONE,
     2300,
     {}},
    {"Locate16 partition 0 keeps change partition",
     make<TapeCmdLocate16>(false, 0x0102030405060708ull, std::uint32_t(0)),
     {0x92, 0x02, 0, 0x00, 0x00, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0x08, 0, 0, 0, 0},
     0,
     NONE,
     2300,
     {}},
    {"Locate16 partition",
     make<TapeCmdLocate16>(true, 0x1234ull, std::uint32_t(0x103)),
     {0x92, 0x03, 0, 0x03, 0, 0, 0, 0, 0, 0, 0x12, 0x34, 0, 0, 0, 0},
     0,
     NONE,
     2300,
     {}},
    {"ModeSelect6",
     make<TapeCmdModeSelect6>(static_cast<unsigned char>(3), std::uint32_t(0x01020304)),
     {0x15, 0x10, 0, 0, 12, 0},
     12,
     OUT,
     30,
     {0, 0, 0x10, 0x08, 0, 0, 0, 0, 0, 0x02, 0x03, 0x04}},
    {"ModeSelect6 unbuffered variable",
     make<TapeCmdModeSelect6>(static_cast<unsigned char>(0), std::uint32_t(0)),
     {0x15, 0x10, 0, 0, 12, 0},
     12,
     OUT,
     30,
     {0, 0, 0, 0x08, 0, 0, 0, 0, 0, 0, 0, 0}},
    {"PreventAllowMediumRemoval prevent",
     make<TapeCmdPreventAllowMediumRemoval>(true),
     {0x1E, 0, 0, 0, 0x01, 0},
     0,
     NONE,
     30,
     {}},
    {"PreventAllowMediumRemoval allow",
     make<TapeCmdPreventAllowMediumRemoval>(false),
     {0x1E, 0, 0, 0, 0x00, 0},
     0,
     NONE,
     30,
     {}},
    {"Read6 fixed takes the buffer length",
     make<TapeCmdRead6>(std::uint32_t(2), std::uint32_t(1024), false, true),
     {0x08, 0x01, 0, 0, 2, 0},
     1024,
     IN,
     2100,
     {}},
    {"Read6 variable takes the transfer length",
     make<TapeCmdRead6>(std::uint32_t(512), std::uint32_t(0), true, false),
     {0x08, 0x02, 0, 0x02, 0x00, 0},
     512,
     IN,
     2100,
     {}},
    {"Read6 24-bit length",
     make<TapeCmdRead6>(std::uint32_t(0x01ABCDEF), std::uint32_t(16), false, true),
     {0x08, 0x01, 0xAB, 0xCD, 0xEF, 0},
     16,
     IN,
     2100,
     {}},
    {"Write6 fixed",
     make<TapeCmdWrite6>(std::uint32_t(4), std::uint32_t(2048), true),
     {0x0A, 0x01, 0, 0, 4, 0},
     2048,
     OUT,
     1500,
     {}},
    {"Write6 variable",
     make<TapeCmdWrite6>(std::uint32_t(0x10000), std::uint32_t(5), false),
     {0x0A, 0x00, 0x01, 0x00, 0x00, 0},
     0x10000,
     OUT,
     1500,
     {}},
    {"ReadBlockLimits", make<TapeCmdReadBlockLimits>(), {0x05, 0, 0, 0, 0, 0}, 6, IN, 30, {}},
    {"ReadPosition",
     make<TapeCmdReadPosition>(),
     {0x34, 0, 0, 0, 0, 0, 0, 0, 0, 0},
     32,
     IN,
     30,
     {}},
    {"ReleaseUnit6", make<TapeCmdReleaseUnit6>(), {0x17, 0, 0, 0, 0, 0}, 0, NONE, 30, {}},
    {"ReserveUnit6", make<TapeCmdReserveUnit6>(), {0x16, 0, 0, 0, 0, 0}, 0, NONE, 30, {}},
    {"PersistentReserveOut",
     make<TapeCmdPersistentReserveOut>(PR_OUT_RESERVE, PR_TYPE_EXCLUSIVE_ACCESS, std::uint32_t(24)),
     {0x5F, 0x01, 0x03, 0, 0, 0, 0, 0x00, 0x18, 0},
     24,
     OUT,
     60,
     {}},
    {"PersistentReserveOut length beyond the field is cut to it",
     make<TapeCmdPersistentReserveOut>(PR_OUT_REGISTER, PR_TYPE_NONE, std::uint32_t(0x12345)),
     {0x5F, 0x00, 0x00, 0, 0, 0, 0, 0xFF, 0xFF, 0},
     0xFFFF,
     OUT,
     60,
     {}},
    {"PersistentReserveIn",
     make<TapeCmdPersistentReserveIn>(PR_IN_READ_RESERVATION, std::uint32_t(0x0123)),
     {0x5E, 0x01, 0, 0, 0, 0, 0, 0x01, 0x23, 0},
     0x0123,
     IN,
     60,
     {}},
    {"PersistentReserveIn length beyond the field is cut to it",
     make<TapeCmdPersistentReserveIn>(PR_IN_READ_KEYS, std::uint32_t(0x10008)),
     {0x5E, 0x00, 0, 0, 0, 0, 0, 0xFF, 0xFF, 0},
     0xFFFF,
     IN,
     60,
     {}},
    {"ReportDensitySupport media",
     make<TapeCmdReportDensitySupport>(true, static_cast<unsigned short>(0x0208)),
     {0x44, 0x01, 0, 0, 0, 0, 0, 0x02, 0x08, 0},
     0x0208,
     IN,
     30,
     {}},
    {"ReportDensitySupport drive",
     make<TapeCmdReportDensitySupport>(false, static_cast<unsigned short>(56)),
     {0x44, 0x00, 0, 0, 0, 0, 0, 0, 56, 0},
     56,
     IN,
     30,
     {}},
    {"Space back one block",
     make<TapeCmdSpace>(static_cast<unsigned char>(0), std::int32_t(-1)),
     {0x11, 0x00, 0xFF, 0xFF, 0xFF, 0},
     0,
     NONE,
     2300,
     {}},
    {"Space filemarks, code masked",
     make<TapeCmdSpace>(static_cast<unsigned char>(0x09), std::int32_t(0x020304)),
     {0x11, 0x01, 0x02, 0x03, 0x04, 0},
     0,
     NONE,
     2300,
     {}},
    {"Verify all flags",
     make<TapeCmdVerify>(true, true, true, true, true, true, std::uint32_t(0x0A0B0C)),
     {0x13, 0x3F, 0x0A, 0x0B, 0x0C, 0},
     0,
     NONE,
     1600,
     {}},
    {"Verify immediate and protection",
     make<TapeCmdVerify>(false, false, true, false, true, false, std::uint32_t(1)),
     {0x13, 0x14, 0, 0, 1, 0},
     0,
     NONE,
     1600,
     {}},
    {"WriteFileMarks",
     make<TapeCmdWriteFileMarks>(true, std::uint32_t(3)),
     {0x10, 0x01, 0, 0, 3, 0},
     0,
     NONE,
     1400,
     {}},
    {"WriteFileMarks flush",
     make<TapeCmdWriteFileMarks>(false, std::uint32_t(0)),
     {0x10, 0x00, 0, 0, 0, 0},
     0,
     NONE,
     1400,
     {}},
    {"ReadAttribute",
     make<TapeCmdReadAttribute>(static_cast<unsigned char>(0x21), static_cast<unsigned char>(2),
                                static_cast<unsigned char>(1), static_cast<unsigned short>(0x0401),
                                std::uint32_t(0x00010203)),
     {0x8C, 0x01, 0, 0, 0, 0x02, 0, 0x01, 0x04, 0x01, 0x00, 0x01, 0x02, 0x03, 0, 0},
     0x00010203,
     IN,
     30,
     {}},
    {"WriteAttribute",
     make<TapeCmdWriteAttribute>(static_cast<unsigned char>(3), static_cast<unsigned char>(4),
                                 std::uint32_t(0x40)),
     {0x8D, 0, 0, 0, 0, 0x03, 0, 0x04, 0, 0, 0, 0, 0, 0x40, 0, 0},
     0x40,
     OUT,
     30,
     {}},
    {"WriteAttribute length in all four bytes",
     make<TapeCmdWriteAttribute>(static_cast<unsigned char>(3), static_cast<unsigned char>(4),
                                 std::uint32_t(0x00010203)),
     {0x8D, 0, 0, 0, 0, 0x03, 0, 0x04, 0, 0, 0x00, 0x01, 0x02, 0x03, 0, 0},
     0x00010203,
     OUT,
     30,
     {}},
    {"LogSelect",
     make<TapeCmdLogSelect>(true, static_cast<unsigned char>(3), std::uint32_t(0x0110)),
     {0x4C, 0x02, 0xC0, 0, 0, 0, 0, 0x01, 0x10, 0},
     0x0110,
     OUT,
     30,
     {}},
    {"LogSelect length beyond the field is cut to it",
     make<TapeCmdLogSelect>(false, static_cast<unsigned char>(1), std::uint32_t(0x10001)),
     {0x4C, 0x00, 0x40, 0, 0, 0, 0, 0xFF, 0xFF, 0},
     0xFFFF,
     OUT,
     30,
     {}},
    {"Rewind", make<TapeCmdRewind>(false), {0x01, 0, 0, 0, 0, 0}, 0, NONE, 560, {}},
    {"Rewind immediate", make<TapeCmdRewind>(true), {0x01, 0x01, 0, 0, 0, 0}, 0, NONE, 560, {}},
    {"SecurityProtocolIn",
     make<TapeCmdSecurityProtocolIn>(static_cast<unsigned char>(0x20),
                                     static_cast<unsigned short>(0x0020), std::uint32_t(0x8000)),
     {0xA2, 0x20, 0x00, 0x20, 0, 0, 0x00, 0x00, 0x80, 0x00, 0, 0},
     0x8000,
     IN,
     30,
     {}},
    {"SecurityProtocolOut",
     make<TapeCmdSecurityProtocolOut>(static_cast<unsigned char>(0x20),
                                      static_cast<unsigned short>(0x0010), std::uint32_t(0x34)),
     {0xB5, 0x20, 0x00, 0x10, 0, 0, 0, 0, 0, 0x34, 0, 0},
     0x34,
     OUT,
     30,
     {}},
    {"ReportDynamicRuntimeInformation",
     make<TapeCmdReportDynamicRuntimeInformation>(
         static_cast<unsigned char>(0xE1), static_cast<unsigned short>(0x0102),
         static_cast<unsigned short>(0x0304), std::uint32_t(0x0200)),
     {0xD1, 0x01, 0x01, 0x02, 0x03, 0x04, 0, 0, 0x02, 0x00, 0, 0},
     0x0200,
     IN,
     30,
     {}},
    {"ReportTimeStamp",
     make<TapeCmdReportTimeStamp>(std::uint32_t(12)),
     {0xA3, 0x0F, 0, 0, 0, 0, 0, 0, 0, 12, 0, 0},
     12,
     IN,
     30,
     {}},
    {"QueryLogicalBlockProtection",
     make<TapeCmdQueryLogicalBlockProtection>(),
     {0x1A, 0x08, 0x0A, 0xF0, 0xFF, 0},
     255,
     IN,
     300,
     {}},
    {"DisplayMessage blank",
     make<TapeCmdDisplayMessage>(),
     {0xC0, 0, 0, 0, 24, 0},
     24,
     OUT,
     30,
     Bytes(24, 0)},
    {"DisplayMessage with texts",
     make<TapeCmdDisplayMessage>("LOADING", "CARTRIDGE1", static_cast<unsigned char>(0x20),
                                 static_cast<unsigned char>(0x04)),
     {0xC0, 0, 0, 0, 24, 0},
     24,
     OUT,
     30,
     {0,   0x24, 0,   0,   0,   0,   0,   0x10, 'L', 'O', 'A', 'D',
      'I', 'N',  'G', ' ', 'C', 'A', 'R', 'T',  'R', 'I', 'D', 'G'}},
    {"ResetDevice",
     make<TapeCmdResetDevice>(),
     {0x1D, 0x12, 0, 0, 8, 0},
     8,
     OUT,
     180,
     {0x80, 0, 0, 4, 0x20, 0x02, 0, 0}},
    {"PostA",
     make<TapeCmdPostA>(),
     {0x1D, 0x12, 0, 0, 8, 0},
     8,
     OUT,
     2100,
     {0x80, 0, 0, 4, 0x01, 0, 0, 0}},
    {"PostB",
     make<TapeCmdPostB>(),
     {0x1D, 0x13, 0, 0, 8, 0},
     8,
     OUT,
     3600,
     {0x80, 0, 0, 4, 0x01, 0x01, 0x01, 0}},
    {"PostC",
     make<TapeCmdPostC>(static_cast<unsigned short>(0xA1B2)),
     {0x1D, 0x13, 0, 0, 8, 0},
     8,
     OUT,
     3600,
     {0x80, 0, 0, 4, 0xA1, 0xB2, 0x01, 0}},
    {"PostD",
     make<TapeCmdPostD>(static_cast<unsigned short>(0x0C0D)),
     {0x1D, 0x13, 0, 0, 8, 0},
     8,
     OUT,
     2700,
     {0x80, 0, 0, 4, 0x0C, 0x0D, 0x01, 0}},
    {"ForceDump",
     make<TapeCmdForceDump>(),
     {0x1D, 0x10, 0, 0, 8, 0},
     8,
     OUT,
     300,
     {0x80, 0, 0, 4, 0x01, 0x60, 0, 0}},
    {"ChannelCalibration",
     make<TapeCmdChannelCalibration>(),
     {0x1D, 0x12, 0, 0, 11, 0},
     11,
     OUT,
     300,
     {0x80, 0, 0, 7, 0x02, 0x05, 0x01, 0, 0x07, 0, 0x28}},
    {"ReadThermalSensor",
     make<TapeCmdReadThermalSensor>(),
     {0x1D, 0x12, 0, 0, 8, 0},
     8,
     OUT,
     300,
     {0x80, 0, 0, 4, 0x10, 0x02, 0, 0}},
    {"TestEncryption",
     make<TapeCmdTestEncryption>(),
     {0x1D, 0x10, 0, 0, 10, 0},
     10,
     OUT,
     30,
     {0x80, 0, 0, 6, 0xE0, 0, 0, 0, 0x20, 0}},
};

// Looks at the state right after construction, through the base class interface alone; no command
// is executed. Sense length and execution status have no column in the table, because every row
// must give the same answer.
TEST(TapeCommandConstructors, BuildCdbDataDirectionAndTimeOut) {
    for (const ConstructorCase& c : kConstructors) {
        // All rows run through the same assertions and would fail on the same source lines; the
        // trace adds the row's name to the message. It lasts until the end of the loop round.
        SCOPED_TRACE(c.name);
        // Declared before the twin and so destroyed after it, which matters because the twin
        // points back to this object.
        auto cmd = c.build();
        // Fatal, because the next check reads as many bytes as the command reports. A wrong length
        // ends the whole test, so later rows are not run.
        ASSERT_EQ(cmd->getCdbLength(), c.cdb.size());
        // Copying into a vector makes the comparison one of contents, not of addresses, and lets a
        // failure print both byte rows.
        EXPECT_EQ(Bytes(cmd->getCdb(), cmd->getCdb() + cmd->getCdbLength()), c.cdb);
        EXPECT_EQ(cmd->getIoDataLength(), c.dataLength);
        // Buffer and length go together: no data means a null pointer, any data a real one.
        // Comparing two truth values covers both directions: Rewind gives true on both sides,
        // ReadPosition false.
        EXPECT_EQ(cmd->getIoData() == nullptr, c.dataLength == 0);
        EXPECT_EQ(cmd->getDataDirection(), c.direction);
        EXPECT_EQ(cmd->getTimeOut(), c.timeOut);
        EXPECT_EQ(cmd->getSenseDataLength(), 32u);
        // A command counts as failed until a result is stored in it. Decoders that look at the
        // status, such as those of TapeCmdReadAttribute, therefore find nothing before that.
        EXPECT_EQ(cmd->getExecutionStatus(), RC_CMD_ERROR);
        if (!c.data.empty()) {
            // Compares the row's contents with the real buffer length before that many bytes are
            // read, so a row whose two columns disagree stops here.
            ASSERT_EQ(c.data.size(), cmd->getIoDataLength());
            EXPECT_EQ(Bytes(cmd->getIoData(), cmd->getIoData() + cmd->getIoDataLength()), c.data);
        }
        // Every command but SET CAPACITY builds a driver twin around itself.
        std::unique_ptr<ZEKScsiCommand> twin(cmd->createZEKCommand());
        // rfind with position 0 can match only at the start of the name, so it works as a prefix
        // test. "SetCapacity not immediate" yields 0 and demands a null twin; "Load" yields npos
        // and demands a real one.
        EXPECT_EQ(twin == nullptr, std::string(c.name).rfind("SetCapacity", 0) == 0);
        // The check above doesn't stop the test, so a twin that is missing by mistake must not be
        // dereferenced.
        if (twin) {
            // Compares addresses: the twin has to wrap this very object, not another command with
            // the same bytes.
            EXPECT_EQ(twin->getWrappedCommand(), cmd.get());
        }
    }
}

// Coverage is judged by opcode, so Load and UnLoad, which share 0x1B, count as one entry. Only
// 0x1D, shared by many classes, gets a count of its own.
TEST(TapeCommandConstructors, EveryClassIsCoveredByTheTable) {
    std::vector<unsigned> opcodes;
    // Duplicates are kept on purpose, since the count at the end depends on them. Each row needs a
    // non-empty CDB for this access.
    for (const ConstructorCase& c : kConstructors) opcodes.push_back(c.cdb[0]);
    // The 31 standard and vendor opcodes of the tape command set; SEND DIAGNOSTIC carries nine
    // classes.
    const unsigned kExpected[] = {0x01, 0x04, 0x05, 0x08, 0x0A, 0x0B, 0x10, 0x11, 0x13, 0x15, 0x16,
                                  0x17, 0x19, 0x1A, 0x1B, 0x1D, 0x1E, 0x2B, 0x34, 0x44, 0x4C, 0x5E,
                                  0x5F, 0x8C, 0x8D, 0x92, 0xA2, 0xA3, 0xB5, 0xC0, 0xD1};
    // A non-fatal check, so one run names all the missing opcodes, printed in hex as they stand in
    // the table.
    for (unsigned opcode : kExpected)
        EXPECT_NE(std::find(opcodes.begin(), opcodes.end(), opcode), opcodes.end())
            << std::hex << opcode;
    // Counts rows, not classes. It equals nine because each of these classes has exactly one row;
    // a second row for PostC, say, would raise it to ten.
    EXPECT_EQ(std::count(opcodes.begin(), opcodes.end(), 0x1Du), 9);
}

// Commands own their buffers, and the display message points into itself: no copies.
template <typename... T>
constexpr bool noneCopyable() {
    // The fold joins the classes with &&, so a single copyable one makes the result false. The
    // move test is needed as well as the copy tests, because a class may refuse copies and still
    // let its buffer be moved out.
    return ((!std::is_copy_constructible_v<T> && !std::is_copy_assignable_v<T> &&
             !std::is_move_constructible_v<T>)&&...);
}
// Evaluated by the compiler, so a class that becomes copyable breaks the build before a test can
// run. The fold yields one bool for the whole list and doesn't tell which class failed. A new
// class is covered only once it is named here.
static_assert(
    noneCopyable<TapeCmdDisplayMessage, TapeCmdRead6, TapeCmdWrite6, TapeCmdModeSelect6,
                 TapeCmdPersistentReserveIn, TapeCmdPersistentReserveOut, TapeCmdReadAttribute,
                 TapeCmdWriteAttribute, TapeCmdLogSelect, TapeCmdSecurityProtocolIn,
                 TapeCmdSecurityProtocolOut, TapeCmdReportTimeStamp, TapeCmdTestEncryption,
                 TapeCmdChannelCalibration, TapeCmdLocate16>());

}  // namespace
