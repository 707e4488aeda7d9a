// The maker's tape and changer driver: one device "\\.\<DOS name>" per drive or changer it
// owns, behind a DOS name beginning with "Tape" or "Changer". Its handles answer the driver's
// version query, IOCTL_SCSI_GET_ADDRESS, the driver's REQUEST SENSE and SCSI pass-through to
// the unit; later control codes (tape and changer interfaces) join through `on`. A foreign
// driver device (another maker's class driver) answers no version query and no REQUEST SENSE.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "sim/ClassDevice.h"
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

    bool deviceIoControl(IoctlCall& call);

  private:
    UnitSlot* unitSlot() const;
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
};

// Registers the driver device "\\.\<dosName>" for the unit at `address` and appends the DOS
// name to the machine's list.
std::shared_ptr<DriverDevice> addDriverDevice(const std::string& dosName, DriverKind kind,
                                              ScsiAddress address, std::string version = "ZK2.9.1");

// The path of a DOS name: "\\.\" and the name.
std::string dosDevicePath(const std::string& dosName);

}  // namespace sim
