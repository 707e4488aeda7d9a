#include "tape/TapeMetaCmdQueryParam.h"

#include <typeinfo>

#include "core/Logger.h"
#include "core/ReturnedData.h"
#include "core/ZEKScsiTarget.h"
#include "tape/ModePageSteps.h"
#include "tape/TapeParameterPages.h"
#include "tape/ZEKTapeMetaCmdQueryParam.h"

using zek::ModePageSense;

const TapeMetaCmdQueryParam::GenericRead TapeMetaCmdQueryParam::kGenericReads[] = {
    {PARAM_COMPRESSION, Copy::Always, &TapeMetaCmdQueryParam::nothingBefore,
     &TapeMetaCmdQueryParam::compressionAccepted},
    {PARAM_BLOCK_SIZE, Copy::OnFailure, &TapeMetaCmdQueryParam::blockLengthFailure,
     &TapeMetaCmdQueryParam::blockLengthAccepted},
    {PARAM_BUFFERED_MODE, Copy::Always, &TapeMetaCmdQueryParam::nothingBefore,
     &TapeMetaCmdQueryParam::writeCacheAccepted},
    {PARAM_DATA_SAFE_MODE, Copy::Always, &TapeMetaCmdQueryParam::nothingBefore,
     &TapeMetaCmdQueryParam::nothingAccepted},
    {PARAM_SKIP_SYNC, Copy::Never, &TapeMetaCmdQueryParam::nothingBefore,
     &TapeMetaCmdQueryParam::nothingAccepted},
    {PARAM_SLEEP_MODE_TIMER, Copy::Never, &TapeMetaCmdQueryParam::nothingBefore,
     &TapeMetaCmdQueryParam::nothingAccepted},
    {PARAM_ARCHIVE_MODE_UNTHREAD, Copy::Never, &TapeMetaCmdQueryParam::archiveModeUnthreadRead,
     &TapeMetaCmdQueryParam::nothingAccepted},
};

TapeMetaCmdQueryParam::TapeMetaCmdQueryParam(ScsiTarget* target, unsigned char senseLength)
    : TapeMetaCmdQueryParam(target, PARAM_NOT_SET, senseLength) {}

TapeMetaCmdQueryParam::TapeMetaCmdQueryParam(ScsiTarget* target, ParamType type,
                                             unsigned char senseLength)
    : TapeMetaCommands(target, senseLength), type(type) {
    cdb_[0] = 0xFF;
}

ReturnCode TapeMetaCmdQueryParam::queryParameter() {
    allParameters.clearAllParameters();
    if (target == nullptr) return RC_CMD_NO_DEVICE_ADDRESS;
    if (takesDriverRoad()) return queryThroughDriver();
    queryByModeSense();
    return RC_CMD_OK;
}

// Only a device object of exactly the driver's class, and never for the block length or the
// buffered mode, which the mode header and block descriptor always tell.
bool TapeMetaCmdQueryParam::takesDriverRoad() const {
    return typeid(*target) == typeid(ZEKScsiTarget) && type != PARAM_BLOCK_SIZE &&
           type != PARAM_BUFFERED_MODE;
}

ReturnCode TapeMetaCmdQueryParam::queryThroughDriver() {
    ZEKTapeMetaCmdQueryParam cmd(target, type);
    cmd.setSenseDataLength(stepSenseLength);
    ReturnCode rc = static_cast<ZEKScsiTarget*>(target)->scsiExecCmd(cmd);
    takeoverCmdData(cmd);
    value = cmd.getValue();
    volId = cmd.getVolId();
    allParameters = cmd.getAllParameters();
    logger->logDebug("SCSI", 0, "queryParameter(), cmd status %d size %d ", static_cast<int>(rc),
                     static_cast<int>(allParameters.getParameterCount()));
    return rc;
}

void TapeMetaCmdQueryParam::queryByModeSense() {
    for (const GenericRead& row : kGenericReads)
        if (type == PARAM_ALL || type == row.type) read(row);
    if (type == PARAM_ALL && allParameters.getParameterCount() != 0) resetStatus();
}

void TapeMetaCmdQueryParam::read(const GenericRead& row) {
    const zek::ParameterPage& page = *zek::parameterPage(row.type);
    ModePageSense sense(page.address, stepSenseLength);
    ReturnCode rc = sendStep(sense);
    if (row.copy == Copy::Always || (row.copy == Copy::OnFailure && rc != RC_CMD_OK))
        takeoverCmdData(sense);
    (this->*row.beforeTest)(sense);
    if (!zek::isParameterPage(page, sense, zek::kGenericSleepPageLength)) return;
    std::int32_t read = zek::parameterValue(page, sense);
    if (type != PARAM_ALL) value = static_cast<std::uint32_t>(read);
    allParameters.add(zek::newParameterEntry(page, read));
    (this->*row.accepted)(sense);
}

void TapeMetaCmdQueryParam::resetStatus() {
    timeoutOccurred_ = false;
    hostStatus_ = 0xFF;
    targetStatus_ = 0xFF;
    executionStatus_ = RC_CMD_OK;
    additionalFailureCode_ = 0;
}

void TapeMetaCmdQueryParam::blockLengthFailure(const ScsiCommand& sense) {
    if (sense.getExecutionStatus() == RC_CMD_OK) return;
    logger->logError("SCSI", 0,
                     "getBlockLength(), ModeSense page %2.2Xh failed, (%2.2Xh-%2.2Xh-%2.2Xh)",
                     0x0Fu, static_cast<unsigned>(sense.getSenseKey()),
                     static_cast<unsigned>(sense.getASC()), static_cast<unsigned>(sense.getASCQ()));
}

void TapeMetaCmdQueryParam::archiveModeUnthreadRead(const ScsiCommand& sense) {
    zek::logReturnedData("VEVE", 0, "Getparms generic AMU ModeSense Data", *target, sense);
}

void TapeMetaCmdQueryParam::compressionAccepted(const ScsiCommand& sense) {
    zek::dumpModeData("SCSI", "getCompression ModeSense Data", sense);
    logger->logDebug(
        "SCSI", 0, "getCompression, compression on? %ld ",
        static_cast<long>(zek::parameterValue(*zek::parameterPage(PARAM_COMPRESSION), sense)));
    // Only shown: the device configuration page that goes with the compression page.
    ModePageSense configuration({true, 0x10, 0x00}, 0);
    sendStep(configuration);
    zek::dumpModeData("SCSI", "getCompression ModeSense 0x10 Data", configuration);
}

void TapeMetaCmdQueryParam::blockLengthAccepted(const ScsiCommand& sense) {
    zek::dumpModeData("SCSI", "getBlockLength(), ModeSense page Data", sense);
    logger->logDebug(
        "SCSI", 0, "getBlockLength(), Block length %ld",
        static_cast<long>(zek::parameterValue(*zek::parameterPage(PARAM_BLOCK_SIZE), sense)));
}

void TapeMetaCmdQueryParam::writeCacheAccepted(const ScsiCommand& sense) {
    zek::dumpModeData("SCSI", "getWriteCache ModeSense Data", sense);
    logger->logDebug(
        "SCSI", 0, "getWriteCache: WriteCache is: %ld",
        static_cast<long>(zek::parameterValue(*zek::parameterPage(PARAM_BUFFERED_MODE), sense)));
}

struct TapeMetaCmdQueryParam::SingleQuery {
    ParamType type;
    const char* failed;
    const char* succeeded;  // takes the value as %ld
};

const TapeMetaCmdQueryParam::SingleQuery TapeMetaCmdQueryParam::kBlockLengthQuery = {
    PARAM_BLOCK_SIZE, "TapeMetaCommands::getBlockLength(), failed",
    "TapeMetaCommands::getBlockLength(), succeeded! blockLength is:%ld"};
const TapeMetaCmdQueryParam::SingleQuery TapeMetaCmdQueryParam::kWriteCacheQuery = {
    PARAM_BUFFERED_MODE, "TapeMetaCommands::getWriteCache(), failed",
    "TapeMetaCommands::getWriteCache() succeeded! WriteCache is: %ld"};
const TapeMetaCmdQueryParam::SingleQuery TapeMetaCmdQueryParam::kCompressionQuery = {
    PARAM_COMPRESSION, "TapeMetaCommands::getCompression(), failed",
    "TapeMetaCommands::getCompression(), succeeded! Compression is: %ld"};

ReturnCode TapeMetaCmdQueryParam::querySingle(const SingleQuery& single) {
    type = single.type;
    ReturnCode rc = queryParameter();
    if (rc == RC_CMD_OK)
        logger->logDebug("SCSI", 0, single.succeeded, static_cast<long>(value));
    else
        logger->logDebug("SCSI", 0, "%s", single.failed);
    return rc;
}

ReturnCode TapeMetaCmdQueryParam::getBlockLength(win::ULONG& blockLength) {
    ReturnCode rc = querySingle(kBlockLengthQuery);
    if (rc == RC_CMD_OK) blockLength = value;
    return rc;
}

ReturnCode TapeMetaCmdQueryParam::getWriteCache(bool* writeCache) {
    ReturnCode rc = querySingle(kWriteCacheQuery);
    if (rc == RC_CMD_OK && writeCache != nullptr) *writeCache = value == 1;
    return rc;
}

ReturnCode TapeMetaCmdQueryParam::getCompression(bool* compression) {
    ReturnCode rc = querySingle(kCompressionQuery);
    if (rc == RC_CMD_OK && compression != nullptr) *compression = value == 1;
    return rc;
}
