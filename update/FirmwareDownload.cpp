// The drive-side steps of a firmware update: ready wait, WRITE BUFFER download, reboot wait and
// the port rescan for a drive the port lost during its reboot.
#include <algorithm>
#include <cstring>
#include <string>

#include "core/Logger.h"
#include "core/ScsiCmdInquiry.h"
#include "core/ScsiCmdTestUnitReady.h"
#include "core/ScsiCmdWriteBuffer.h"
#include "core/ScsiTarget.h"
#include "platform/scsi.h"
#include "platform/win.h"
#include "tape/TapeCmdUnLoad.h"
#include "update/ApiCodes.h"
#include "update/UpdateFirmware.h"

namespace {

// A pass sleeps one second at most, and only while the drive says it is starting up, so this wait
// lasts up to about 200 seconds plus command time.
constexpr int kReadyPasses = 200;
constexpr int kRebootAnswerPasses = 10;
constexpr int kRebootReadyPasses = 150;
// With five seconds of sleep after each failed attempt, one rescan can hold the caller for about
// 100 seconds plus command time.
constexpr int kRescanAttempts = 20;
constexpr std::uint32_t kPieceSize = 32768;
// The last piece must start at an offset that WRITE BUFFER's 24 bits can carry.
constexpr std::uint32_t kLargestMicrocode = 0xFFFFFF / kPieceSize * kPieceSize + kPieceSize;

struct SenseCondition {
    unsigned char key, asc, ascq;
};
constexpr SenseCondition kBecomingReady{0x02, 0x04, 0x01};
constexpr SenseCondition kInitRequired{0x02, 0x04, 0x02};
constexpr SenseCondition kMediumNotPresent{0x02, 0x3A, 0x00};
constexpr SenseCondition kNotSelfConfigured{0x02, 0x3E, 0x00};
constexpr SenseCondition kInvalidFieldInCdb{0x05, 0x24, 0x00};
constexpr SenseCondition kMicrocodeRejected{0x05, 0x82, 0x83};
constexpr unsigned char kHardwareError = 0x04;

// All three bytes must agree: 02/04/01 and 02/04/02 differ only in the qualifier, yet the first
// means wait on and the second ends the wait. The answer concerns the latest execution of the
// command object, so running it again changes the outcome.
bool hasSense(const ScsiCommand& command, SenseCondition condition) {
    return command.getSenseKey() == condition.key && command.getASC() == condition.asc &&
           command.getASCQ() == condition.ascq;
}

void dumpSense(const char* module, unsigned short id, const char* title,
               const ScsiCommand& command) {
    logger->logBinary(module, id, title, reinterpret_cast<const char*>(command.getSenseData()),
                      command.getSenseDataLength());
}

// Takes the caller's own TEST UNIT READY object and runs it again after the unload, because the
// caller decides from the sense data left in it. A failed unload is therefore only logged here;
// the drive's state afterwards settles whether the download may go on.
void unloadCartridge(ScsiTarget* target, GenericScsiCommand& testUnitReady) {
    dumpSense("DLFW", 0, "TUR Sense Data", testUnitReady);
    logger->logDebug("DLFW", 0, "Firmware download is not supported with a loaded cartrigde");
    TapeCmdUnLoad unload(false, false);
    if (target->scsiExecCDB(unload) != RC_CMD_OK) {
        logger->logDebug("DLFW", 0, "Could not unload cartridge");
        dumpSense("DLFW", 0, "UnLoad Sense Data", unload);
        logger->logDebug("DLFW", 0, "Firmware download is not supported with a loaded cartrigde");
    } else {
        logger->logDebug("DLFW", 0, "Media succesfully unloaded");
    }
    target->scsiExecCDB(testUnitReady);
    dumpSense("DLFW", 0, "TUR II Sense Data", testUnitReady);
}

struct ReadyDecision {
    bool (*matches)(const ScsiCommand&);
    const char* line;
};

// The conditions under which microcode may be sent. They are tried in order and the first match
// picks the log line. The hardware error row looks at the sense key alone, so it accepts any
// additional code.
const ReadyDecision kDownloadAllowed[] = {
    {[](const ScsiCommand& c) { return hasSense(c, kMediumNotPresent); },
     "Download Firmware: No Media is loaded"},
    {[](const ScsiCommand& c) { return c.getSenseKey() == kHardwareError; },
     "Download Firmware: Stuck Cardrigde"},
    {[](const ScsiCommand& c) { return hasSense(c, kInitRequired); },
     "Download Firmware: Init Required"},
};

// The revision in bytes 32 to 35 of standard INQUIRY data, up to a NUL.
std::string revisionLevel(const ScsiCommand& inquiry) {
    // The revision ends at byte 35, so at least 36 bytes are needed; shorter data gives an empty
    // level instead of a read past the buffer.
    if (inquiry.getIoData() == nullptr || inquiry.getIoDataLength() < 36) return std::string();
    const unsigned char* revision = inquiry.getIoData() + 32;
    return std::string(revision, std::find(revision, revision + 4, 0));
}

// A level as the drive pads it and as Config.txt writes it compare alike.
std::string withoutTrailingBlanks(std::string level) {
    // For "A12 " the last non-blank is at index 2 and erasing starts at 3. For an empty or
    // all-blank level the search gives npos, which wraps to 0 when 1 is added, so the whole text
    // is erased.
    level.erase(level.find_last_not_of(' ') + 1);
    return level;
}

// The level the drive reports now; the one read at its open when it does not answer.
std::string reportedLevel(ScsiTarget* target) {
    ScsiCmdInquiry inquiry(0, false, 36);
    if (target->scsiExecCDB(inquiry) != RC_CMD_OK) return target->getFirmwareVersion();
    return revisionLevel(inquiry);
}

constexpr SenseCondition kMicrocodeChanged{0x06, 0x3F, 0x01};
constexpr unsigned char kUnitAttention = 0x06;
constexpr unsigned char kPowerOnOrReset = 0x29;  // with any qualifier

// Answers only a drive that restarts gives: its reset or its new microcode reported, or a
// logical unit that is still starting up.
bool showsRestart(const ScsiCommand& command) {
    // Without valid sense data the bytes say nothing about the drive, so they must not count as a
    // sign of a restart.
    if (!command.isSenseDataValid()) return false;
    if (command.getSenseKey() == kUnitAttention && command.getASC() == kPowerOnOrReset) return true;
    for (SenseCondition sign : {kMicrocodeChanged, kBecomingReady, kNotSelfConfigured})
        if (hasSense(command, sign)) return true;
    return false;
}

// The TEST UNIT READY of the reboot wait, noting whether the drive showed that it restarted.
class RebootWatch {
  public:
    explicit RebootWatch(ScsiTarget* target) : target_(target) {}

    // True when the drive is ready.
    bool testUnitReady() {
        // One command object serves all tests, so command() shows the sense data of the latest
        // one.
        if (target_->scsiExecCDB(command_) == RC_CMD_OK) return true;
        // The mark is set and not taken back: a drive reports a unit attention once and then
        // clears it, so the next answer may no longer show the restart.
        if (showsRestart(command_)) restarted_ = true;
        return false;
    }
    // The port had lost the drive, and a rescan found it again.
    void foundAgain() { restarted_ = true; }

    const ScsiCmdTestUnitReady& command() const { return command_; }
    bool restarted() const { return restarted_; }

  private:
    ScsiTarget* target_;
    ScsiCmdTestUnitReady command_;
    bool restarted_ = false;
};

// Until the drive answers with sense data after its reset, in passes of two TEST UNIT READY.
void awaitFirstAnswer(RebootWatch& watch) {
    // Gives up silently after ten passes, about 50 seconds of sleep; the caller's longer loop then
    // carries on the wait.
    for (int pass = 0; pass < kRebootAnswerPasses; ++pass) {
        watch.testUnitReady();
        watch.testUnitReady();
        // Byte 0 holds the response code, so a nonzero value means sense data came back. It is the
        // second command's data that is tested here, though either command can set the restart
        // mark.
        if (watch.command().getSenseData()[0] != 0) {
            win::Sleep(1000);
            logger->logInfo("DLFW", 0, "Sense Data valid, Drive reboot completed");
            return;
        }
        win::Sleep(5000);
    }
}

}  // namespace

// Prepares the drive for a download, for which it should hold no cartridge. The usual good outcome
// is thus a TEST UNIT READY that fails with medium not present. A drive that answers ready has a
// cartridge loaded: the loop ends, the cartridge is unloaded, and the repeated test then gives
// 02/3A/00, which the first table row accepts.
int UpdateFirmware::wait4DriveReady(ScsiTarget* target) {
    logger->logDebug("DLFW", 0, "Download Firmware: wait4DriveReady");
    ScsiCmdTestUnitReady testUnitReady;
    for (int pass = 0; pass < kReadyPasses; ++pass) {
        if (target->scsiExecCDB(testUnitReady) == RC_CMD_OK) break;
        if (hasSense(testUnitReady, kInitRequired)) {
            logger->logDebug("DLFW", 0, "Unit not ready, Media Load/Unload in progress");
            break;
        }
        if (hasSense(testUnitReady, kMediumNotPresent)) {
            logger->logDebug("DLFW", 0, "Media is removed");
            break;
        }
        // Other answers are retried at once, so the passes can run out much sooner than the sleep
        // would suggest.
        if (hasSense(testUnitReady, kNotSelfConfigured) || hasSense(testUnitReady, kBecomingReady))
            win::Sleep(1000);
    }
    // This repeats the test after the loop, so the table below judges the drive's present state
    // and not the answer that ended the loop.
    if (target->scsiExecCDB(testUnitReady) == RC_CMD_OK) unloadCartridge(target, testUnitReady);

    for (const ReadyDecision& decision : kDownloadAllowed) {
        if (!decision.matches(testUnitReady)) continue;
        logger->logDebug("DLFW", 0, "%s", decision.line);
        return FW_NO_ERROR;
    }
    logger->logDebug("DLFW", 0, "Download Firmware: End of TUR Loop");
    // Reached when no table row fits, for example when the drive was still becoming ready after
    // all passes.
    return FW_DEVICE_DISCONNECTED;
}

int UpdateFirmware::performFirmwareUpdate(ScsiTarget* target, unsigned char* data,
                                          win::ULONG size) {
    // Checked before the first piece, so an oversized file leaves the drive untouched. The limit
    // works out as 511 * 32768 + 32768 = 16777216 bytes: the last full piece then starts at
    // 16744448, which still fits in 24 bits.
    if (size > kLargestMicrocode) {
        logger->logDebug(
            "VEVE", 8,
            "Microcode file of %lu bytes exceeds the 24-bit WRITE BUFFER offset, nothing sent",
            static_cast<unsigned long>(size));
        return FW_UPDATE_FAILED;
    }
    // Mode and buffer id are set once and hold for the whole download; only offset and length
    // change from piece to piece.
    ScsiCmdWriteBuffer writeBuffer(0, 0, 0, 0);
    writeBuffer.setMode(2);
    writeBuffer.setBufferId(4);
    for (std::uint32_t offset = 0; offset < size;) {
        // A file of 70000 bytes goes out as 32768, 32768 and 4464 bytes at offsets 0, 32768 and
        // 65536.
        std::uint32_t piece = std::min<std::uint32_t>(size - offset, kPieceSize);
        writeBuffer.setOffset(offset);
        writeBuffer.setParameterListLength(piece);
        // The buffer is fetched after the length is set and must hold the whole piece; otherwise
        // nothing is copied or sent and the download fails below.
        bool sized = writeBuffer.getIoData() != nullptr && writeBuffer.getIoDataLength() >= piece;
        if (sized) std::memcpy(writeBuffer.getIoData(), data + offset, piece);
        if (!sized || target->scsiExecCDB(writeBuffer) != RC_CMD_OK) {
            if (hasSense(writeBuffer, kInvalidFieldInCdb) ||
                hasSense(writeBuffer, kMicrocodeRejected))
                logger->logDebug("VEVE", 8, "Bad Microcode file!");
            logger->logDebug("VEVE", 8, "Write Buffer Failed at offset %d",
                             static_cast<int>(offset));
            dumpSense("VEVE", 8, "Write Buffer Sense Data", writeBuffer);
            // One failed piece ends the download; the pieces after it are not sent.
            return FW_UPDATE_FAILED;
        }
        offset += piece;
    }
    logger->logDebug("VEVE", 8, "Write Buffer completed!!!");
    return FW_NO_ERROR;
}

// Downloads, waits for the reboot and judges success by the level the drive reports. With A100
// before and A200 configured, A200 afterwards is a success and A100 a failure. With A100 both
// before and configured, the level proves nothing, so a restart must have been seen.
// resultMessage_ is set only for the two failures found by this comparison; earlier returns leave
// it alone.
int UpdateFirmware::downloadAndConfirm(ScsiTarget* target, unsigned char* data, win::ULONG size,
                                       const std::string& configuredLevel) {
    // Must be read before the download, since afterwards the old level can no longer be asked for.
    const std::string levelBefore = withoutTrailingBlanks(reportedLevel(target));
    int result = performFirmwareUpdate(target, data, size);
    if (result != FW_NO_ERROR) return result;
    std::string newLevel;
    bool restarted = false;
    result = waitForRebootAndLevel(target, newLevel, restarted);
    if (result != FW_NO_ERROR) return result;
    newLevel = withoutTrailingBlanks(newLevel);
    // Any change counts as success, even to a level other than the configured one.
    if (newLevel != levelBefore) return FW_NO_ERROR;
    if (newLevel != withoutTrailingBlanks(configuredLevel)) {
        logger->logError("DLFW", 0,
                         "Download Firmware failed, the drive still reports level %s after the "
                         "download, not %s (FW_UPDATE_FAILED)",
                         newLevel.c_str(), configuredLevel.c_str());
        resultMessage_ = "Tape device still reports level " + newLevel + " after the download";
        return FW_UPDATE_FAILED;
    }
    // The level a forced download names is the drive's own: only a restart shows it was taken.
    if (restarted) return FW_NO_ERROR;
    logger->logError("DLFW", 0,
                     "Download Firmware failed, the drive did not reboot after the download, it "
                     "still reports level %s (FW_UPDATE_FAILED)",
                     newLevel.c_str());
    resultMessage_ = "Tape device did not reboot after the download";
    return FW_UPDATE_FAILED;
}

// For callers that need only the outcome: the level and the restart mark are discarded.
int UpdateFirmware::wait4RebootComplete(ScsiTarget* target) {
    std::string newLevel;
    bool restarted = false;
    return waitForRebootAndLevel(target, newLevel, restarted);
}

// Resets the drive, waits for it to come back and reads its level. The loop only waits: the result
// depends on the closing INQUIRY alone, so a drive that used up all passes but answers it still
// gives FW_NO_ERROR. restarted is written in either case, newLevel only on success.
int UpdateFirmware::waitForRebootAndLevel(ScsiTarget* target, std::string& newLevel,
                                          bool& restarted) {
    target->resetDevice();
    win::Sleep(15000);
    RebootWatch watch(target);
    awaitFirstAnswer(watch);
    // A reference to the watch's own command, so each watch.testUnitReady() call renews the sense
    // data examined below.
    const ScsiCmdTestUnitReady& testUnitReady = watch.command();
    for (int pass = 0; pass < kRebootReadyPasses; ++pass) {
        logger->logDebug("DLFW", 0, "TUR Loop %d ", pass);
        if (watch.testUnitReady()) break;
        dumpSense("DLFW", 8, "Test Unit Ready Sense Data", testUnitReady);
        // Valid sense data means the drive itself answered, so the port still reaches it. Missing
        // medium and init required end the wait, as no cartridge is expected after the update.
        if (testUnitReady.isSenseDataValid()) {
            if (hasSense(testUnitReady, kMediumNotPresent)) {
                logger->logDebug("DLFW", 0, "Media is removed after Code Update");
                break;
            }
            if (hasSense(testUnitReady, kInitRequired)) {
                logger->logDebug("DLFW", 0, "Download Firmware: Init Required");
                break;
            }
            if (hasSense(testUnitReady, kNotSelfConfigured)) {
                logger->logDebug("DLFW", 0, "Selftest in progress");
                win::Sleep(1000);
            }
        } else if (!watch.testUnitReady() && !testUnitReady.isSenseDataValid()) {
            // Reached only when two tests in a row failed without valid sense data, which is taken
            // to mean that the port has lost the drive.
            logger->logDebug(
                "VEVE", 0,
                "Update Firmware has detected the Bug in the Windows Port driver. Try workaround");
            // A failed rescan does not end the wait; the next pass tests again and may start
            // another rescan.
            if (rescan4Device(target) == FW_NO_ERROR) watch.foundAgain();
        }
    }
    restarted = watch.restarted();
    ScsiCmdInquiry inquiry(0, false, 36);
    if (target->scsiExecCDB(inquiry) != RC_CMD_OK) return FW_REBOOT_FAILED;
    newLevel = revisionLevel(inquiry);
    logger->logDebug("DLFW", 0, "Download Firmware  OK, New Firmware level is %s",
                     newLevel.c_str());
    return FW_NO_ERROR;
}

// Has the port look for its devices again, then reopens the target until it answers an INQUIRY.
// The old handle is closed first, as it belongs to the device the port has lost.
int UpdateFirmware::rescan4Device(ScsiTarget* target) {
    logger->logDebug("VEVE", 0, "Windows Work Around Routine");
    target->closeDevice();
    for (int attempt = 0; attempt < kRescanAttempts; ++attempt) {
        win::HANDLE port = win::CreateFileA(target->getDriverName(), GENERIC_READ | GENERIC_WRITE,
                                            FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                            OPEN_EXISTING, FILE_FLAG_WRITE_THROUGH, nullptr);
        if (port != INVALID_HANDLE_VALUE) {
            logger->logDebug("VEVE", 0, "Firmware Update %s IOCTL_SCSI_RESCAN_BUS #%d",
                             target->getDriverName(), attempt);
            win::DWORD returned = 0;
            // The outcome of the rescan request is not examined; whether the drive can be opened
            // and answers decides. The same goes for a port that could not be opened: the
            // reopening is tried regardless.
            win::DeviceIoControl(port, win::IOCTL_SCSI_RESCAN_BUS, nullptr, 0, nullptr, 0,
                                 &returned, nullptr);
            win::CloseHandle(port);
        }
        if (target->openDevice() == RC_CMD_OK) {
            ScsiCmdInquiry inquiry(0, false, 36);
            // Opening alone is not enough, since the INQUIRY shows that commands reach the drive
            // again.
            if (target->scsiExecCDB(inquiry) == RC_CMD_OK) {
                logger->logDebug("VEVE", 0, "Windows Work Around Inquiry passed %d",
                                 static_cast<int>(inquiry.getExecutionStatus()));
                return FW_NO_ERROR;
            }
        }
        win::Sleep(5000);
    }
    return FW_REBOOT_FAILED;
}
