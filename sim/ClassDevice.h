// Windows class devices ("\\.\tapeN", "\\.\changerN", "\\.\PhysicalDriveN", "\\.\cdromN") that
// own a claimed unit: they answer IOCTL_SCSI_GET_ADDRESS with the unit's address and route
// pass-through and adapter queries to it whatever address a request carries.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "sim/ScsiPort.h"

namespace sim {

struct ScsiAddress {
    std::uint8_t port = 0;
    std::uint8_t pathId = 0;
    std::uint8_t targetId = 0;
    std::uint8_t lun = 0;
};

// Answers IOCTL_SCSI_GET_ADDRESS with the address.
bool answerScsiAddress(IoctlCall& call, const ScsiAddress& address);

// Registers a class device for the unit at this address of a port; the unit is looked up on
// every call, so a unit that drops off its port makes the device fail.
void addClassDevice(const std::string& path, ScsiAddress address);

// Claims the unit of a port slot and gives it the next free class device of its peripheral
// type, with its DOS device name ("Tape0", ...) appended to the machine's list. Returns the path.
std::string claimUnit(int port, UnitSlot& slot, bool withDosName = true);

// A drive that no SCSI port lists (a USB drive): only its class device reaches it. It answers
// IOCTL_SCSI_GET_ADDRESS only when given an address.
void addStandaloneClassDevice(const std::string& path, std::shared_ptr<ScsiUnit> unit,
                              std::optional<ScsiAddress> address = std::nullopt);

// The DOS name and class device path of a peripheral type and number: "Tape1", "\\.\tape1".
std::string classDosName(std::uint8_t peripheralType, int number);
std::string classDevicePath(std::uint8_t peripheralType, int number);

}  // namespace sim
