/*
 * Carries out one tape parameter change, choosing the road by parameter type. Compression and
 * block size go to the Windows tape interface on the caller's handle, the subpage settings go
 * through the device object given at construction, and any other type is turned down before
 * anything is sent. Type and value are read when the operation runs, so setters called before it
 * take effect.
 */
#include "tape/ZEKTapeMetaCmdSetParam.h"

#include "core/Logger.h"
#include "core/ScsiTarget.h"
#include "platform/tape.h"
#include "tape/TapeParameterPages.h"

namespace {

constexpr unsigned short kDriverId = 19;

}  // namespace

ZEKTapeMetaCmdSetParam::ZEKTapeMetaCmdSetParam(ScsiTarget* target, ParamType type,
                                               unsigned int value)
    : ZEKScsiCommand(CDB_LENGTH_6), target(target), type(type), value(value) {
    cdb_[0] = 0xFE;
}

ZEKTapeMetaCmdSetParam::ZEKTapeMetaCmdSetParam(ScsiTarget* target, ParamType type,
                                               std::string volId)
    : ZEKTapeMetaCmdSetParam(target, type, 0u) {
    // The argument hides the member of the same name, so this-> is needed to reach the field.
    this->volId = std::move(volId);
}

ReturnCode ZEKTapeMetaCmdSetParam::doOperation(void* handle) {
    if (type == PARAM_COMPRESSION || type == PARAM_BLOCK_SIZE)
        return setThroughTapeInterface(handle);
    if (zek::isSubpageSetting(type)) return doOperationCommon(handle);
    return RC_CMD_PARAMETER_NOT_HANDLED;
}

ReturnCode ZEKTapeMetaCmdSetParam::setThroughTapeInterface(void* handle) {
    win::DWORD error;
    if (type == PARAM_COMPRESSION) {
        win::TAPE_SET_DRIVE_PARAMETERS drive{};
        drive.Compression = static_cast<win::BOOLEAN>(value & 0xFF);
        error = win::SetTapeParameters(handle, SET_TAPE_DRIVE_INFORMATION, &drive);
    } else {
        win::TAPE_SET_MEDIA_PARAMETERS media{};
        media.BlockSize = value;
        error = win::SetTapeParameters(handle, SET_TAPE_MEDIA_INFORMATION, &media);
    }
    if (error != win::NO_ERROR_) return RC_CMD_ERROR;
    logger->logDebug("SCSI", kDriverId, "ZEKScsiCmdSetParameter succeeded, type %d, value %d",
                     static_cast<int>(type), static_cast<int>(value));
    return RC_CMD_OK;
}

// The handle is ignored because the change runs on the device object, so target must not be null
// on this road; the tape interface road never touches it.
ReturnCode ZEKTapeMetaCmdSetParam::doOperationCommon(void*) {
    return zek::changeSubpageSetting(*target, type, value,
                                     static_cast<unsigned char>(senseDataLength_),
                                     zek::kDriverSubpageRoad, *this);
}
