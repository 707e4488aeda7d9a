#include "tape/ZEKTapeMetaCmdQueryParam.h"

#include "core/Logger.h"
#include "core/ScsiTarget.h"
#include "platform/tape.h"
#include "tape/ModePageSteps.h"
#include "tape/TapeParameterPages.h"

namespace {

constexpr unsigned short kDriverId = 19;

// The subpage settings in the order a query of all of them reads them.
const ParamType kSubpageSettings[] = {PARAM_SKIP_SYNC, PARAM_ARCHIVE_MODE_UNTHREAD,
                                      PARAM_DATA_SAFE_MODE, PARAM_SLEEP_MODE_TIMER};

bool readDriveParameters(void* handle, win::TAPE_GET_DRIVE_PARAMETERS& drive) {
    win::DWORD size = sizeof drive;
    drive = {};
    return win::GetTapeParameters(handle, GET_TAPE_DRIVE_INFORMATION, &size, &drive) ==
           win::NO_ERROR_;
}

bool readMediaParameters(void* handle, win::TAPE_GET_MEDIA_PARAMETERS& media) {
    win::DWORD size = sizeof media;
    media = {};
    return win::GetTapeParameters(handle, GET_TAPE_MEDIA_INFORMATION, &size, &media) ==
           win::NO_ERROR_;
}

bool isSubpageQuery(ParamType type) {
    for (ParamType setting : kSubpageSettings)
        if (setting == type) return true;
    return false;
}

}  // namespace

ZEKTapeMetaCmdQueryParam::ZEKTapeMetaCmdQueryParam(ScsiTarget* target, ParamType type)
    : ZEKScsiCommand(CDB_LENGTH_6), target(target), type(type) {
    cdb_[0] = 0xFF;
}

ReturnCode ZEKTapeMetaCmdQueryParam::doOperation(void* handle) {
    if (type == PARAM_COMPRESSION || type == PARAM_BLOCK_SIZE) return querySingle(handle);
    if (type == PARAM_ALL) return queryAll(handle);
    if (isSubpageQuery(type)) return doOperationCommon(handle);
    return RC_CMD_PARAMETER_NOT_HANDLED;
}

ReturnCode ZEKTapeMetaCmdQueryParam::querySingle(void* handle) {
    bool compression = type == PARAM_COMPRESSION;
    logger->logDebug("SCSI", kDriverId,
                     compression ? "ZEKScsiCmdGetParameters:GET_TAPE_DRIVE_INFORMATION "
                                 : "ZEKScsiCmdGetParameters:GET_TAPE_MEDIA_INFORMATION ");
    win::TAPE_GET_DRIVE_PARAMETERS drive;
    win::TAPE_GET_MEDIA_PARAMETERS media;
    if (compression ? !readDriveParameters(handle, drive) : !readMediaParameters(handle, media))
        return RC_CMD_ERROR;
    value = compression ? drive.Compression : media.BlockSize;
    logger->logDebug("SCSI", kDriverId, "ZEKScsiCmdGetParameter succeeded, type %d, value %d",
                     static_cast<int>(type), static_cast<int>(value));
    return RC_CMD_OK;
}

ReturnCode ZEKTapeMetaCmdQueryParam::queryAll(void* handle) {
    allParameters.clearAllParameters();
    win::TAPE_GET_DRIVE_PARAMETERS drive;
    if (readDriveParameters(handle, drive))
        allParameters.add(new BoolParameterValue(drive.Compression != 0, "Compression",
                                                 PARAM_COMPRESSION, true, OUTPUT_YES_NO));
    win::TAPE_GET_MEDIA_PARAMETERS media;
    if (readMediaParameters(handle, media))
        allParameters.add(new IntegerParameterValue(static_cast<std::int32_t>(media.BlockSize),
                                                    "Block Size", PARAM_BLOCK_SIZE, true,
                                                    OUTPUT_YES_NO));
    doOperationCommon(handle);
    return allParameters.getParameterCount() == 0 ? RC_CMD_ERROR : RC_CMD_OK;
}

ReturnCode ZEKTapeMetaCmdQueryParam::doOperationCommon(void*) {
    if (type == PARAM_ALL) {
        ReturnCode rc = RC_CMD_OK;
        for (ParamType setting : kSubpageSettings) rc = readSubpageSetting(setting);
        return rc;
    }
    if (!isSubpageQuery(type)) return RC_CMD_NOT_SUPPORTED;
    return readSubpageSetting(type);
}

ReturnCode ZEKTapeMetaCmdQueryParam::readSubpageSetting(ParamType setting) {
    const zek::ParameterPage& page = *zek::parameterPage(setting);
    bool sleepTimer = setting == PARAM_SLEEP_MODE_TIMER;
    zek::ModePageSense sense(page.address,
                             sleepTimer ? static_cast<unsigned char>(senseDataLength_) : 0);
    ReturnCode rc = target->scsiExecCDB(sense);
    if (setting == PARAM_ARCHIVE_MODE_UNTHREAD)
        zek::dumpData("VEVE", "Getparms AMU ModeSense Data", sense, sense.getIoDataLength());
    if (!zek::isParameterPage(page, sense, zek::kDriverSleepPageLength)) return rc;
    std::int32_t read = zek::parameterValue(page, sense);
    if (type != PARAM_ALL) value = static_cast<std::uint32_t>(read);
    allParameters.add(zek::newParameterEntry(page, read));
    return rc;
}
