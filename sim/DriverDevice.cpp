/*
 * Takes the calls made on an opened driver path to the simulated unit behind it. Opening a path
 * registered by addDriverDevice gives a new DriverHandle, but the handles of one path share a
 * single DriverDevice, and with it the held sense, the stored requests and the command log.
 * deviceIoControl answers some codes itself, then tries the registered handlers, the driver's own
 * controls and last the SCSI port. runOnUnit keeps the sense of a command that ended in check
 * condition, and requestSense hands it out once before asking the unit.
 */
#include "sim/DriverDevice.h"

#include <algorithm>
#include <cstring>

#include "platform/scsi.h"
#include "platform/zekdriver.h"

namespace sim {

namespace {

constexpr std::uint8_t kRequestSenseOpcode = 0x03;
constexpr std::uint32_t kUnitSenseLength = 96;

// Forwards to the shared device, which it keeps alive while open. Reads and writes are recorded
// after they have run, so that the record carries the bytes actually done and the resulting error,
// 0 on success.
class DriverHandle : public SimHandle {
  public:
    DriverHandle(std::shared_ptr<DriverDevice> device, std::string path)
        : device_(std::move(device)), path_(std::move(path)) {}
    bool deviceIoControl(IoctlCall& call) override { return device_->deviceIoControl(call); }
    std::uint32_t tapeCall(TapeCall& call) override { return device_->tapeCall(call); }
    bool read(void* buffer, std::uint32_t size, std::uint32_t& done,
              std::uint32_t& error) override {
        bool succeeded = device_->read(buffer, size, done, error);
        record(TapeFunction::ReadFile, buffer, done, succeeded ? 0 : error);
        return succeeded;
    }
    bool write(const void* buffer, std::uint32_t size, std::uint32_t& done,
               std::uint32_t& error) override {
        bool succeeded = device_->write(buffer, size, done, error);
        // The cast is needed because record also serves reads and takes a plain pointer; record
        // itself writes nothing through it.
        record(TapeFunction::WriteFile, const_cast<void*>(buffer), done, succeeded ? 0 : error);
        return succeeded;
    }

  private:
    void record(TapeFunction function, void* buffer, std::uint32_t done, std::uint32_t error) {
        TapeCall call;
        call.function = function;
        call.information = buffer;
        call.size = done;
        Machine::instance().recordTapeCall(TapeCallRecord{path_, call, error});
    }

    std::shared_ptr<DriverDevice> device_;
    std::string path_;
};

bool fail(IoctlCall& call, std::uint32_t error) {
    call.error = error;
    return false;
}

}  // namespace

// Puts the Win32 device prefix before the name, so Tape0 becomes \\.\Tape0.
std::string dosDevicePath(const std::string& dosName) {
    return "\\\\.\\" + dosName;
}

DriverDevice::DriverDevice(DriverKind kind, ScsiAddress address, std::string version)
    : kind_(kind), address_(address), version_(std::move(version)) {
    // Built in the constructor body, when the other members are already initialised, because it is
    // handed a reference to this device.
    if (kind_ == DriverKind::Changer) changerInterface_ = std::make_unique<DriverChanger>(*this);
}

// Looked up anew on each call, so a unit that is taken away or replaced is noticed at the next
// one. Gives null when the port, the slot or the unit is not there.
UnitSlot* DriverDevice::unitSlot() const {
    ScsiPort* port = Machine::instance().port(address_.port);
    UnitSlot* slot =
        port == nullptr ? nullptr : port->find(address_.pathId, address_.targetId, address_.lun);
    return slot != nullptr && slot->present && slot->unit ? slot : nullptr;
}

// The tape driver answers its own codes, the changer driver its own, a foreign driver none.
bool DriverDevice::answersCode(std::uint32_t code, std::uint32_t tapeCode,
                               std::uint32_t changerCode) const {
    return (kind_ == DriverKind::Tape && code == tapeCode) ||
           (kind_ == DriverKind::Changer && code == changerCode);
}

// The order of the checks decides who answers. Driver version and SCSI address come before the
// slot lookup and so work without a unit; the codes after it fail with ERROR_DEVICE_NOT_CONNECTED.
bool DriverDevice::deviceIoControl(IoctlCall& call) {
    if (call.code == win::IOCTL_QUERY_DRIVER_VERSION ||
        call.code == win::IOCTL_QUERY_DRIVER_VERSION_CHANGER) {
        if (!answersCode(call.code, win::IOCTL_QUERY_DRIVER_VERSION,
                         win::IOCTL_QUERY_DRIVER_VERSION_CHANGER))
            return fail(call, ERROR_INVALID_FUNCTION);
        return version(call);
    }
    if (call.code == win::IOCTL_SCSI_GET_ADDRESS) return answerScsiAddress(call, address_);
    UnitSlot* slot = unitSlot();
    if (slot == nullptr) return fail(call, ERROR_DEVICE_NOT_CONNECTED);
    if (call.code == win::IOCTL_REQUEST_SENSE || call.code == win::IOCTL_REQUEST_SENSE_CHANGER) {
        if (!answersCode(call.code, win::IOCTL_REQUEST_SENSE, win::IOCTL_REQUEST_SENSE_CHANGER))
            return fail(call, ERROR_INVALID_FUNCTION);
        return requestSense(call, *slot);
    }
    // A registered handler overrides the driver's own controls and the port. Requests it takes are
    // not stored for lastRequest, since that happens only below.
    auto handler = handlers_.find(call.code);
    if (handler != handlers_.end()) return handler->second(call, *slot);
    if (call.in != nullptr) requests_[call.code].assign(call.in, call.in + call.inSize);
    bool answered = false;
    bool succeeded = driverControl(call, *slot, answered);
    if (answered) return succeeded;
    if (call.code == win::IOCTL_SCSI_GET_INQUIRY_DATA) return fail(call, ERROR_INVALID_FUNCTION);
    // The port cannot be null here, as unitSlot found the slot through it.
    return Machine::instance().port(address_.port)->deviceIoControl(call, slot);
}

bool DriverDevice::version(IoctlCall& call) {
    if (call.out == nullptr || call.outSize < win::ZEK_DRIVER_VERSION_SIZE)
        return fail(call, ERROR_INSUFFICIENT_BUFFER);
    std::memset(call.out, 0, win::ZEK_DRIVER_VERSION_SIZE);
    // A version that fills the field or is longer is cut to its size and has no terminating zero;
    // a shorter one is padded with zeros.
    std::memcpy(call.out, version_.data(), std::min(version_.size(), win::ZEK_DRIVER_VERSION_SIZE));
    call.returned = win::ZEK_DRIVER_VERSION_SIZE;
    return true;
}

// Null until a request with an input buffer was stored for the code. The bytes pointed to are
// replaced when the same code is stored again.
const std::vector<std::uint8_t>* DriverDevice::lastRequest(std::uint32_t code) const {
    auto found = requests_.find(code);
    return found == requests_.end() ? nullptr : &found->second;
}

ScsiReply DriverDevice::runOnUnit(UnitSlot& slot, Bytes cdb, Direction direction,
                                  std::uint8_t* data, std::uint32_t length) {
    // Logged before cdb is moved into the request, and whether or not the command then succeeds.
    unitCommands_.push_back(cdb);
    ScsiRequest request;
    request.cdb = std::move(cdb);
    request.direction = direction;
    request.data = data;
    request.length = data == nullptr ? 0 : length;
    ScsiReply reply = slot.unit->execute(request);
    // Moves the simulated clock on by the time the command took.
    Machine::instance().advance(reply.seconds);
    // Held sense belongs to the latest command only: a good status or a port error drops what an
    // earlier command left.
    if (reply.portError == 0 && reply.status == kStatusCheckCondition)
        heldSense_ = reply.sense;
    else
        heldSense_.reset();
    return reply;
}

// Goes to the unit directly, not through runOnUnit, so this command is not logged, does not
// advance the clock and leaves heldSense_ alone. A failure gives an empty vector.
std::vector<std::uint8_t> DriverDevice::senseFromUnit(UnitSlot& slot) {
    std::vector<std::uint8_t> sense(kUnitSenseLength, 0);
    ScsiRequest request;
    request.cdb = {kRequestSenseOpcode, 0, 0, 0, static_cast<std::uint8_t>(kUnitSenseLength), 0};
    request.direction = Direction::In;
    request.data = sense.data();
    request.length = kUnitSenseLength;
    ScsiReply reply = slot.unit->execute(request);
    if (reply.status != kStatusGood || reply.portError != 0) return {};
    sense.resize(std::min(reply.transferred, kUnitSenseLength));
    return sense;
}

bool DriverDevice::requestSense(IoctlCall& call, UnitSlot& slot) {
    // Counts refused and failed requests too.
    ++requestSenseCount_;
    if (refusesRequestSense_) return fail(call, ERROR_NOT_SUPPORTED);
    if (call.out == nullptr || call.outSize < sizeof(win::ZEK_REQUEST_SENSE_DATA))
        return fail(call, ERROR_INSUFFICIENT_BUFFER);
    std::vector<std::uint8_t> sense = heldSense_ ? *heldSense_ : senseFromUnit(slot);
    // Cleared only after the checks above, so a refused call or a short buffer does not lose the
    // sense. The next request asks the unit itself.
    heldSense_.reset();
    win::ZEK_REQUEST_SENSE_DATA record{};
    std::size_t count = std::min(sense.size(), win::ZEK_SENSE_DATA_SIZE);
    // A set reported length changes this field alone, not what is copied: with 18 sense bytes and
    // a reported length of 40, the field says 40 while 18 bytes are filled and the rest stay zero.
    record.ValidLength =
        reportedSenseLength_ ? *reportedSenseLength_ : static_cast<win::ULONG>(count);
    std::copy_n(sense.begin(), count, record.SenseData);
    std::memcpy(call.out, &record, sizeof record);
    call.returned = sizeof record;
    return true;
}

std::shared_ptr<DriverDevice> addDriverDevice(const std::string& dosName, DriverKind kind,
                                              ScsiAddress address, std::string version) {
    auto device = std::make_shared<DriverDevice>(kind, address, std::move(version));
    std::string path = dosDevicePath(dosName);
    // The factory holds a reference to the device, so it outlives the returned pointer for as long
    // as the path stays registered.
    Machine::instance().addDevice(path, [device, path](std::uint32_t&) {
        return std::make_unique<DriverHandle>(device, path);
    });
    Machine::instance().dosDeviceNames().push_back(dosName);
    return device;
}

}  // namespace sim
