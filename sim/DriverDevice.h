// The maker's tape and changer driver: one device "\\.\<DOS name>" per drive or changer it
// owns, behind a DOS name beginning with "Tape" or "Changer". Its handles answer the driver's
// version query, IOCTL_SCSI_GET_ADDRESS, the driver's REQUEST SENSE, SCSI pass-through to the
// unit, the driver's own tape control codes (mode and log sense, verify, partitions, logical
// block protection, encryption, data paths) and the Windows tape interface with ReadFile and
// WriteFile, all carried out by SCSI commands to the unit; a changer's handles also answer the
// changer interface (sim/DriverChanger.h); further control codes join through `on`. A foreign
// driver device (another maker's class driver) answers no version query, no REQUEST SENSE and
// none of the driver's own codes.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/zekdriver.h"
#include "sim/ClassDevice.h"
#include "sim/DriverChanger.h"
#include "sim/Machine.h"

namespace sim {

enum class DriverKind { Tape, Changer, Foreign };

class DriverDevice {
  public:
    // A handler of one control code, given the unit the device owns.
    using IoctlHandler = std::function<bool(IoctlCall& call, UnitSlot& slot)>;

    DriverDevice(DriverKind kind, ScsiAddress address, std::string version);

    DriverKind kind() const { return kind_; }
    const ScsiAddress& address() const { return address_; }
    const std::string& version() const { return version_; }

    void on(std::uint32_t code, IoctlHandler handler) { handlers_[code] = std::move(handler); }

    // The sense data the driver's next REQUEST SENSE answers (an empty vector: valid length 0).
    // Without held sense the driver asks the unit by REQUEST SENSE.
    void holdSense(std::vector<std::uint8_t> sense) { heldSense_ = std::move(sense); }
    // Reports this valid length instead of the true one (a driver that lies about it).
    void reportSenseLength(std::uint32_t length) { reportedSenseLength_ = length; }
    // Makes the driver's REQUEST SENSE control code fail.
    void refuseRequestSense(bool refuse = true) { refusesRequestSense_ = refuse; }
    int requestSenseCount() const { return requestSenseCount_; }

    // The driver's answers that stand for no SCSI command: encryption state and diagnostic,
    // the data paths of the path query (its devices code on a tape driver, its changers code on
    // a changer driver).
    void setEncryptionState(win::ZEK_ENCRYPTION_STATE state) { encryptionState_ = state; }
    void setEncryptionDiagnostic(std::uint32_t error, std::uint32_t completionCode) {
        diagnosticErrno_ = error;
        diagnosticCompletionCode_ = completionCode;
    }
    void setDevicePaths(std::vector<win::FAILOVER_DEVICE_DESCRIPTOR> paths) {
        paths_ = std::move(paths);
    }
    // MODE SENSE answers in the 10-byte layout (as for a drive that only knows MODE SENSE(10)).
    void answerModeSenseIn10ByteLayout(bool use = true) { modeLayout10_ = use; }

    // The CDBs the driver sent to its unit, in order, and the last input of each control code.
    const std::vector<std::vector<std::uint8_t>>& unitCommands() const { return unitCommands_; }
    const std::vector<std::uint8_t>* lastRequest(std::uint32_t code) const;

    // The changer interface of a changer driver's handles (null for the other kinds).
    DriverChanger* changerInterface() const { return changerInterface_.get(); }

    bool deviceIoControl(IoctlCall& call);
    std::uint32_t tapeCall(TapeCall& call);
    bool read(void* buffer, std::uint32_t size, std::uint32_t& done, std::uint32_t& error);
    bool write(const void* buffer, std::uint32_t size, std::uint32_t& done, std::uint32_t& error);

  private:
    using Bytes = std::vector<std::uint8_t>;

    // Runs a command on the unit (the clock advances by its time). A CHECK CONDITION's sense
    // data are held for the driver's next REQUEST SENSE; any other answer drops what was held.
    ScsiReply runOnUnit(UnitSlot& slot, Bytes cdb, Direction direction = Direction::None,
                        std::uint8_t* data = nullptr, std::uint32_t length = 0);
    // NO_ERROR for GOOD, else the Windows error the tape interface reports for the answer.
    static std::uint32_t tapeError(const ScsiReply& reply);
    struct Transfer {
        std::uint8_t byte1;    // the fixed bit
        std::uint32_t count;   // bytes or blocks
        std::uint32_t length;  // bytes
    };
    std::optional<Transfer> transferFor(UnitSlot& slot, std::uint32_t size, std::uint32_t& error);
    std::optional<Bytes> modeSense(UnitSlot& slot, std::uint8_t page, std::uint8_t subpage,
                                   bool withDescriptor);
    bool modeSelect(UnitSlot& slot, Bytes parameters);

    bool driverControl(IoctlCall& call, UnitSlot& slot, bool& answered);
    bool controlModeSense(IoctlCall& call, UnitSlot& slot);
    bool controlLogSense(IoctlCall& call, UnitSlot& slot);
    bool controlVerify(IoctlCall& call, UnitSlot& slot);
    bool controlSetActivePartition(IoctlCall& call, UnitSlot& slot);
    bool controlQueryPartition(IoctlCall& call, UnitSlot& slot);
    bool controlCreatePartition(IoctlCall& call, UnitSlot& slot);
    bool controlQueryProtection(IoctlCall& call, UnitSlot& slot);
    bool controlSetProtection(IoctlCall& call, UnitSlot& slot);
    bool controlEncryptionState(IoctlCall& call, UnitSlot& slot);
    bool controlEncryptionDiagnostic(IoctlCall& call, UnitSlot& slot);
    bool controlDevicePaths(IoctlCall& call, UnitSlot& slot);

    std::uint32_t tapePosition(const TapeCall& call, UnitSlot& slot);
    std::uint32_t tapeMark(const TapeCall& call, UnitSlot& slot);
    std::uint32_t tapeErase(const TapeCall& call, UnitSlot& slot);
    std::uint32_t tapePrepare(const TapeCall& call, UnitSlot& slot);
    std::uint32_t tapeGetParameters(TapeCall& call, UnitSlot& slot);
    std::uint32_t tapeSetParameters(const TapeCall& call, UnitSlot& slot);
    std::uint32_t mediaParameters(TapeCall& call, UnitSlot& slot);
    std::uint32_t driveParameters(TapeCall& call, UnitSlot& slot);

    UnitSlot* unitSlot() const;
    // The unit of a tape driver, or null with the error the tape interface reports.
    UnitSlot* tapeUnit(std::uint32_t& error) const;
    bool answersCode(std::uint32_t code, std::uint32_t tapeCode, std::uint32_t changerCode) const;
    bool version(IoctlCall& call);
    bool requestSense(IoctlCall& call, UnitSlot& slot);
    std::vector<std::uint8_t> senseFromUnit(UnitSlot& slot);

    DriverKind kind_;
    ScsiAddress address_;
    std::string version_;
    std::map<std::uint32_t, IoctlHandler> handlers_;
    std::optional<std::vector<std::uint8_t>> heldSense_;
    std::optional<std::uint32_t> reportedSenseLength_;
    bool refusesRequestSense_ = false;
    int requestSenseCount_ = 0;
    win::ZEK_ENCRYPTION_STATE encryptionState_{};
    std::uint32_t diagnosticErrno_ = 0;
    std::uint32_t diagnosticCompletionCode_ = 0;
    std::vector<win::FAILOVER_DEVICE_DESCRIPTOR> paths_;
    bool modeLayout10_ = false;
    std::vector<Bytes> unitCommands_;
    std::map<std::uint32_t, Bytes> requests_;
    std::unique_ptr<DriverChanger> changerInterface_;
};

// Registers the driver device "\\.\<dosName>" for the unit at `address` and appends the DOS
// name to the machine's list.
std::shared_ptr<DriverDevice> addDriverDevice(const std::string& dosName, DriverKind kind,
                                              ScsiAddress address, std::string version = "ZK2.9.1");

// The path of a DOS name: "\\.\" and the name.
std::string dosDevicePath(const std::string& dosName);

}  // namespace sim
