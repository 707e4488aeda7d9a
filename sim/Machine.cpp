/*
 * Plays the operating system's device layer: one process-wide machine maps upper-cased paths to
 * openers, and handle values to the objects those openers make. Opening a path first consults the
 * planned open faults, then runs the opener and stores its object under a new handle value.
 * Control codes and tape calls find the object by that value, are recorded, and reach it unless a
 * planned fault answers first. What an object does not override is refused by the SimHandle
 * defaults. All of this shares the singleton's state, which reset() empties, so handles opened
 * earlier become unknown.
 */
#include "sim/Machine.h"

#include <algorithm>
#include <cctype>
#include <limits>

#include "platform/win.h"

namespace sim {

std::string upperCase(std::string text) {
    // The lambda takes an unsigned char because std::toupper is undefined for negative values,
    // which a plain char above 0x7F may be.
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return char(std::toupper(c)); });
    return text;
}

// The default for handles that answer no control codes; the read, write and tape defaults below
// refuse in the same way, with `done` set to 0.
bool SimHandle::deviceIoControl(IoctlCall& call) {
    call.error = ERROR_INVALID_FUNCTION;
    return false;
}

bool SimHandle::read(void*, std::uint32_t, std::uint32_t& done, std::uint32_t& error) {
    done = 0;
    error = ERROR_INVALID_FUNCTION;
    return false;
}

bool SimHandle::write(const void*, std::uint32_t, std::uint32_t& done, std::uint32_t& error) {
    done = 0;
    error = ERROR_INVALID_FUNCTION;
    return false;
}

std::uint32_t SimHandle::tapeCall(TapeCall&) {
    return ERROR_INVALID_FUNCTION;
}

const char* tapeFunctionName(TapeFunction function) {
    // The order must follow the enumerators of TapeFunction, whose value is the index. tapeCall
    // also uses these names to find planned faults, so a changed spelling would stop such faults
    // from matching.
    static const char* const names[] = {"GetTapeParameters", "SetTapeParameters", "SetTapePosition",
                                        "WriteTapemark",     "EraseTape",         "PrepareTape",
                                        "ReadFile",          "WriteFile"};
    return names[static_cast<int>(function)];
}

// Never destroyed: it comes up after the library's process-wide objects, and the library's unload
// work (closing the devices left in the device list, the time stamps of its log lines) runs on it
// after the static objects created later are gone.
Machine& Machine::instance() {
    static Machine* machine = new Machine;
    return *machine;
}

// nextHandle_ is deliberately absent from this list as far as behaviour goes: numbering continues,
// so a handle value from before the reset is not given out again and cannot reach a new object.
void Machine::reset() {
    clockMilliseconds_ = kStartSeconds * 1000;
    devices_.clear();
    ports_.clear();
    handles_.clear();
    failedCloses_ = 0;
    ioctlFaults_.clear();
    openFaults_.clear();
    fileReadLimits_.clear();
    recordDataOut_ = true;
    clearRecords();
    dosDeviceNames_.clear();
    callFaults_.clear();
    dosQuerySizes_.clear();
    liveLocalAllocations_ = 0;
}

void Machine::failPlatformCall(const std::string& function, std::uint32_t error, int times) {
    // Reuses the open fault record with the function name in its path field. The name is kept as
    // given, so matching is case-sensitive.
    callFaults_.push_back(OpenFault{function, error, times});
}

// Returns the error of the first matching fault, or 0 for none. A positive `times` counts down, so
// 2 fails two calls and lets the third through; zero or less stays in force until reset(). Faults
// queued for the same function take effect one after another.
std::uint32_t Machine::takePlatformCallFault(const std::string& function) {
    for (auto fault = callFaults_.begin(); fault != callFaults_.end(); ++fault) {
        if (fault->path != function) continue;
        std::uint32_t error = fault->error;
        // Erasing invalidates the iterator, which is why the error was copied first and the loop
        // is left at once.
        if (fault->times > 0 && --fault->times == 0) callFaults_.erase(fault);
        return error;
    }
    return 0;
}

// Drops only the records of past calls; devices, open handles and planned faults stay.
void Machine::clearRecords() {
    passThroughs_.clear();
    ioctls_.clear();
    tapeCalls_.clear();
}

// Computes a moment without moving the clock, and stops at the largest representable one instead
// of overflowing.
std::int64_t Machine::momentAfter(double seconds) const {
    constexpr std::int64_t kLastMoment = std::numeric_limits<std::int64_t>::max();
    // A step below 2^62 milliseconds converts to an integer without overflow; the clock only runs
    // forward from a positive start, so the room left is never negative.
    constexpr double kLongestStep = 0x1p62;
    // Written as a negation so that NaN, like zero and negative steps, yields the present moment.
    if (!(seconds > 0)) return clockMilliseconds_;
    // The half rounds to the nearest millisecond: 0.0016 seconds give 2.1, cut to 2. Infinity is
    // caught by the next test, before the conversion to an integer.
    const double milliseconds = seconds * 1000.0 + 0.5;
    if (milliseconds >= kLongestStep) return kLastMoment;
    const auto step = static_cast<std::int64_t>(milliseconds);
    // Compares with the room left rather than with the sum, since the addition itself could
    // overflow.
    return step > kLastMoment - clockMilliseconds_ ? kLastMoment : clockMilliseconds_ + step;
}

void Machine::addDevice(const std::string& path, DeviceOpener opener) {
    // Adding a path again, in whatever letter case, replaces its opener; handles already open keep
    // their objects.
    devices_[upperCase(path)] = std::move(opener);
}
void Machine::removeDevice(const std::string& path) {
    devices_.erase(upperCase(path));
}
bool Machine::hasDevice(const std::string& path) const {
    return devices_.count(upperCase(path)) != 0;
}

namespace {

// Holds the port's number and looks the port up on each call, so it keeps no pointer that could
// outlive the port.
class PortHandle : public SimHandle {
  public:
    explicit PortHandle(int number) : number_(number) {}
    bool deviceIoControl(IoctlCall& call) override {
        ScsiPort* port = Machine::instance().port(number_);
        if (port == nullptr) {
            call.error = ERROR_DEVICE_NOT_CONNECTED;
            return false;
        }
        return port->deviceIoControl(call);
    }

  private:
    int number_;
};

}  // namespace

ScsiPort& Machine::addPort(int number) {
    // For a number already present emplace changes nothing, so a repeated call returns the
    // existing port with its state.
    ScsiPort& port = ports_.emplace(number, ScsiPort(number)).first->second;
    // The port can be opened by its name and by its interface path; each open makes a separate
    // handle object for the same port.
    addDevice(port.name(),
              [number](std::uint32_t&) { return std::make_unique<PortHandle>(number); });
    addDevice(port.interfacePath(),
              [number](std::uint32_t&) { return std::make_unique<PortHandle>(number); });
    return port;
}

ScsiPort* Machine::port(int number) {
    auto found = ports_.find(number);
    return found == ports_.end() ? nullptr : &found->second;
}

void* Machine::openHandle(std::unique_ptr<SimHandle> object, const std::string& path) {
    // Values grow in steps of four, as Windows handles are multiples of four, and none is reused
    // after a close. The path is stored in the caller's spelling.
    std::uintptr_t value = nextHandle_;
    nextHandle_ += 4;
    handles_[value] = OpenHandle{std::move(object), path};
    return reinterpret_cast<void*>(value);
}

// The machine keeps ownership: the pointer is good only until closeHandle or reset() destroys the
// object.
SimHandle* Machine::lookup(void* handle) {
    auto found = handles_.find(reinterpret_cast<std::uintptr_t>(handle));
    return found == handles_.end() ? nullptr : found->second.object.get();
}

const std::string* Machine::pathOf(void* handle) const {
    auto found = handles_.find(reinterpret_cast<std::uintptr_t>(handle));
    return found == handles_.end() ? nullptr : &found->second.path;
}

bool Machine::closeHandle(void* handle) {
    // Erasing the entry also destroys its object. An unknown or already closed value is counted,
    // so double closes can be noticed.
    if (handles_.erase(reinterpret_cast<std::uintptr_t>(handle)) == 1) return true;
    ++failedCloses_;
    return false;
}

void Machine::failOpen(const std::string& path, std::uint32_t error, int times) {
    // Upper-cased here because open compares it with its upper-cased key.
    openFaults_.push_back(OpenFault{upperCase(path), error, times});
}

// Matches by the end of the file name, with case: a limit for ".log" covers "a.log" but not
// "a.LOG". The first match wins.
std::optional<std::uint32_t> Machine::fileReadLimit(const std::string& fileName) const {
    for (const auto& [suffix, bytes] : fileReadLimits_)
        if (fileName.size() >= suffix.size() &&
            fileName.compare(fileName.size() - suffix.size(), suffix.size(), suffix) == 0)
            return bytes;
    return std::nullopt;
}

void* Machine::open(const std::string& path, std::uint32_t& error) {
    std::string key = upperCase(path);
    // Planned faults come before the device lookup, so even a path with no device can fail with a
    // chosen error.
    for (auto fault = openFaults_.begin(); fault != openFaults_.end(); ++fault) {
        if (fault->path != key) continue;
        error = fault->error;
        if (fault->times > 0 && --fault->times == 0) openFaults_.erase(fault);
        return nullptr;
    }
    auto device = devices_.find(key);
    if (device == devices_.end()) {
        error = ERROR_FILE_NOT_FOUND;
        return nullptr;
    }
    // Preset so that an opener returning no object without a reason can be recognised below and
    // reported as a missing file.
    error = ERROR_SUCCESS;
    std::unique_ptr<SimHandle> object = device->second(error);
    if (!object) {
        if (error == ERROR_SUCCESS) error = ERROR_FILE_NOT_FOUND;
        return nullptr;
    }
    return openHandle(std::move(object), path);
}

bool Machine::takeIoctlFault(const std::string& path, std::uint32_t code, std::uint32_t& error) {
    for (auto fault = ioctlFaults_.begin(); fault != ioctlFaults_.end(); ++fault) {
        // An empty fault path applies to every device; otherwise both paths are compared without
        // regard to case.
        if (fault->code != code ||
            (!fault->path.empty() && upperCase(fault->path) != upperCase(path)))
            continue;
        error = fault->error;
        if (fault->times > 0 && --fault->times == 0) ioctlFaults_.erase(fault);
        return true;
    }
    return false;
}

bool Machine::deviceIoControl(void* handle, IoctlCall& call) {
    auto found = handles_.find(reinterpret_cast<std::uintptr_t>(handle));
    if (found == handles_.end()) {
        call.error = ERROR_INVALID_HANDLE;
        return false;
    }
    // Recorded before the fault test, so calls that a planned fault refuses are listed too; calls
    // on unknown handles are not.
    ioctls_.push_back(IoctlRecord{found->second.path, call.code});
    if (takeIoctlFault(found->second.path, call.code, call.error)) return false;
    return found->second.object->deviceIoControl(call);
}

std::uint32_t Machine::tapeCall(void* handle, TapeCall& call) {
    auto found = handles_.find(reinterpret_cast<std::uintptr_t>(handle));
    if (found == handles_.end()) return ERROR_INVALID_HANDLE;
    std::uint32_t error = takePlatformCallFault(tapeFunctionName(call.function));
    if (error == 0) error = found->second.object->tapeCall(call);
    // Recorded after the call, unlike control codes, so the entry holds the result and the call as
    // the object left it. A planned fault is recorded too, though the object never saw it.
    tapeCalls_.push_back(TapeCallRecord{found->second.path, call, error});
    return error;
}

const char* Machine::systemMessage(std::uint32_t code) {
    static const std::map<std::uint32_t, const char*> messages = {
        {1, "Incorrect function.\r\n"},
        {2, "The system cannot find the file specified.\r\n"},
        {3, "The system cannot find the path specified.\r\n"},
        {5, "Access is denied.\r\n"},
        {6, "The handle is invalid.\r\n"},
        {8, "Not enough memory resources are available to process this command.\r\n"},
        {19, "The media is write protected.\r\n"},
        {21, "The device is not ready.\r\n"},
        {31, "A device attached to the system is not functioning.\r\n"},
        {50, "The request is not supported.\r\n"},
        {80, "The file exists.\r\n"},
        {87, "The parameter is incorrect.\r\n"},
        {112, "There is not enough space on the disk.\r\n"},
        {121, "The semaphore timeout period has expired.\r\n"},
        {122, "The data area passed to a system call is too small.\r\n"},
        {170, "The requested resource is in use.\r\n"},
        {183, "Cannot create a file when that file already exists.\r\n"},
        {234, "More data is available.\r\n"},
        {259, "No more data is available.\r\n"},
        {1100, "The physical end of the tape has been reached.\r\n"},
        {1101, "A tape access reached a filemark.\r\n"},
        {1102, "The beginning of the tape or a partition was encountered.\r\n"},
        {1104, "No more data is on the tape.\r\n"},
        {1106, "Incorrect size of tape block.\r\n"},
        {1112, "No media in drive.\r\n"},
        {1117, "The request could not be performed because of an I/O device error.\r\n"},
        {1167, "The device is not connected.\r\n"},
    };
    auto found = messages.find(code);
    // Null means that this table has no text for the code, and the caller has to handle that.
    return found == messages.end() ? nullptr : found->second;
}

}  // namespace sim
