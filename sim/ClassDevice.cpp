/*
 * Builds simulated class devices and registers them with the Machine under their path, each as a
 * factory that makes a handle. One kind of handle keeps only an address and looks the unit up on
 * its port at each call; the other owns a private port that holds a shared unit. Both answer the
 * address query themselves, refuse the inquiry data query and pass other calls to a ScsiPort with
 * the unit's slot. claimUnit picks the name from the unit's inquiry data.
 */
#include "sim/ClassDevice.h"

#include <cstring>

#include "platform/scsi.h"
#include "sim/Machine.h"

namespace sim {

bool answerScsiAddress(IoctlCall& call, const ScsiAddress& address) {
    // The caller's buffer must hold the whole structure; otherwise nothing is written and
    // call.returned is left alone.
    if (call.out == nullptr || call.outSize < sizeof(win::SCSI_ADDRESS)) {
        call.error = ERROR_INSUFFICIENT_BUFFER;
        return false;
    }
    win::SCSI_ADDRESS answer{};
    answer.Length = sizeof answer;
    answer.PortNumber = address.port;
    answer.PathId = address.pathId;
    answer.TargetId = address.targetId;
    answer.Lun = address.lun;
    std::memcpy(call.out, &answer, sizeof answer);
    call.returned = sizeof answer;
    return true;
}

namespace {

class PortClassHandle : public SimHandle {
  public:
    explicit PortClassHandle(ScsiAddress address) : address_(address) {}
    bool deviceIoControl(IoctlCall& call) override {
        if (call.code == win::IOCTL_SCSI_GET_ADDRESS) return answerScsiAddress(call, address_);
        // Refused before the unit is looked up, so the error is the same whether or not the unit
        // is still present.
        if (call.code == win::IOCTL_SCSI_GET_INQUIRY_DATA) {
            call.error = ERROR_INVALID_FUNCTION;
            return false;
        }
        ScsiPort* port = Machine::instance().port(address_.port);
        UnitSlot* slot = port == nullptr
                             ? nullptr
                             : port->find(address_.pathId, address_.targetId, address_.lun);
        // A missing port, a missing slot and a slot whose unit is no longer present all give the
        // same error.
        if (slot == nullptr || !slot->present) {
            call.error = ERROR_DEVICE_NOT_CONNECTED;
            return false;
        }
        return port->deviceIoControl(call, slot);
    }

  private:
    ScsiAddress address_;
};

// Holds its unit on a port of its own that no port name reaches.
class StandaloneClassHandle : public SimHandle {
  public:
    StandaloneClassHandle(std::shared_ptr<ScsiUnit> unit, std::optional<ScsiAddress> address)
        : port_(-1), address_(address) {
        // slot_ points into port_, so it is valid only as long as this handle, which must not be
        // copied or moved.
        slot_ = &port_.addUnit(0, 0, 0, std::move(unit), true);
    }
    bool deviceIoControl(IoctlCall& call) override {
        if (call.code == win::IOCTL_SCSI_GET_ADDRESS) {
            // The address is only what the handle reports; the unit itself sits at 0, 0, 0 of the
            // private port.
            if (address_) return answerScsiAddress(call, *address_);
            call.error = ERROR_INVALID_FUNCTION;
            return false;
        }
        if (call.code == win::IOCTL_SCSI_GET_INQUIRY_DATA) {
            call.error = ERROR_INVALID_FUNCTION;
            return false;
        }
        return port_.deviceIoControl(call, slot_);
    }

  private:
    ScsiPort port_;
    UnitSlot* slot_;
    std::optional<ScsiAddress> address_;
};

struct ClassName {
    std::uint8_t type;
    const char* dosName;
    const char* pathName;
};

// Types 0x04 and 0x05 share their names and therefore one number sequence in claimUnit.
constexpr ClassName kClassNames[] = {
    {0x00, "PhysicalDrive", "PhysicalDrive"},
    {0x01, "Tape", "tape"},
    {0x04, "CdRom", "cdrom"},
    {0x05, "CdRom", "cdrom"},
    {0x08, "Changer", "changer"},
};

const ClassName* classNameOf(std::uint8_t type) {
    for (const ClassName& name : kClassNames)
        if (name.type == type) return &name;
    return nullptr;
}

}  // namespace

std::string classDosName(std::uint8_t peripheralType, int number) {
    const ClassName* name = classNameOf(peripheralType);
    return name == nullptr ? "" : name->dosName + std::to_string(number);
}

std::string classDevicePath(std::uint8_t peripheralType, int number) {
    const ClassName* name = classNameOf(peripheralType);
    // The inner parentheses build a std::string first, which the literal prefix can then be added
    // to. Type 0x08 with number 1 gives "\\.\changer1".
    return name == nullptr ? "" : "\\\\.\\" + (name->pathName + std::to_string(number));
}

void addClassDevice(const std::string& path, ScsiAddress address) {
    Machine::instance().addDevice(
        path, [address](std::uint32_t&) { return std::make_unique<PortClassHandle>(address); });
}

std::string claimUnit(int port, UnitSlot& slot, bool withDosName) {
    // Set before the type is known, so a unit whose type has no class name is claimed as well,
    // though it gets no device and an empty path.
    slot.claimed = true;
    std::vector<std::uint8_t> inquiry =
        slot.unit ? slot.unit->inquiryData() : std::vector<std::uint8_t>{};
    // A slot without a unit or with empty inquiry data gets 0xFF, which is not in the table. The
    // whole first byte is compared, so qualifier bits set in it also prevent a match.
    std::uint8_t type = inquiry.empty() ? 0xFF : inquiry[0];
    if (classNameOf(type) == nullptr) return "";
    // Takes the lowest free number: with "\\.\tape0" and "\\.\tape1" registered, the next tape is
    // 2. The path must be registered before another unit is claimed, or both would get the same
    // number.
    int number = 0;
    while (Machine::instance().hasDevice(classDevicePath(type, number))) ++number;
    std::string path = classDevicePath(type, number);
    addClassDevice(
        path, ScsiAddress{static_cast<std::uint8_t>(port), slot.pathId, slot.targetId, slot.lun});
    if (withDosName) Machine::instance().dosDeviceNames().push_back(classDosName(type, number));
    return path;
}

void addStandaloneClassDevice(const std::string& path, std::shared_ptr<ScsiUnit> unit,
                              std::optional<ScsiAddress> address) {
    // The factory holds a share of the unit, so the unit outlives any single handle and its state
    // is common to all of them.
    Machine::instance().addDevice(path, [unit, address](std::uint32_t&) {
        return std::make_unique<StandaloneClassHandle>(unit, address);
    });
}

}  // namespace sim
