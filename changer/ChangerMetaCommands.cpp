#include "changer/ChangerMetaCommands.h"

#include <typeinfo>

#include "changer/ChangerCmdInitializeElementStatusWithRange.h"
#include "changer/ChangerLibraryBaseCommands.h"
#include "core/Logger.h"

namespace {

constexpr std::uint16_t kStandardOpcode = 0x37;
constexpr std::uint16_t kMakerOpcode = 0xE7;

void dumpData(const ScsiCommand& cmd) {
    logger->logBinary("VEVE", 0, "InitializeElementStatusWithRange Data",
                      reinterpret_cast<const char*>(cmd.getIoData()), cmd.getIoDataLength());
}

}  // namespace

ChangerMetaCommands::ChangerMetaCommands(ScsiTarget* target) : GenericScsiCommand(CDB_LENGTH_10), target_(target) {}

void ChangerMetaCommands::takeoverCmdData(ScsiCommand& cmd) { takeoverCommandStatus(*this, cmd); }

ReturnCode ChangerMetaCommands::changerCmdInitializeElementStatusWithRange(std::uint16_t start, std::uint16_t count) {
    if (target_ == nullptr) {
        logger->logError("VEVE", 0, "changerCmdInitializeElementStatusWithRange(), target is NULL");
        setExecutionStatus(RC_CMD_NO_DEVICE_ADDRESS);
        return RC_CMD_NO_DEVICE_ADDRESS;
    }
    ChangerCmdInitializeElementStatusWithRange standard(start, count, kStandardOpcode);
    ReturnCode rc = target_->scsiExecCDB(standard);
    if (rc == RC_CMD_OK) dumpData(standard);
    // Only a plain pass-through device object tries the maker's opcode.
    if (rc == RC_CMD_OK || typeid(*target_) != typeid(ScsiTarget)) {
        takeoverCmdData(standard);
        return rc;
    }
    ChangerCmdInitializeElementStatusWithRange maker(start, count, kMakerOpcode);
    rc = target_->scsiExecCDB(maker);
    if (rc == RC_CMD_OK) dumpData(maker);
    takeoverCmdData(maker);
    return rc;
}
