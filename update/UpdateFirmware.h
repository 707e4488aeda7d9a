// The firmware download into a supported tape drive: ready wait, microcode file, WRITE BUFFER in
// pieces, reboot wait, and the XML execution report around it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/win.h"

class ScsiTarget;

class UpdateFirmware {
  public:
    // Allocates the microcode buffer (released with std::free); std::malloc unless a caller
    // hands in another.
    using BufferAllocator = void* (*)(std::size_t);

    UpdateFirmware();
    explicit UpdateFirmware(BufferAllocator allocate);
    ~UpdateFirmware();

    // One supported device, or all of them, each surrounded by the execution report.
    int updateFirmware(int device, int mode, bool force);
    int updateFirmwareAllDevices(int mode, bool force);

    int doUpdateFirmware(int device, int mode, bool force);
    int getUCodeLevelAndFilename(ScsiTarget* target, std::string& filename,
                                 std::string& ucodeLevel);
    int wait4DriveReady(ScsiTarget* target);
    // Reads the file whole into a new buffer, trying the name, then under "..", then under the
    // current directory. The caller frees *data, also after a failed read.
    int loadBinaryMicrocodeFile(const char* name, unsigned char** data, win::ULONG* size);
    int performFirmwareUpdate(ScsiTarget* target, unsigned char* data, win::ULONG size);
    int wait4RebootComplete(ScsiTarget* target);
    int rescan4Device(ScsiTarget* target);

    void showResultHeader(int mode);
    void showUpdateResult(int device, int mode, int result);
    void showResultTrailer(int mode);

  private:
    // The steps from the open to the reboot wait; `levelCurrent` tells that the drive already has
    // the configured level and nothing was done.
    int updateOpenedDevice(ScsiTarget* target, bool force, unsigned char** microcode,
                           bool& levelCurrent);
    // The download, the reboot wait and the level the drive reports after it: a drive that
    // still reports the level it had before did not take the microcode, unless that is the
    // configured level and the drive restarted after the download.
    int downloadAndConfirm(ScsiTarget* target, unsigned char* data, win::ULONG size,
                           const std::string& configuredLevel);
    // wait4RebootComplete, handing back the level of the final INQUIRY and whether the drive
    // showed a restart: a reset or new microcode reported, not ready while it started up, or
    // lost by its port and found again by a rescan.
    int waitForRebootAndLevel(ScsiTarget* target, std::string& newLevel, bool& restarted);

    BufferAllocator allocate_;
    // The report's message for the result of the last update, where the result's own text
    // would not say what happened; empty otherwise.
    std::string resultMessage_;
    // The execution report of the call, kept until its trailer so that the file gets it whole.
    std::string report_;
};
