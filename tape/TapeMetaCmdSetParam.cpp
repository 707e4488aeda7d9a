#include "tape/TapeMetaCmdSetParam.h"

#include "core/Logger.h"
#include "core/ZEKScsiTarget.h"
#include "tape/ModePageSteps.h"
#include "tape/TapeFields.h"
#include "tape/TapeParameterPages.h"
#include "tape/ZEKTapeMetaCmdSetParam.h"

using zek::ModePageSelect;
using zek::ModePageSense;

namespace {

constexpr std::uint8_t kCompressionAlgorithm = 18;  // select data compression algorithm
constexpr std::uint8_t kDefaultAlgorithm = 1;

bool isOn(std::uint32_t value) {
    return value == 1;
}

void logSenseCondition(const char* text, const ScsiCommand& cmd) {
    logger->logError("SCSI", 0, "%s SK:(%2.2Xh) ASC:(%2.2Xh) ASCQ:(%2.2Xh)", text,
                     static_cast<unsigned>(cmd.getSenseKey()), static_cast<unsigned>(cmd.getASC()),
                     static_cast<unsigned>(cmd.getASCQ()));
}

void logTooShort(const ScsiCommand& select) {
    logger->logError("SCSI", 0, "mode page too short for the setting, %lu bytes",
                     static_cast<unsigned long>(select.getIoDataLength()));
}

}  // namespace

const TapeMetaCmdSetParam::GenericChange TapeMetaCmdSetParam::kGenericChanges[] = {
    {PARAM_COMPRESSION, &TapeMetaCmdSetParam::changeCompression},
    {PARAM_BLOCK_SIZE, &TapeMetaCmdSetParam::changeBlockLength},
    {PARAM_BUFFERED_MODE, &TapeMetaCmdSetParam::changeWriteCache},
    {PARAM_DATA_SAFE_MODE, &TapeMetaCmdSetParam::changeSubpageSetting},
    {PARAM_SKIP_SYNC, &TapeMetaCmdSetParam::changeSubpageSetting},
    {PARAM_SLEEP_MODE_TIMER, &TapeMetaCmdSetParam::changeSubpageSetting},
    {PARAM_ARCHIVE_MODE_UNTHREAD, &TapeMetaCmdSetParam::changeSubpageSetting},
};

TapeMetaCmdSetParam::TapeMetaCmdSetParam(ScsiTarget* target, unsigned char senseLength)
    : TapeMetaCmdSetParam(target, PARAM_NOT_SET, 255u, senseLength) {}

TapeMetaCmdSetParam::TapeMetaCmdSetParam(ScsiTarget* target, ParamType type, unsigned int value,
                                         unsigned char senseLength)
    : TapeMetaCommands(target, senseLength), type(type), value(value) {
    cdb_[0] = 0xFE;
}

TapeMetaCmdSetParam::TapeMetaCmdSetParam(ScsiTarget* target, ParamType type, std::string volId,
                                         unsigned char senseLength)
    : TapeMetaCmdSetParam(target, type, 0u, senseLength) {
    this->volId = std::move(volId);
}

ReturnCode TapeMetaCmdSetParam::setParameter() {
    logger->logDebug("SCSI", 0, "TapeMetaCmdSetParam::setParameter() ");
    if (target == nullptr) return RC_CMD_NO_DEVICE_ADDRESS;
    // The buffered mode lives in the mode header, which only MODE SELECT writes.
    auto* driverTarget = dynamic_cast<ZEKScsiTarget*>(target);
    if (driverTarget != nullptr && type != PARAM_BUFFERED_MODE)
        return setThroughDriver(*driverTarget);
    return setByModeSelect();
}

ReturnCode TapeMetaCmdSetParam::setThroughDriver(ZEKScsiTarget& driverTarget) {
    logger->logDebug("SCSI", 0, "ZEKTapeMetaCmdSetParam::setParameter()");
    ZEKTapeMetaCmdSetParam cmd(target, type, value);
    cmd.setSenseDataLength(stepSenseLength);
    cmd.setVolId(volId);
    ReturnCode rc = driverTarget.scsiExecCmd(cmd);
    takeoverCmdData(cmd);
    logger->logDebug("SCSI", 0, "setParameter(), cmd status %d ", static_cast<int>(rc));
    return rc;
}

ReturnCode TapeMetaCmdSetParam::setByModeSelect() {
    for (const GenericChange& row : kGenericChanges)
        if (row.type == type) return (this->*row.change)();
    return RC_CMD_NOT_SUPPORTED;
}

ReturnCode TapeMetaCmdSetParam::changeCompression() {
    ModePageSense sense({true, 0x0F, 0x00}, stepSenseLength);
    ReturnCode rc = sendStep(sense);
    if (rc != RC_CMD_OK) {
        takeoverCmdData(sense);
        zek::dumpSense("SCSI", "SetCOff ModeSense Data Failed", sense);
        logSenseCondition("SetCOff ModeSense Data Failed,", sense);
        return rc;
    }
    zek::dumpModeData("SCSI", "setCompression ModeSense Data", sense);
    ModePageSelect select(sense, static_cast<unsigned char>(zek::DataView(sense).u8(5) + 6),
                          stepSenseLength);
    if (!select.holds(0, 7)) {
        logTooShort(select);
        return RC_CMD_ERROR;
    }
    select.getIoData()[4] &= 0x3F;
    zek::setFlag(select.getIoData()[6], 0x80, isOn(value));
    rc = sendStep(select);
    takeoverCmdData(select);
    if (rc != RC_CMD_OK) {
        zek::dumpSense("SCSI", "setCompression ModeSelect Data Failed", select);
        logSenseCondition("setCompression ModeSelect Data Failed", select);
        return rc;
    }
    return changeCompressionAlgorithm();
}

// Compression switched on also selects the drive's default algorithm on page 10h.
ReturnCode TapeMetaCmdSetParam::changeCompressionAlgorithm() {
    ModePageSense configuration({true, 0x10, 0x00}, 0);
    ReturnCode rc = sendStep(configuration);
    if (rc != RC_CMD_OK) return rc;
    ModePageSelect select(configuration,
                          static_cast<unsigned char>(zek::DataView(configuration).u8(5) + 6),
                          stepSenseLength);
    if (select.holds(4, 1)) select.getIoData()[4] &= 0x3F;
    zek::dumpModeData("SCSI", "setCompression ModeSense 0x10 Data", configuration);
    bool required =
        isOn(value) && zek::DataView(configuration).u8(kCompressionAlgorithm) != kDefaultAlgorithm;
    if (!required) {
        zek::dumpData("SCSI", "setCompression ModeSelect 0x10 not required", select,
                      select.getIoDataLength());
        return RC_CMD_OK;
    }
    if (!select.holds(kCompressionAlgorithm, 1)) {
        logTooShort(select);
        return RC_CMD_ERROR;
    }
    select.getIoData()[kCompressionAlgorithm] = kDefaultAlgorithm;
    rc = sendStep(select);
    takeoverCmdData(select);
    if (rc != RC_CMD_OK) {
        zek::dumpSense("SCSI", "setCompression ModeSelect 0x10 Data Failed", select);
        logSenseCondition("setCompression ModeSelect 0x10 Data Failed", select);
    } else {
        logger->logDebug("SCSI", 0, "setCompression ModeSelect 0x10 Data PASSED");
    }
    return rc;
}

ReturnCode TapeMetaCmdSetParam::changeBlockLength() {
    ModePageSense sense({false, 0x0F, 0x00}, stepSenseLength);
    ReturnCode rc = sendStep(sense);
    if (rc != RC_CMD_OK) {
        takeoverCmdData(sense);
        logger->logError(
            "SCSI", 0, "setBlockLength(), ModeSense page %2.2Xh failed, (%2.2Xh-%2.2Xh-%2.2Xh)",
            0x0Fu, static_cast<unsigned>(sense.getSenseKey()),
            static_cast<unsigned>(sense.getASC()), static_cast<unsigned>(sense.getASCQ()));
        return rc;
    }
    zek::dumpModeData("SCSI", "setBlockLength(), ModeSense page Data", sense);
    zek::DataView data(sense);
    std::uint32_t requested = value;
    value = data.be24(9);
    logger->logDebug("SCSI", 0, "setBlockLength(), current Block length %ld, target length %ld",
                     static_cast<long>(value), static_cast<long>(requested));
    if (value == requested) {
        takeoverCmdData(sense);
        return RC_CMD_OK;
    }
    std::uint8_t descriptorLength = data.u8(3);
    std::uint32_t pageCodeByte = 4u + descriptorLength;
    ModePageSelect select(
        sense, static_cast<unsigned char>(descriptorLength + data.u8(5 + descriptorLength) + 6),
        stepSenseLength);
    if (!select.holds(9, 3) || !select.holds(pageCodeByte, 1)) {
        logTooShort(select);
        return RC_CMD_ERROR;
    }
    select.getIoData()[pageCodeByte] &= 0x3F;
    zek::putBe24(select.getIoData() + 9, requested);
    rc = sendStep(select);
    takeoverCmdData(select);
    if (rc != RC_CMD_OK)
        logger->logError("SCSI", 8,
                         "setBlockLength(), Mode Select failed (%2.2Xh-%2.2Xh-%2.2Xh), trying to "
                         "set block length %ld",
                         static_cast<unsigned>(select.getSenseKey()),
                         static_cast<unsigned>(select.getASC()),
                         static_cast<unsigned>(select.getASCQ()), static_cast<long>(requested));
    else
        logger->logDebug("SCSI", 8,
                         "setBlockLength(), Mode Select succeeded, setting block length %ld",
                         static_cast<long>(requested));
    return rc;
}

ReturnCode TapeMetaCmdSetParam::changeWriteCache() {
    ModePageSense sense({true, 0x0F, 0x00}, stepSenseLength);
    ReturnCode rc = sendStep(sense);
    if (rc != RC_CMD_OK) {
        takeoverCmdData(sense);
        zek::dumpSense("SCSI", "setWriteCache() ModeSense Data Failed", sense);
        return rc;
    }
    zek::dumpModeData("SCSI", "setWriteCache() ModeSense Data", sense);
    ModePageSelect select(sense, static_cast<unsigned char>(zek::DataView(sense).u8(5) + 6),
                          stepSenseLength);
    if (!select.holds(0, 5)) {
        logTooShort(select);
        return RC_CMD_ERROR;
    }
    select.getIoData()[2] = isOn(value) ? 0x10 : 0x00;
    select.getIoData()[4] &= 0x3F;
    rc = sendStep(select);
    takeoverCmdData(select);
    if (rc != RC_CMD_OK) zek::dumpSense("SCSI", "setWriteCache() ModeSelect Data Failed", select);
    return rc;
}

ReturnCode TapeMetaCmdSetParam::changeSubpageSetting() {
    return zek::changeSubpageSetting(*target, type, value, stepSenseLength,
                                     zek::kGenericSubpageRoad, *this);
}

ReturnCode TapeMetaCmdSetParam::setSingle(ParamType newType, std::uint32_t newValue) {
    type = newType;
    value = newValue;
    return setParameter();
}

ReturnCode TapeMetaCmdSetParam::setAndLog(ParamType newType, std::uint32_t newValue,
                                          const char* failed, const char* succeeded) {
    ReturnCode rc = setSingle(newType, newValue);
    logger->logDebug("SCSI", 0, rc != RC_CMD_OK ? failed : succeeded, static_cast<int>(newValue));
    return rc;
}

ReturnCode TapeMetaCmdSetParam::setCompression(bool on) {
    return setAndLog(PARAM_COMPRESSION, on ? 1 : 0,
                     "TapeMetaCommands::setCompression(), setting %d failed",
                     "TapeMetaCommands::setCompression(), setting %d succeeded!");
}

ReturnCode TapeMetaCmdSetParam::setWriteCache(bool on) {
    return setAndLog(PARAM_BUFFERED_MODE, on ? 1 : 0,
                     "TapeMetaCommands::setWriteCache(), setting %d failed",
                     "TapeMetaCommands::setWriteCache(), setting %d succeeded!");
}

ReturnCode TapeMetaCmdSetParam::setImmediateMode(win::ULONG mode) {
    return setAndLog(PARAM_IMMEDIATE_MODE, mode,
                     "TapeMetaCommands::setImmediateMode(), setting %d failed",
                     "TapeMetaCommands::setImmediateMode(), setting %d succeeded");
}

ReturnCode TapeMetaCmdSetParam::setSILIMode(bool on) {
    ReturnCode rc = setSingle(PARAM_SILI_MODE, on ? 1 : 0);
    int setting = static_cast<int>(on);
    if (rc == RC_CMD_NOT_SUPPORTED)
        logger->logDebug("SCSI", 0, "TapeMetaCommands::setSILIMode(), setting %d not supported!",
                         setting);
    else if (rc != RC_CMD_OK)
        logger->logDebug("SCSI", 0, "TapeMetaCommands::setSILIMode(), setting rc:%d %d failed",
                         static_cast<int>(rc), setting);
    else
        logger->logDebug("SCSI", 0, "TapeMetaCommands::setSILIMode(), setting %d succeeded!",
                         setting);
    return rc;
}

ReturnCode TapeMetaCmdSetParam::setBlockLength(win::ULONG length, win::ULONG* previous) {
    ReturnCode rc = setSingle(PARAM_BLOCK_SIZE, length);
    if (rc != RC_CMD_OK)
        logger->logDebug("SCSI", 0, "TapeMetaCommands::setBlockLength(), setting %ld failed",
                         static_cast<long>(length));
    else
        logger->logDebug(
            "SCSI", 0,
            "TapeMetaCommands::setBlockLength(), setting %ld succeeded! previous length %ld",
            static_cast<long>(length), static_cast<long>(value));
    if (previous != nullptr) *previous = value;
    return rc;
}
