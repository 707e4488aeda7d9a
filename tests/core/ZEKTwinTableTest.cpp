#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "DriverTapeFixture.h"
#include "core/Bytes.h"
#include "core/ScsiCmdInquiry.h"
#include "core/ScsiCmdLogSense.h"
#include "core/ScsiCmdModeSelect6.h"
#include "core/ScsiCmdModeSense6.h"
#include "core/ScsiCmdReadBuffer.h"
#include "core/ScsiCmdReadCapacity.h"
#include "core/ScsiCmdReceiveDiagnostic.h"
#include "core/ScsiCmdReportLuns.h"
#include "core/ScsiCmdSendDiagnostic.h"
#include "core/ScsiCmdTestUnitReady.h"
#include "core/ScsiCmdWriteBuffer.h"
#include "core/ZEKScsiCmdInquiry.h"
#include "core/ZEKScsiCmdRequestSense.h"
#include "core/ZEKScsiCmdTestUnitReady.h"
#include "core/ZEKScsiTwins.h"
#include "core/ZEKTapeDriverCommands.h"
#include "core/ZEKTapeTwins.h"
#include "platform/scsi.h"
#include "platform/win.h"
#include "tape/TapeCmdDisplayMessage.h"
#include "tape/TapeCmdFormat.h"
#include "tape/TapeCmdLoad.h"
#include "tape/TapeCmdLogSelect.h"
#include "tape/TapeCmdModeSelect6.h"
#include "tape/TapeCmdPersistentReserveIn.h"
#include "tape/TapeCmdPersistentReserveOut.h"
#include "tape/TapeCmdPreventAllowMediumRemoval.h"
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

namespace {

using Bytes = std::vector<std::uint8_t>;

Bytes cdbOf(const ScsiCommand& command) {
    return Bytes(command.getCdb(), command.getCdb() + command.getCdbLength());
}

template <typename T>
std::function<std::unique_ptr<ZEKScsiCommand>()> standalone() {
    return [] { return std::make_unique<T>(); };
}

struct DefaultTwin {
    const char* name;
    std::function<std::unique_ptr<ZEKScsiCommand>()> build;
    unsigned cdbLength;
    std::uint8_t opcode;
    std::uint32_t timeOut;
};

const DefaultTwin kDefaultTwins[] = {
    {"TestUnitReady", standalone<ZEKScsiCmdTestUnitReady>(), 6, 0x00, 30},
    {"RequestSense", standalone<ZEKScsiCmdRequestSense>(), 6, 0x03, 30},
    {"Inquiry", standalone<ZEKScsiCmdInquiry>(), 6, 0x12, 300},
    {"ModeSense6", standalone<ZEKScsiCmdModeSense6>(), 6, 0x1A, 30},
    {"LogSense", standalone<ZEKScsiCmdLogSense>(), 10, 0x4D, 300},
    {"ModeSelect6", standalone<ZEKScsiCmdModeSelect6>(), 6, 0x15, 30},
    {"ReportLuns", standalone<ZEKScsiCmdReportLuns>(), 12, 0xA0, 30},
    {"ReceiveDiagnostic", standalone<ZEKScsiCmdReceiveDiagnostic>(), 6, 0x1C, 30},
    {"SendDiagnostic", standalone<ZEKScsiCmdSendDiagnostic>(), 6, 0x1D, 30},
    {"ReadBuffer", standalone<ZEKScsiCmdReadBuffer>(), 10, 0x3C, 30},
    {"WriteBuffer", standalone<ZEKScsiCmdWriteBuffer>(), 10, 0x3B, 530},
    {"SetCapacity", standalone<ZEKTapeCmdSetCapacity>(), 6, 0x0B, 300},
    {"Erase", standalone<ZEKTapeCmdErase>(), 6, 0x19, 68000},
    {"Format", standalone<ZEKTapeCmdFormat>(), 6, 0x04, 3100},
    {"Load", standalone<ZEKTapeCmdLoad>(), 6, 0x1B, 760},
    {"UnLoad", standalone<ZEKTapeCmdUnLoad>(), 6, 0x1B, 760},
    {"Locate", standalone<ZEKTapeCmdLocate>(), 10, 0x2B, 2300},
    {"Locate16", standalone<ZEKTapeCmdLocate16>(), 16, 0x92, 2300},
    {"TapeModeSelect6", standalone<ZEKTapeCmdModeSelect6>(), 6, 0x15, 30},
    {"PreventAllowMediumRemoval", standalone<ZEKTapeCmdPreventAllowMediumRemoval>(), 6, 0x1E, 420},
    {"Read6", standalone<ZEKTapeCmdRead6>(), 6, 0x08, 2100},
    {"Write6", standalone<ZEKTapeCmdWrite6>(), 6, 0x0A, 1500},
    {"ReadBlockLimits", standalone<ZEKTapeCmdReadBlockLimits>(), 6, 0x05, 30},
    {"ReadPosition", standalone<ZEKTapeCmdReadPosition>(), 6, 0x34, 30},
    {"ReleaseUnit6", standalone<ZEKTapeCmdReleaseUnit6>(), 6, 0x17, 30},
    {"PersistentReserveOut", standalone<ZEKTapeCmdPersistentReserveOut>(), 10, 0x5F, 30},
    {"PersistentReserveIn", standalone<ZEKTapeCmdPersistentReserveIn>(), 10, 0x5E, 30},
    {"ReportDensitySupport", standalone<ZEKTapeCmdReportDensitySupport>(), 10, 0x44, 30},
    {"ReserveUnit6", standalone<ZEKTapeCmdReserveUnit6>(), 6, 0x16, 30},
    {"Rewind", standalone<ZEKTapeCmdRewind>(), 6, 0x01, 560},
    {"Space", standalone<ZEKTapeCmdSpace>(), 6, 0x11, 2300},
    {"Verify", standalone<ZEKTapeCmdVerify>(), 6, 0x13, 1600},
    {"WriteFileMarks", standalone<ZEKTapeCmdWriteFileMarks>(), 6, 0x10, 1400},
    {"ReadAttribute", standalone<ZEKTapeCmdReadAttribute>(), 16, 0x8C, 30},
    {"WriteAttribute", standalone<ZEKTapeCmdWriteAttribute>(), 16, 0x8D, 30},
    {"LogSelect", standalone<ZEKTapeCmdLogSelect>(), 10, 0x4C, 30},
    {"ResetDevice", standalone<ZEKTapeCmdResetDevice>(), 6, 0x1D, 180},
    {"PostA", standalone<ZEKTapeCmdPostA>(), 6, 0x1D, 2100},
    {"PostB", standalone<ZEKTapeCmdPostB>(), 6, 0x1D, 3600},
    {"PostC", standalone<ZEKTapeCmdPostC>(), 6, 0x1D, 3600},
    {"PostD", standalone<ZEKTapeCmdPostD>(), 6, 0x1D, 2700},
    {"ForceDump", standalone<ZEKTapeCmdForceDump>(), 6, 0x1D, 300},
    {"ChannelCalibration", standalone<ZEKTapeCmdChannelCalibration>(), 6, 0x1D, 300},
    {"DisplayMessage", standalone<ZEKTapeCmdDisplayMessage>(), 6, 0xC0, 30},
    {"TestEncryption", standalone<ZEKTapeCmdTestEncryption>(), 6, 0x1D, 30},
    {"SecurityProtocolIn", standalone<ZEKTapeCmdSecurityProtocolIn>(), 12, 0xA2, 30},
    {"SecurityProtocolOut", standalone<ZEKTapeCmdSecurityProtocolOut>(), 12, 0xB5, 30},
    {"ReadThermalSensor", standalone<ZEKTapeCmdReadThermalSensor>(), 6, 0x1D, 300},
    {"QueryLogicalBlockProtection", standalone<ZEKTapeCmdQueryLogicalBlockProtection>(), 6, 0x00,
     30},
    // Driver-only commands.
    {"DataEncryptionDiag", standalone<ZEKTapeCmdDataEncryptionDiag>(), 6, 0x00, 30},
    {"GetEncryptionStatus", standalone<ZEKTapeCmdGetEncryptionStatus>(), 6, 0x00, 30},
    {"QueryDevicePaths", standalone<ZEKTapeCmdQueryDevicePaths>(), 6, 0x00, 300},
    {"ResetPath", standalone<ZEKTapeCmdResetPath>(), 6, 0x00, 300},
    {"CheckDevicePaths", standalone<ZEKTapeCmdCheckDevicePaths>(), 6, 0x00, 300},
    {"EnablePath", standalone<ZEKTapeCmdEnablePath>(), 6, 0x00, 30},
    {"DisablePath", standalone<ZEKTapeCmdDisablePath>(), 6, 0x00, 30},
    {"QueryPartition", standalone<ZEKTapeCmdQueryPartition>(), 6, 0x00, 30},
    {"GetDeviceInformation", standalone<ZEKTapeCmdGetDeviceInformation>(), 6, 0x00, 30},
    {"SetLogicalBlockProtection", standalone<ZEKTapeCmdSetLogicalBlockProtection>(), 6, 0x00, 30},
    {"SCSIDiagnosticResetDrive", standalone<ZEKTapeCmdSCSIDiagnosticResetDrive>(), 6, 0x00, 30},
    {"Kill", standalone<ZEKTapeCmdKill>(), 6, 0x00, 30},
    {"CreateFmrTape", standalone<ZEKTapeCmdCreateFmrTape>(), 6, 0x00, 30},
    {"GetMediaInfo", standalone<ZEKTapeCmdGetMediaInfo>(), 6, 0x00, 30},
    {"GetRecordSize", standalone<ZEKTapeCmdGetRecordSize>(), 6, 0x00, 30},
    {"ChangePartition", [] { return std::make_unique<ZEKTapeCmdChangePartition>(1, 2); }, 6, 0x00,
     30},
    {"CreatePartition", [] { return std::make_unique<ZEKTapeCmdCreatePartition>(1, 2); }, 6, 0x00,
     600},
    {"FSFM", [] { return std::make_unique<ZEKTapeCmdFSFM>(3); }, 6, 0x11, 30},
    {"BSFM", [] { return std::make_unique<ZEKTapeCmdBSFM>(3); }, 6, 0x11, 30},
    {"SetBlock", [] { return std::make_unique<ZEKTapeCmdSetBlock>(3); }, 6, 0x00, 30},
    {"SetRecordSize", [] { return std::make_unique<ZEKTapeCmdSetRecordSize>(3); }, 6, 0x00, 30},
};

TEST(ZEKTwinDefaults, StandaloneFormsHaveOpcodeTimeOutAndNothingElse) {
    for (const DefaultTwin& twin : kDefaultTwins) {
        SCOPED_TRACE(twin.name);
        std::unique_ptr<ZEKScsiCommand> command = twin.build();
        Bytes expected(twin.cdbLength, 0);
        expected[0] = twin.opcode;
        EXPECT_EQ(cdbOf(*command), expected);
        EXPECT_EQ(command->getTimeOut(), twin.timeOut);
        EXPECT_EQ(command->getIoData(), nullptr);
        EXPECT_EQ(command->getIoDataLength(), 0u);
        EXPECT_EQ(command->getDataDirection(), DATA_DIRECTION_NONE);
        EXPECT_EQ(command->getSenseDataLength(), 32u);
        EXPECT_EQ(command->getWrappedCommand(), nullptr);
    }
}

// Driver-only commands the driver cannot carry out answer 8 without a driver call.
TEST(ZEKDriverOnlyCommands, UnsupportedOnesAnswerNotSupportedWithoutACall) {
    std::vector<std::unique_ptr<ZEKScsiCommand>> commands;
    commands.push_back(std::make_unique<ZEKTapeCmdResetPath>());
    commands.push_back(std::make_unique<ZEKTapeCmdCheckDevicePaths>());
    commands.push_back(std::make_unique<ZEKTapeCmdEnablePath>());
    commands.push_back(std::make_unique<ZEKTapeCmdDisablePath>());
    commands.push_back(std::make_unique<ZEKTapeCmdSCSIDiagnosticResetDrive>());
    commands.push_back(std::make_unique<ZEKTapeCmdKill>());
    commands.push_back(std::make_unique<ZEKTapeCmdCreateFmrTape>());
    commands.push_back(std::make_unique<ZEKTapeCmdGetMediaInfo>());
    commands.push_back(std::make_unique<ZEKTapeCmdFSFM>(1));
    commands.push_back(std::make_unique<ZEKTapeCmdBSFM>(1));
    commands.push_back(std::make_unique<ZEKTapeCmdSetBlock>(1));
    commands.push_back(std::make_unique<ZEKTapeCmdSetRecordSize>(512));
    commands.push_back(std::make_unique<ZEKTapeCmdGetRecordSize>());
    for (auto& command : commands) EXPECT_EQ(command->doOperation(nullptr), RC_CMD_NOT_SUPPORTED);
    EXPECT_TRUE(sim::Machine::instance().ioctls().empty());
    EXPECT_TRUE(sim::Machine::instance().tapeCalls().empty());
}

TEST(ZEKTwinWrapping, FourTwinsWriteTheirOpcodeTheOthersLeaveTheCdb) {
    TapeCmdDisplayMessage message;
    message.setCmdCode(0x55);
    delete message.createZEKCommand();
    EXPECT_EQ(message.getCdb()[0], 0xC0);

    TapeCmdTestEncryption encryption;
    encryption.setCmdCode(0x55);
    delete encryption.createZEKCommand();
    EXPECT_EQ(encryption.getCdb()[0], 0x1D);

    TapeCmdSecurityProtocolIn in(0x20, 0x0102, 16);
    in.setCmdCode(0x55);
    delete in.createZEKCommand();
    EXPECT_EQ(in.getCdb()[0], 0xA2);

    TapeCmdSecurityProtocolOut out(0x20, 0x0102, 16);
    out.setCmdCode(0x55);
    delete out.createZEKCommand();
    EXPECT_EQ(out.getCdb()[0], 0xB5);

    TapeCmdRewind rewind(true);
    Bytes before = cdbOf(rewind);
    std::unique_ptr<ZEKScsiCommand> twin(rewind.createZEKCommand());
    EXPECT_EQ(cdbOf(*twin), before);
    EXPECT_EQ(twin->getCdb(), rewind.getCdb());
    twin.reset();
    EXPECT_EQ(cdbOf(rewind), before);
}

TEST(ZEKTwinWrapping, LogSenseTwinKeepsTheForcePassthroughFlag) {
    ScsiCmdLogSense forced(1, 0x2E, 0, 64);
    forced.setForcePassthrough(true);
    std::unique_ptr<ZEKScsiCommand> twin(forced.createZEKCommand());
    EXPECT_TRUE(dynamic_cast<ZEKScsiCmdLogSense&>(*twin).getForcePassthrough());
    ScsiCmdLogSense plain(1, 0x2E, 0, 64);
    std::unique_ptr<ZEKScsiCommand> plainTwin(plain.createZEKCommand());
    EXPECT_FALSE(dynamic_cast<ZEKScsiCmdLogSense&>(*plainTwin).getForcePassthrough());
}

TEST(ZEKTwinAccessors, SpaceCountDirectionAndCode) {
    struct Case {
        unsigned char code;
        std::int32_t count;
        bool forward;
        std::uint32_t magnitude;
    };
    const Case cases[] = {{1, -2, false, 2},
                          {0, 5, true, 5},
                          {3, 0, true, 0},
                          {0, 0x7FFFFF, true, 0x7FFFFF},
                          {1, -0x800000, false, 0x800000}};
    for (const Case& c : cases) {
        TapeCmdSpace space(c.code, c.count);
        ZEKTapeCmdSpace twin(&space);
        EXPECT_EQ(twin.isFwdDirection(), c.forward) << c.count;
        EXPECT_EQ(twin.getParamCount(), c.magnitude) << c.count;
        EXPECT_EQ(twin.getParamCode(), c.code);
    }
}

TEST(ZEKTwinAccessors, BufferFieldsModeSenseFieldsAndSili) {
    ScsiCmdWriteBuffer write(0x07, 0x02, 0x123456, 0x010203);
    ZEKScsiCmdWriteBuffer writeTwin(&write);
    EXPECT_EQ(writeTwin.getCDBMode(), 0x07);
    EXPECT_EQ(writeTwin.getCDBBufferId(), 0x02);
    EXPECT_EQ(writeTwin.getCDBOffset(), 0x123456u);
    EXPECT_EQ(writeTwin.getCDBParamListLength(), 0x010203u);

    ScsiCmdModeSense6 sense(true, 2, 0x0A, 64);
    ZEKScsiCmdModeSense6 senseTwin(&sense);
    senseTwin.setSubPageCode(0xF0);
    EXPECT_TRUE(senseTwin.getDisableBlockDescriptor());
    EXPECT_EQ(senseTwin.getCDBPageControl(), 2);
    EXPECT_EQ(senseTwin.getCDBSubpageCode(), 0xF0);
    EXPECT_EQ(sense.getCdb()[3], 0xF0);

    TapeCmdRead6 sili(512, 0, true, false);
    TapeCmdRead6 plain(512, 0, false, false);
    EXPECT_TRUE(ZEKTapeCmdRead6(&sili).isSILIModeEnabled());
    EXPECT_FALSE(ZEKTapeCmdRead6(&plain).isSILIModeEnabled());
}

// Each field reads its own bits only: the bits beside it in the same CDB byte are set.
TEST(ZEKTwinAccessors, FieldsIgnoreTheBitsBesideThem) {
    ScsiCmdWriteBuffer write(0x07, 0x02, 0, 0);
    ZEKScsiCmdWriteBuffer writeTwin(&write);
    write.getCdb()[1] = 0xE0 | 0x07;
    EXPECT_EQ(writeTwin.getCDBMode(), 0x07);

    ScsiCmdModeSense6 sense(false, 1, 0x10, 64);
    ZEKScsiCmdModeSense6 senseTwin(&sense);
    sense.getCdb()[1] = std::uint8_t(~0x08);
    EXPECT_FALSE(senseTwin.getDisableBlockDescriptor());
    sense.getCdb()[1] = 0x08;
    EXPECT_TRUE(senseTwin.getDisableBlockDescriptor());
    sense.getCdb()[2] = 0x40 | 0x3F;
    EXPECT_EQ(senseTwin.getCDBPageControl(), 1);

    TapeCmdSpace space(1, 1);
    ZEKTapeCmdSpace spaceTwin(&space);
    space.getCdb()[1] = 0xF8 | 0x01;
    EXPECT_EQ(spaceTwin.getParamCode(), 0x01);

    TapeCmdRead6 read(512, 0, false, false);
    ZEKTapeCmdRead6 readTwin(&read);
    read.getCdb()[1] = std::uint8_t(~0x02);
    EXPECT_FALSE(readTwin.isSILIModeEnabled());
}

TEST(ZEKTwinAccessors, WriteEndOfMediumFollowsTheDataLength) {
    TapeCmdWrite6 full(512, 0, false);
    TapeCmdWrite6 empty(0, 0, false);
    EXPECT_TRUE(ZEKTapeCmdWrite6(&full).isEOMreached());
    EXPECT_FALSE(ZEKTapeCmdWrite6(&empty).isEOMreached());
}

TEST(ZEKTwinAccessors, SecurityProtocolSettersWriteTheSharedCdb) {
    TapeCmdSecurityProtocolIn in(0x20, 0x0001, 64);
    {
        ZEKTapeCmdSecurityProtocolIn twin(&in);
        twin.setSecurityProtocol(0x21);
        twin.setSecurityProtocolSpecific(0xABCD);
        EXPECT_EQ(twin.setSecurityProtocolLength(0), RC_CMD_OK);
        EXPECT_EQ(twin.getIoData(), nullptr);
    }
    EXPECT_EQ(cdbOf(in), (Bytes{0xA2, 0x21, 0xAB, 0xCD, 0, 0, 0, 0, 0, 0, 0, 0}));
    EXPECT_EQ(in.getIoDataLength(), 0u);
    EXPECT_EQ(in.getIoData(), nullptr);

    ZEKTapeCmdSecurityProtocolOut out;
    EXPECT_EQ(out.setSecurityProtocolLength(0x01020304 & 0xFFFF), RC_CMD_OK);
    EXPECT_EQ(zek::getBe32(out.getCdb() + 6), 0x0304u);
    EXPECT_EQ(out.getIoDataLength(), 0x0304u);
}

TEST(ZEKDriverOnlyAccessors, PartitionSizesAreBoundedByIndex) {
    ZEKTapeCmdCreatePartition create(1, 2);
    create.setSize(0, 100);
    create.setSize(254, 7);
    create.setSize(255, 9);
    EXPECT_EQ(create.getSize(0), 100);
    EXPECT_EQ(create.getSize(254), 7);
    EXPECT_EQ(create.getSize(255), 0);
    create.setNumberPartitions(0x102);
    EXPECT_EQ(create.getNumberPartitions(), 0x02);

    ZEKTapeCmdQueryPartition query;
    EXPECT_EQ(query.getSize(0), 0);  // nothing queried: the number is 0, entry 0 still reads
    EXPECT_EQ(query.getSize(1), 0);
    EXPECT_EQ(query.getSize(300), 0);
}

TEST(ZEKDriverOnlyAccessors, DevicePathListOutOfRangeIsNull) {
    ZEKTapeCmdQueryDevicePaths query;
    EXPECT_EQ(query.getDevicePathDataSize(), 0);
    EXPECT_EQ(query.getDevicePathData(0), nullptr);
    EXPECT_EQ(query.getDevicePathData(-1), nullptr);
    ZEKTapeCmdGetDeviceInformation information;
    EXPECT_EQ(information.getDeviceInformationData()->getBlockSize(), 0xFFFFFFFFu);
    EXPECT_EQ(information.getDeviceInformationData()->getType(), 0xFF);
}

// Runs generic commands on a driver device object: every one of these goes by pass-through with
// its own CDB, and nothing else reaches the driver.
using Factory = std::function<std::unique_ptr<GenericScsiCommand>()>;
struct PassThroughCase {
    const char* name;
    Factory build;
};

template <typename T, typename... Args>
Factory generic(Args... args) {
    return [=] { return std::unique_ptr<GenericScsiCommand>(new T(args...)); };
}

const PassThroughCase kPassThroughTwins[] = {
    {"Inquiry", generic<ScsiCmdInquiry>(static_cast<unsigned char>(0), false,
                                        static_cast<unsigned short>(96))},
    {"TestUnitReady", generic<ScsiCmdTestUnitReady>()},
    {"ModeSense6 with block descriptors",
     generic<ScsiCmdModeSense6>(false, static_cast<unsigned char>(0),
                                static_cast<unsigned char>(0x3F), static_cast<unsigned char>(255))},
    {"ModeSelect6", generic<ScsiCmdModeSelect6>(static_cast<unsigned char>(12))},
    {"ReportLuns", generic<ScsiCmdReportLuns>(16u)},
    {"ReceiveDiagnostic", generic<ScsiCmdReceiveDiagnostic>(static_cast<unsigned short>(64))},
    {"SendDiagnostic", generic<ScsiCmdSendDiagnostic>(true, true, static_cast<unsigned short>(0))},
    {"ReadBuffer", generic<ScsiCmdReadBuffer>(static_cast<unsigned char>(2),
                                              static_cast<unsigned char>(0), 0u, 64u)},
    {"WriteBuffer", generic<ScsiCmdWriteBuffer>(static_cast<unsigned char>(2),
                                                static_cast<unsigned char>(0), 0u, 8u)},
    {"LogSense page 37h",
     generic<ScsiCmdLogSense>(static_cast<unsigned char>(1), static_cast<unsigned char>(0x37),
                              static_cast<unsigned short>(0), static_cast<unsigned short>(64))},
    {"UnLoad", generic<TapeCmdUnLoad>(false, false)},
    {"TapeModeSelect6", generic<TapeCmdModeSelect6>(static_cast<unsigned char>(1), 0u)},
    {"PreventAllowMediumRemoval", generic<TapeCmdPreventAllowMediumRemoval>(false)},
    {"ReadBlockLimits", generic<TapeCmdReadBlockLimits>()},
    {"ReadPosition", generic<TapeCmdReadPosition>()},
    {"ReleaseUnit6", generic<TapeCmdReleaseUnit6>()},
    {"ReserveUnit6", generic<TapeCmdReserveUnit6>()},
    {"PersistentReserveIn",
     generic<TapeCmdPersistentReserveIn>(static_cast<PersistReserveInServiceAction>(0), 64u)},
    {"PersistentReserveOut",
     generic<TapeCmdPersistentReserveOut>(PR_OUT_REGISTER, PR_TYPE_NONE, 24u)},
    {"ReportDensitySupport",
     generic<TapeCmdReportDensitySupport>(false, static_cast<unsigned short>(64))},
    {"ReadAttribute", generic<TapeCmdReadAttribute>(
                          static_cast<unsigned char>(0), static_cast<unsigned char>(0),
                          static_cast<unsigned char>(0), static_cast<unsigned short>(0), 64u)},
    {"WriteAttribute", generic<TapeCmdWriteAttribute>(static_cast<unsigned char>(0),
                                                      static_cast<unsigned char>(0), 4u)},
    {"ResetDevice", generic<TapeCmdResetDevice>()},
    {"PostA", generic<TapeCmdPostA>()},
    {"PostB", generic<TapeCmdPostB>()},
    {"PostC", generic<TapeCmdPostC>(static_cast<unsigned short>(1))},
    {"PostD", generic<TapeCmdPostD>(static_cast<unsigned short>(1))},
    {"ForceDump", generic<TapeCmdForceDump>()},
    {"ChannelCalibration", generic<TapeCmdChannelCalibration>()},
    {"ReadThermalSensor", generic<TapeCmdReadThermalSensor>()},
    {"TestEncryption", generic<TapeCmdTestEncryption>()},
    {"SecurityProtocolIn", generic<TapeCmdSecurityProtocolIn>(static_cast<unsigned char>(0),
                                                              static_cast<unsigned short>(0), 64u)},
    {"SecurityProtocolOut",
     generic<TapeCmdSecurityProtocolOut>(static_cast<unsigned char>(0x20),
                                         static_cast<unsigned short>(0), 16u)},
    {"ReportDynamicRuntimeInformation",
     generic<TapeCmdReportDynamicRuntimeInformation>(static_cast<unsigned char>(0),
                                                     static_cast<unsigned short>(0),
                                                     static_cast<unsigned short>(0xFFFF), 64u)},
    {"ReportTimeStamp", generic<TapeCmdReportTimeStamp>(16u)},
    {"LogSelect", generic<TapeCmdLogSelect>(true, static_cast<unsigned char>(3), 0u)},
    {"DisplayMessage", generic<TapeCmdDisplayMessage>()},
    {"Space setmarks", generic<TapeCmdSpace>(static_cast<unsigned char>(2), 1)},
    {"Load with retention",
     [] {
         auto load = std::make_unique<TapeCmdLoad>(false);
         load->setRetentionFlag(true);
         return std::unique_ptr<GenericScsiCommand>(std::move(load));
     }},
    {"Read6 with SILI", generic<TapeCmdRead6>(512u, 0u, true, false)},
    {"Verify fixed immediate", generic<TapeCmdVerify>(true, false, true, false, false, false, 1u)},
    {"Format with partitions", generic<TapeCmdFormat>(static_cast<unsigned char>(1), false)},
};

class ZEKTwinRoads : public DriverTapeFixture {};

TEST_F(ZEKTwinRoads, TwinsThatAnswerNotSupportedSendTheirGenericCommandByPassThrough) {
    openWithCartridge();
    for (const PassThroughCase& c : kPassThroughTwins) {
        SCOPED_TRACE(c.name);
        machine.clearRecords();
        std::unique_ptr<GenericScsiCommand> command = c.build();
        Bytes cdb = cdbOf(*command);
        target.scsiExecCDB(*command);
        ASSERT_EQ(machine.passThroughs().size(), 1u);
        EXPECT_EQ(machine.passThroughs()[0].cdb, cdb);
        EXPECT_EQ(ioctlCodes(), std::vector<std::uint32_t>{win::IOCTL_SCSI_PASS_THROUGH_DIRECT});
        EXPECT_TRUE(machine.tapeCalls().empty());
    }
}

TEST_F(ZEKTwinRoads, CommandsWithoutATwinAreNotSentAtAll) {
    openWithCartridge();
    TapeCmdSetCapacity capacity(0x8000, false);
    ScsiCmdReadCapacity readCapacity;
    for (GenericScsiCommand* command : {static_cast<GenericScsiCommand*>(&capacity),
                                        static_cast<GenericScsiCommand*>(&readCapacity)}) {
        EXPECT_EQ(target.scsiExecCDB(*command), RC_CMD_NOT_SUPPORTED);
        EXPECT_EQ(command->getAdditionalFailureCode(), ERROR_IO_DEVICE);
    }
    EXPECT_TRUE(machine.ioctls().empty());
    EXPECT_TRUE(machine.tapeCalls().empty());
}

}  // namespace
