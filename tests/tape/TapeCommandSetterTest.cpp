// The setters of the tape command classes: each writes its own bits or bytes, sets and
// clears flags, keeps every other bit, and length setters resize the data buffer to match.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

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
#include "tape/TapeCmdRead6.h"
#include "tape/TapeCmdReadAttribute.h"
#include "tape/TapeCmdReportDensitySupport.h"
#include "tape/TapeCmdReportDynamicRuntimeInformation.h"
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
using Command = std::unique_ptr<GenericScsiCommand>;

// One row of the table: a command, the setters run on it, and the state expected afterwards. The
// whole CDB is compared, so a row checks the bits a setter writes and also those it must leave
// alone.
struct SetterCase {
    const char* name;
    // Stored as a function so that the command is built inside the running test and not while the
    // table is initialized. Expectations placed in the setters are then reported under the row's
    // name.
    std::function<Command()> apply;  // builds the command and runs the setters on it
    Bytes cdb;
    // Checked in each row, also when the contents are not; 0 means that the command has no data
    // buffer.
    std::uint32_t dataLength;
    Bytes data;  // expected data buffer contents; not checked when empty
};

// Builds a T from the arguments and runs `setters` on it.
template <typename T, typename... Args>
std::function<Command()> with(std::function<void(T&)> setters, Args... args) {
    // Everything is captured by value because the returned function outlives this call's
    // parameters. Each call builds a new command, so rows share no state. T must derive from
    // GenericScsiCommand for the conversion below.
    return [=] {
        auto cmd = std::make_unique<T>(args...);
        setters(*cmd);
        return Command(std::move(cmd));
    };
}

using UC = unsigned char;
using US = unsigned short;
using U32 = std::uint32_t;

// In a row the constructor arguments follow the setter lambda. Flags usually start opposite to
// what the setter writes, with a neighbour set: Erase built with both flags has 03h in byte 1, and
// clearing the long flag must leave 02h. Values too wide for a three-byte field lose their top
// byte, so a Read6 length of FF123456h becomes 12 34 56 and a file mark count of 1000001h becomes
// 1. The persistent reserve lengths are capped at FFFFh instead.
const SetterCase kSetters[] = {
    {"SetCapacity immediate set",
     with<TapeCmdSetCapacity>([](auto& c) { c.setImmedFlag(true); }, US(0x1234), false),
     {0x0B, 0x01, 0, 0x12, 0x34, 0},
     0,
     {}},
    {"SetCapacity immediate cleared, proportion kept",
     with<TapeCmdSetCapacity>([](auto& c) { c.setImmedFlag(false); }, US(0x1234), true),
     {0x0B, 0x00, 0, 0x12, 0x34, 0},
     0,
     {}},
    {"SetCapacity proportion",
     with<TapeCmdSetCapacity>([](auto& c) { c.setProportionVal(0xABCD); }, US(1), true),
     {0x0B, 0x01, 0, 0xAB, 0xCD, 0},
     0,
     {}},
    {"Erase long cleared, immediate kept",
     with<TapeCmdErase>([](auto& c) { c.setLongFlag(false); }, true, true),
     {0x19, 0x02, 0, 0, 0, 0},
     0,
     {}},
    {"Erase long cleared when clear",
     with<TapeCmdErase>([](auto& c) { c.setLongFlag(false); }, false, false),
     {0x19, 0x00, 0, 0, 0, 0},
     0,
     {}},
    {"Erase immediate set, long kept",
     with<TapeCmdErase>([](auto& c) { c.setImmedFlag(true); }, true, false),
     {0x19, 0x03, 0, 0, 0, 0},
     0,
     {}},
    {"Erase immediate cleared",
     with<TapeCmdErase>([](auto& c) { c.setImmedFlag(false); }, true, true),
     {0x19, 0x01, 0, 0, 0, 0},
     0,
     {}},
    {"Format type keeps the high four bits",
     with<TapeCmdFormat>(
         [](auto& c) {
             // Written straight into the CDB, so that the high four bits hold something to keep.
             // The setter then joins A0h from here with 0Ch from 3Ch, giving ACh.
             c.getCdb()[2] = 0xA5;
             c.setFormatType(0x3C);
         },
         UC(0), false),
     {0x04, 0x00, 0xAC, 0, 0, 0},
     0,
     {}},
    {"Format immediate set and cleared",
     with<TapeCmdFormat>(
         [](auto& c) {
             c.setImmedFlag(true);
             // A foreign bit in the same byte: clearing the flag must take away only its own bit
             // and leave 80h.
             c.getCdb()[1] |= 0x80;
             c.setImmedFlag(false);
         },
         UC(2), true),
     {0x04, 0x80, 0x02, 0, 0, 0},
     0,
     {}},
    {"Load retention set, load bit kept",
     with<TapeCmdLoad>([](auto& c) { c.setRetentionFlag(true); }, true),
     {0x1B, 0x01, 0, 0, 0x03, 0},
     0,
     {}},
    {"Load immediate cleared",
     with<TapeCmdLoad>([](auto& c) { c.setImmedFlag(false); }, true),
     {0x1B, 0x00, 0, 0, 0x01, 0},
     0,
     {}},
    {"UnLoad retention cleared, immediate kept",
     with<TapeCmdUnLoad>([](auto& c) { c.setRetentionFlag(false); }, true, true),
     {0x1B, 0x01, 0, 0, 0x00, 0},
     0,
     {}},
    {"UnLoad immediate cleared, retention kept",
     with<TapeCmdUnLoad>([](auto& c) { c.setImmedFlag(false); }, true, true),
     {0x1B, 0x00, 0, 0, 0x02, 0},
     0,
     {}},
    {"UnLoad both set",
     with<TapeCmdUnLoad>(
         [](auto& c) {
             // The two flags live in different bytes: immediate is bit 0 of byte 1, retention is
             // bit 1 of byte 4. Bit 0 of byte 4 stays 0 here, while the Load rows above have it
             // set.
             c.setImmedFlag(true);
             c.setRetentionFlag(true);
         },
         false, false),
     {0x1B, 0x01, 0, 0, 0x02, 0},
     0,
     {}},
    {"Locate address, immediate kept",
     with<TapeCmdLocate>([](auto& c) { c.setBlockAddr(0xFFFFFFFE); }, true, U32(5)),
     {0x2B, 0x01, 0, 0xFF, 0xFF, 0xFF, 0xFE, 0, 0, 0},
     0,
     {}},
    {"Locate immediate cleared, address kept",
     with<TapeCmdLocate>([](auto& c) { c.setImmedFlag(false); }, true, U32(0x01020304)),
     {0x2B, 0x00, 0, 0x01, 0x02, 0x03, 0x04, 0, 0, 0},
     0,
     {}},
    {"Locate16 immediate set keeps change partition",
     with<TapeCmdLocate16>([](auto& c) { c.setImmedFlag(true); }, false, 9ull, U32(0)),
     {0x92, 0x03, 0, 0, 0, 0, 0, 0, 0, 0, 0, 9, 0, 0, 0, 0},
     0,
     {}},
    {"Locate16 immediate cleared keeps change partition",
     with<TapeCmdLocate16>([](auto& c) { c.setImmedFlag(false); }, true, 9ull, U32(0)),
     {0x92, 0x02, 0, 0, 0, 0, 0, 0, 0, 0, 0, 9, 0, 0, 0, 0},
     0,
     {}},
    {"Locate16 block id loses its top byte",
     with<TapeCmdLocate16>([](auto& c) { c.setBlockAdr(0xFF01020304050607ull); }, false, 0ull,
                           U32(1)),
     {0x92, 0x02, 0, 0x01, 0x00, 0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0, 0, 0, 0},
     0,
     {}},
    {"Locate16 partition 0 leaves change partition set",
     with<TapeCmdLocate16>([](auto& c) { c.setPartitionNumber(0); }, false, 1ull, U32(5)),
     {0x92, 0x02, 0, 0x00, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0},
     0,
     {}},
    {"ModeSelect6 buffered mode cleared, block length kept",
     with<TapeCmdModeSelect6>([](auto& c) { c.setBufferedMode(0xFE); }, UC(1), U32(0x400)),
     {0x15, 0x10, 0, 0, 12, 0},
     12,
     {0, 0, 0x00, 8, 0, 0, 0, 0, 0, 0x00, 0x04, 0x00}},
    {"ModeSelect6 block length, buffered mode kept",
     with<TapeCmdModeSelect6>([](auto& c) { c.setBlockLength(0xAB030201); }, UC(1), U32(0x400)),
     {0x15, 0x10, 0, 0, 12, 0},
     12,
     {0, 0, 0x10, 8, 0, 0, 0, 0, 0, 0x03, 0x02, 0x01}},
    {"PreventAllowMediumRemoval prevent cleared",
     with<TapeCmdPreventAllowMediumRemoval>([](auto& c) { c.setPreventFlag(false); }, true),
     {0x1E, 0, 0, 0, 0, 0},
     0,
     {}},
    {"PreventAllowMediumRemoval prevent set",
     with<TapeCmdPreventAllowMediumRemoval>([](auto& c) { c.setPreventFlag(true); }, false),
     {0x1E, 0, 0, 0, 1, 0},
     0,
     {}},
    {"Read6 fixed set, sili kept",
     with<TapeCmdRead6>([](auto& c) { c.setFixedFlag(true); }, U32(10), U32(0), true, false),
     {0x08, 0x03, 0, 0, 10, 0},
     10,
     {}},
    {"Read6 sili cleared, fixed kept",
     with<TapeCmdRead6>([](auto& c) { c.setSiliFlag(false); }, U32(1), U32(64), true, true),
     {0x08, 0x01, 0, 0, 1, 0},
     64,
     {}},
    {"Read6 transfer length leaves the buffer",
     with<TapeCmdRead6>([](auto& c) { c.setTransferLength(0xFF123456); }, U32(10), U32(0), false,
                        false),
     {0x08, 0x00, 0x12, 0x34, 0x56, 0},
     10,
     {}},
    {"Write6 fixed set and cleared",
     with<TapeCmdWrite6>(
         [](auto& c) {
             // The command is built without the flag, so it has to be set first for the clearing
             // to have an effect. In the next row, setTransferLength() changes bytes 2 to 4 only,
             // and the buffer keeps the 1024 bytes it was built with.
             c.setFixedFlag(true);
             c.setFixedFlag(false);
         },
         U32(10), U32(0), false),
     {0x0A, 0x00, 0, 0, 10, 0},
     10,
     {}},
    {"Write6 transfer length leaves the buffer",
     with<TapeCmdWrite6>([](auto& c) { c.setTransferLength(0x0A0B0C); }, U32(2), U32(1024), true),
     {0x0A, 0x01, 0x0A, 0x0B, 0x0C, 0},
     1024,
     {}},
    {"PersistentReserveOut action and type",
     with<TapeCmdPersistentReserveOut>(
         [](auto& c) {
             // The action goes into byte 1 and the type into byte 2, replacing the values given to
             // the constructor. Neither touches the length, so the CDB and the buffer both stay at
             // 24.
             c.setServiceAction(PR_OUT_PREEMPT);
             c.setReservationType(PR_TYPE_WRITE_EXCLUSIVE);
         },
         PR_OUT_REGISTER, PR_TYPE_NONE, U32(24)),
     {0x5F, 0x04, 0x01, 0, 0, 0, 0, 0, 24, 0},
     24,
     {}},
    {"PersistentReserveOut length",
     with<TapeCmdPersistentReserveOut>(
         [](auto& c) { EXPECT_EQ(c.setAllocationLength(0x0102), RC_CMD_OK); }, PR_OUT_REGISTER,
         PR_TYPE_NONE, U32(24)),
     {0x5F, 0x00, 0x00, 0, 0, 0, 0, 0x01, 0x02, 0},
     0x0102,
     {}},
    {"PersistentReserveOut length beyond the field: CDB and buffer agree",
     with<TapeCmdPersistentReserveOut>(
         [](auto& c) { EXPECT_EQ(c.setAllocationLength(0x20018), RC_CMD_OK); }, PR_OUT_REGISTER,
         PR_TYPE_NONE, U32(24)),
     {0x5F, 0x00, 0x00, 0, 0, 0, 0, 0xFF, 0xFF, 0},
     0xFFFF,
     {}},
    {"PersistentReserveIn action and length",
     with<TapeCmdPersistentReserveIn>(
         [](auto& c) {
             c.setServiceAction(PR_IN_READ_FULL_STATUS);
             // One more than the two-byte field can hold. Cutting it off would put 0 into the CDB;
             // the cap gives FFFFh there and a buffer of the same size. In the
             // PersistentReserveOut row, 20018h would likewise have been cut to 24.
             c.setAllocationLength(0x10000);
         },
         PR_IN_READ_KEYS, U32(8)),
     {0x5E, 0x03, 0, 0, 0, 0, 0, 0xFF, 0xFF, 0},
     0xFFFF,
     {}},
    {"ReportDensitySupport media cleared, length",
     with<TapeCmdReportDensitySupport>(
         [](auto& c) {
             c.setMediaFlag(false);
             // Fills bytes 7 and 8, high byte first, and grows the buffer from 8 to 1234h bytes
             // along with them.
             c.setAllocationLength(0x1234);
         },
         true, US(8)),
     {0x44, 0x00, 0, 0, 0, 0, 0, 0x12, 0x34, 0},
     0x1234,
     {}},
    {"Space mode masked, count negative",
     with<TapeCmdSpace>(
         [](auto& c) {
             // Only the low three bits fit the mode, so 0Fh becomes 07h and the bits above it stay
             // 0.
             c.setMode(0x0F);
             // A negative count is stored as the low three bytes of its two's complement: -2 is
             // FFFFFFFEh, which leaves FF FF FE.
             c.setCount(-2);
         },
         UC(1), 5),
     {0x11, 0x07, 0xFF, 0xFF, 0xFE, 0},
     0,
     {}},
    {"Verify vte cleared",
     with<TapeCmdVerify>([](auto& c) { c.setVteFlag(false); }, true, true, true, true, true, true,
                         U32(1)),
     {0x13, 0x1F, 0, 0, 1, 0},
     0,
     {}},
    {"Verify fixed cleared only",
     with<TapeCmdVerify>([](auto& c) { c.setFixedFlag(false); }, true, true, true, true, true, true,
                         U32(1)),
     {0x13, 0x3E, 0, 0, 1, 0},
     0,
     {}},
    {"Verify each flag set in its bit",
     with<TapeCmdVerify>(
         [](auto& c) {
             // These four flags fill bits 1 to 4, together 1Eh. The two rows above place the
             // others: dropping vte turns 3Fh into 1Fh (bit 5), and dropping fixed turns it into
             // 3Eh (bit 0).
             c.setBytcmpFlag(true);
             c.setImmedFlag(true);
             c.setVbfFlag(true);
             c.setVlbmpmFlag(true);
         },
         false, false, false, false, false, false, U32(0)),
     {0x13, 0x1E, 0, 0, 0, 0},
     0,
     {}},
    {"Verify each flag cleared in its bit",
     with<TapeCmdVerify>(
         [](auto& c) {
             // The mirror of the row above: from 3Fh, taking away 1Eh leaves 21h, which is vte and
             // fixed.
             c.setBytcmpFlag(false);
             c.setImmedFlag(false);
             c.setVbfFlag(false);
             c.setVlbmpmFlag(false);
         },
         true, true, true, true, true, true, U32(0)),
     {0x13, 0x21, 0, 0, 0, 0},
     0,
     {}},
    {"Verify length",
     with<TapeCmdVerify>([](auto& c) { c.setVerifyLength(0x01000002); }, false, false, false, false,
                         false, false, U32(7)),
     {0x13, 0x00, 0x00, 0x00, 0x02, 0},
     0,
     {}},
    {"WriteFileMarks immediate cleared, count kept",
     with<TapeCmdWriteFileMarks>([](auto& c) { c.setImmedFlag(false); }, true, U32(0x030201)),
     {0x10, 0x00, 0x03, 0x02, 0x01, 0},
     0,
     {}},
    {"WriteFileMarks count",
     with<TapeCmdWriteFileMarks>([](auto& c) { c.setFileMarkCount(0x1000001); }, true, U32(1)),
     {0x10, 0x01, 0, 0, 1, 0},
     0,
     {}},
    {"ReadAttribute fields and length",
     with<TapeCmdReadAttribute>(
         [](auto& c) {
             // The action has five bits, so FFh is stored as 1Fh.
             c.setAction(0xFF);
             c.setVolumeNumber(7);
             c.setPartNumber(3);
             c.setFirstAttributeId(0x0800);
             // The constructor's length fills all four bytes 10 to 13, so a setter that wrote just
             // the low byte would leave 01 02 03 in front of the 40h. The buffer shrinks to 40h
             // bytes as well.
             EXPECT_EQ(c.setAllocLength(0x40), RC_CMD_OK);
         },
         UC(0), UC(0), UC(0), US(0), U32(0x01020304)),
     {0x8C, 0x1F, 0, 0, 0, 7, 0, 3, 0x08, 0x00, 0, 0, 0, 0x40, 0, 0},
     0x40,
     {}},
    {"WriteAttribute fields and length",
     with<TapeCmdWriteAttribute>(
         [](auto& c) {
             c.setVolumeNumber(1);
             c.setPartNumber(2);
             // The first length, 1000000h, has its only nonzero byte at the top of the field; it
             // must be gone once 20h is written.
             c.setAllocLength(0x20);
         },
         UC(0), UC(0), U32(0x01000000)),
     {0x8D, 0, 0, 0, 0, 1, 0, 2, 0, 0, 0, 0, 0, 0x20, 0, 0},
     0x20,
     {}},
    {"LogSelect pcr cleared, page control and length",
     with<TapeCmdLogSelect>(
         [](auto& c) {
             c.setPcrFlag(false);
             // The page control sits in the top two bits of byte 2, so 2 becomes 80h. The
             // constructor's 1 was 40h; adding the new bits without clearing the old would give
             // C0h.
             c.setPageControl(2);
             c.setAllocLength(0x30);
         },
         true, UC(1), U32(0x200)),
     {0x4C, 0x00, 0x80, 0, 0, 0, 0, 0x00, 0x30, 0},
     0x30,
     {}},
    {"LogSelect pcr set",
     with<TapeCmdLogSelect>([](auto& c) { c.setPcrFlag(true); }, false, UC(0), U32(0)),
     {0x4C, 0x02, 0x00, 0, 0, 0, 0, 0, 0, 0},
     0,
     {}},
    {"Rewind immediate set",
     with<TapeCmdRewind>([](auto& c) { c.setImmedFlag(true); }, false),
     {0x01, 0x01, 0, 0, 0, 0},
     0,
     {}},
    {"Rewind immediate cleared",
     with<TapeCmdRewind>([](auto& c) { c.setImmedFlag(false); }, true),
     {0x01, 0x00, 0, 0, 0, 0},
     0,
     {}},
    {"SecurityProtocolIn fields and length",
     with<TapeCmdSecurityProtocolIn>(
         [](auto& c) {
             c.setSecurityProtocol(0xEF);
             c.setSecurityProtocolSpecific(0xABCD);
             // This length field has four bytes, so a value above FFFFh is neither capped nor cut:
             // the CDB gets 00 01 02 03 and the buffer 66051 bytes.
             c.setSecurityProtocolLength(0x10203);
         },
         UC(0), US(0), U32(4)),
     {0xA2, 0xEF, 0xAB, 0xCD, 0, 0, 0x00, 0x01, 0x02, 0x03, 0, 0},
     0x10203,
     {}},
    {"SecurityProtocolOut fields and length",
     with<TapeCmdSecurityProtocolOut>(
         [](auto& c) {
             c.setSecurityProtocol(0x20);
             c.setSecurityProtocolSpecific(0x0010);
             // A length of 0 is accepted and leaves no data: the four bytes from the constructor
             // are gone, and the expected buffer length is 0.
             c.setSecurityProtocolLength(0);
         },
         UC(0), US(0), U32(4)),
     {0xB5, 0x20, 0x00, 0x10, 0, 0, 0, 0, 0, 0, 0, 0},
     0,
     {}},
    {"ReportDynamicRuntimeInformation fields and length",
     with<TapeCmdReportDynamicRuntimeInformation>(
         [](auto& c) {
             c.setServiceAction(0x3F);
             c.setFirstAttribute(0x1111);
             c.setLastAttribute(0x2222);
             c.setAllocationLength(0x100);
             // The getter returns the action as masked to five bits, 1Fh, and not the 3Fh that was
             // passed in. The Locate16 getters tested further down differ: they return the value
             // as given.
             EXPECT_EQ(c.getServiceAction(), 0x1F);
         },
         UC(0), US(0), US(0), U32(8)),
     {0xD1, 0x1F, 0x11, 0x11, 0x22, 0x22, 0, 0, 0x01, 0x00, 0, 0},
     0x100,
     {}},
    {"PostA cartridge required",
     with<TapeCmdPostA>([](auto& c) { c.setCartridgeRequiredFlag(true); }),
     {0x1D, 0x12, 0, 0, 8, 0},
     8,
     {0x80, 0, 0, 4, 0x01, 0, 0x01, 0}},
    {"PostA cartridge not required",
     with<TapeCmdPostA>(
         [](auto& c) {
             // Set first, so that clearing has something to undo: byte 6 of the parameter data
             // goes from 01h back to 00h. The flag is in the data only, and the CDB is the same in
             // both PostA rows.
             c.setCartridgeRequiredFlag(true);
             c.setCartridgeRequiredFlag(false);
         }),
     {0x1D, 0x12, 0, 0, 8, 0},
     8,
     {0x80, 0, 0, 4, 0x01, 0, 0x00, 0}},
    {"ChannelCalibration tenth parameter byte",
     with<TapeCmdChannelCalibration>([](auto& c) { c.setDiagParamByte10(0x55); }),
     {0x1D, 0x12, 0, 0, 11, 0},
     11,
     {0x80, 0, 0, 7, 0x02, 0x05, 0x01, 0, 0x07, 0x55, 0x28}},
    {"TestEncryption set up",
     with<TapeCmdTestEncryption>([](auto& c) { c.prepareVLXSetUp(); }),
     {0x1D, 0x10, 0, 0, 10, 0},
     10,
     {0x80, 0, 0, 6, 0xE0, 0, 0, 0, 0x20, 0x0F}},
    {"TestEncryption path",
     with<TapeCmdTestEncryption>([](auto& c) { c.prepareVLXPath(); }),
     {0x1D, 0x10, 0, 0, 10, 0},
     10,
     {0x80, 0, 0, 6, 0xE0, 0, 0, 0, 0x20, 0x01}},
    {"TestEncryption full diagnostic after set up",
     with<TapeCmdTestEncryption>(
         [](auto& c) {
             // Set up leaves 0Fh in the last parameter byte. The full diagnostic expects 00h
             // there, so it has to overwrite the byte and cannot rely on a fresh object.
             c.prepareVLXSetUp();
             c.prepareVLXFullDiagnostic();
         }),
     {0x1D, 0x10, 0, 0, 10, 0},
     10,
     {0x80, 0, 0, 6, 0xE0, 0, 0, 0, 0x20, 0x00}},
};

TEST(TapeCommandSetters, WriteTheirFieldsAndKeepTheRest) {
    for (const SetterCase& c : kSetters) {
        // Must come before apply(), so that a failed expectation inside a setter lambda also names
        // its row.
        SCOPED_TRACE(c.name);
        Command cmd = c.apply();
        // The length comes from the command itself, so a CDB of the wrong size fails here even if
        // its leading bytes match.
        EXPECT_EQ(Bytes(cmd->getCdb(), cmd->getCdb() + cmd->getCdbLength()), c.cdb);
        EXPECT_EQ(cmd->getIoDataLength(), c.dataLength);
        if (!c.data.empty()) {
            // An assertion, so that the contents are compared only when the sizes agree; a
            // mismatch ends the test and the remaining rows are not run.
            ASSERT_EQ(cmd->getIoDataLength(), c.data.size());
            EXPECT_EQ(Bytes(cmd->getIoData(), cmd->getIoData() + cmd->getIoDataLength()), c.data);
        }
    }
}

TEST(TapeCommandSetters, LoadFlagGettersReadTheCdbBits) {
    // The constructor argument is the immediate flag; retention starts out clear.
    TapeCmdLoad load(true);
    EXPECT_TRUE(load.getImmedFlag());
    EXPECT_FALSE(load.getRetentionFlag());
    load.setRetentionFlag(true);
    load.setImmedFlag(false);
    EXPECT_FALSE(load.getImmedFlag());
    EXPECT_TRUE(load.getRetentionFlag());
    // Sets the load bit alone, past the setters. The getter must then say false, which shows that
    // it reads bit 1 of the CDB byte, not a remembered flag and not the byte as a whole.
    load.getCdb()[4] = 0x01;
    EXPECT_FALSE(load.getRetentionFlag());
}

TEST(TapeCommandSetters, Locate16RecordsWhatItWasGiven) {
    // The top byte ABh does not fit what the CDB carries, as the block id row in the table shows,
    // yet the getter returns all 64 bits. The object therefore keeps the id apart from the CDB.
    TapeCmdLocate16 locate(false, 0xAB00000000000001ull, 0);
    EXPECT_EQ(locate.getBlockId(), 0xAB00000000000001ull);
    EXPECT_EQ(locate.getPartitionNumber(), 0u);
    // The CDB has one byte for the partition, so 1FFh is sent as FFh while the getter still
    // returns 1FFh. Read the CDB, not the getter, to learn what the drive will be told.
    locate.setPartitionNumber(0x1FF);
    locate.setBlockAdr(42);
    EXPECT_EQ(locate.getPartitionNumber(), 0x1FFu);
    EXPECT_EQ(locate.getCdb()[3], 0xFF);
    EXPECT_EQ(locate.getBlockId(), 42u);
}

TEST(TapeCommandSetters, LengthSettersKeepTheBufferWhenTheLengthStays) {
    TapeCmdSecurityProtocolIn in(0x20, 0x20, 16);
    // A mark in the last of the 16 bytes tells whether the buffer was kept or replaced.
    in.getIoData()[15] = 0x5A;
    EXPECT_EQ(in.setSecurityProtocolLength(16), RC_CMD_OK);
    EXPECT_EQ(in.getIoData()[15], 0x5A);
    // A different length brings a new buffer, and the old contents are not carried over even
    // though they would fit. Set the length first and fill the data afterwards, and fetch the data
    // pointer again after a change.
    EXPECT_EQ(in.setSecurityProtocolLength(32), RC_CMD_OK);
    EXPECT_EQ(in.getIoData()[15], 0x00);  // a new buffer is zero-filled
}

}  // namespace
