// The Windows changer interface and the maker's cartridge location code on the handle of a
// driver changer: each control code is carried out on the simulated changer behind the
// driver, the moves by the changer's own SCSI commands (so its checks, timing and sense data
// apply; the sense of a refused command is what the driver's REQUEST SENSE answers next).
// The driver numbers the elements of each type from 0 and reports a first number per type,
// by default the changer's SCSI first address.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "platform/changer.h"
#include "sim/Machine.h"
#include "sim/MediumChanger.h"

namespace sim {

class DriverDevice;

class DriverChanger {
  public:
    struct Call {
        std::uint32_t code;
        std::vector<std::uint8_t> in;
    };

    explicit DriverChanger(DriverDevice& device);

    // The first numbers the changer parameters report (and the element records use).
    void setFirstNumbers(std::uint16_t transport, std::uint16_t slot, std::uint16_t importExport,
                         std::uint16_t drive);
    void setCleanerSlots(std::uint16_t first, std::uint16_t count);
    void setFeatures0(std::uint32_t features) { features0_ = features; }
    // Whether SET_ACCESS finds a door to lock (on by default).
    void setHasDoor(bool hasDoor) { hasDoor_ = hasDoor; }
    // The cartridge location code returns at most this many bytes.
    void limitCartridgeLocationBytes(std::uint32_t bytes) { locationByteLimit_ = bytes; }

    // Every changer control code the driver was given, with its input record.
    const std::vector<Call>& calls() const { return calls_; }
    void clearCalls() { calls_.clear(); }

  private:
    struct Numbers {
        std::uint16_t transport, slot, importExport, drive;
    };
    bool handle(IoctlCall& call, UnitSlot& slot);
    bool parameters(IoctlCall& call, MediumChanger& changer);
    bool setAccess(IoctlCall& call, UnitSlot& slot, MediumChanger& changer);
    bool initialize(IoctlCall& call, UnitSlot& slot, MediumChanger& changer);
    bool setPosition(IoctlCall& call, UnitSlot& slot, MediumChanger& changer);
    bool moveMedium(IoctlCall& call, UnitSlot& slot, MediumChanger& changer);
    bool exchangeMedium(IoctlCall& call, UnitSlot& slot, MediumChanger& changer);
    bool elementStatus(IoctlCall& call, MediumChanger& changer);
    bool cartridgeLocations(IoctlCall& call, MediumChanger& changer);

    Numbers numbers(const MediumChanger& changer) const;
    // The SCSI address of a driver element; none for an unknown type or an index out of range.
    std::optional<std::uint16_t> scsiAddress(const MediumChanger& changer, std::uint32_t type,
                                             std::uint32_t index) const;
    // The driver's type, index and number of a SCSI address.
    bool driverElement(const MediumChanger& changer, std::uint16_t address,
                       win::CHANGER_ELEMENT& element) const;
    std::uint16_t driverNumber(const MediumChanger& changer, const ChangerElement& element) const;
    bool runCommand(IoctlCall& call, UnitSlot& slot, std::vector<std::uint8_t> cdb);

    DriverDevice& device_;
    std::optional<Numbers> firstNumbers_;
    std::uint16_t firstCleaner_ = 0;
    std::uint16_t cleaners_ = 0;
    std::uint32_t features0_;
    bool hasDoor_ = true;
    std::optional<std::uint32_t> locationByteLimit_;
    std::vector<Call> calls_;
};

}  // namespace sim
