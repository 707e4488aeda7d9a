// The simulated machine behind the platform layer: a virtual clock, a handle table, the
// thread's last error, named devices (SCSI ports and whatever later models register), faults
// on demand and a record of every control call.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "sim/ScsiPort.h"

namespace sim {

// One DeviceIoControl as a simulated device sees it.
struct IoctlCall {
    std::uint32_t code = 0;
    const std::uint8_t* in = nullptr;
    std::uint32_t inSize = 0;
    std::uint8_t* out = nullptr;
    std::uint32_t outSize = 0;
    std::uint32_t returned = 0;
    std::uint32_t error = 0;  // set when the call fails
};

// One call of the Windows tape interface (or a ReadFile / WriteFile on a tape device handle) as
// a simulated device sees it: the method, type or operation, and the arguments that go with it.
enum class TapeFunction {
    GetTapeParameters,
    SetTapeParameters,
    SetTapePosition,
    WriteTapemark,
    EraseTape,
    PrepareTape,
    ReadFile,
    WriteFile,
};
const char* tapeFunctionName(TapeFunction function);

struct TapeCall {
    TapeFunction function = TapeFunction::SetTapePosition;
    std::uint32_t operation = 0;  // position method, tapemark or erase type, operation
    std::uint32_t partition = 0;
    std::uint32_t offsetLow = 0;  // position offset, tapemark count
    std::uint32_t offsetHigh = 0;
    bool immediate = false;
    void* information = nullptr;  // parameter record, or the data of a read or write
    std::uint32_t size = 0;       // its size; the bytes moved by a read or write
};

struct TapeCallRecord {
    std::string path;
    TapeCall call;
    std::uint32_t error = 0;  // what the call answered
};

// An open handle's object. Devices answer control calls; files read and write.
class SimHandle {
public:
    virtual ~SimHandle() = default;
    virtual bool deviceIoControl(IoctlCall& call);
    virtual bool read(void* buffer, std::uint32_t size, std::uint32_t& done, std::uint32_t& error);
    virtual bool write(const void* buffer, std::uint32_t size, std::uint32_t& done, std::uint32_t& error);
    virtual std::optional<std::uint64_t> size() const { return std::nullopt; }
    // A tape interface call: NO_ERROR (0) or the Windows error.
    virtual std::uint32_t tapeCall(TapeCall& call);
};

// Opens a named device: a new handle object, or null with the Windows error set.
using DeviceOpener = std::function<std::unique_ptr<SimHandle>(std::uint32_t& error)>;

struct PassThroughRecord {
    int port = -1;
    std::uint8_t pathId = 0, targetId = 0, lun = 0;
    std::vector<std::uint8_t> cdb;
    std::uint8_t dataIn = 0;
    std::uint32_t dataTransferLength = 0;
    std::uint32_t timeOutValue = 0;
    std::uint8_t senseInfoLength = 0;
    std::vector<std::uint8_t> dataOut;  // what the host sent, for direction out
};

struct IoctlRecord {
    std::string path;
    std::uint32_t code = 0;
};

struct IoctlFault {
    std::uint32_t code = 0;
    std::uint32_t error = 0;
    int times = 1;  // negative: every call
    std::string path;  // only on handles of this device; any when empty
};

class Machine {
public:
    static Machine& instance();
    // Back to an empty machine at the start time.
    void reset();

    // Virtual clock, in milliseconds since the epoch.
    static constexpr std::int64_t kStartSeconds = 1568801472;  // Wed Sep 18 10:11:12 2019 UTC
    std::int64_t nowMilliseconds() const { return clockMilliseconds_; }
    std::int64_t nowSeconds() const { return clockMilliseconds_ / 1000; }
    // The moment `seconds` from now, to the nearest millisecond. A time that is not positive is
    // no time; one past the clock's range ends at its last moment instead of wrapping.
    std::int64_t momentAfter(double seconds) const;
    void advance(double seconds) { clockMilliseconds_ = momentAfter(seconds); }

    // Named devices ("\\.\scsi0:", "\\.\tape0", ...), matched without regard to case.
    void addDevice(const std::string& path, DeviceOpener opener);
    void removeDevice(const std::string& path);
    bool hasDevice(const std::string& path) const;
    ScsiPort& addPort(int number);
    ScsiPort* port(int number);
    const std::map<int, ScsiPort>& ports() const { return ports_; }

    // Handles: values are never reused.
    void* openHandle(std::unique_ptr<SimHandle> object, const std::string& path);
    SimHandle* lookup(void* handle);
    const std::string* pathOf(void* handle) const;
    bool closeHandle(void* handle);
    std::size_t openHandleCount() const { return handles_.size(); }
    int failedCloseCount() const { return failedCloses_; }

    void* open(const std::string& path, std::uint32_t& error);
    bool deviceIoControl(void* handle, IoctlCall& call);
    // A tape interface call on a handle, recorded; failPlatformCall with the function's name
    // ("SetTapePosition", ...) makes it fail.
    std::uint32_t tapeCall(void* handle, TapeCall& call);

    void failIoctl(IoctlFault fault) { ioctlFaults_.push_back(std::move(fault)); }
    void failOpen(const std::string& path, std::uint32_t error, int times = 1);
    // Every read of a regular file whose name ends with `suffix` delivers at most `bytes` bytes.
    void shortenFileReads(const std::string& suffix, std::uint32_t bytes) { fileReadLimits_[suffix] = bytes; }
    std::optional<std::uint32_t> fileReadLimit(const std::string& fileName) const;

    const std::vector<PassThroughRecord>& passThroughs() const { return passThroughs_; }
    const std::vector<IoctlRecord>& ioctls() const { return ioctls_; }
    // Tape interface calls, ReadFile and WriteFile on tape devices included, with their answers.
    const std::vector<TapeCallRecord>& tapeCalls() const { return tapeCalls_; }
    void recordTapeCall(TapeCallRecord record) { tapeCalls_.push_back(std::move(record)); }
    void recordPassThrough(PassThroughRecord record) { passThroughs_.push_back(std::move(record)); }
    // Whether pass-through records keep the data the host sent (on after a reset).
    void setRecordDataOut(bool keep) { recordDataOut_ = keep; }
    bool recordsDataOut() const { return recordDataOut_; }
    void clearRecords();

    // DOS device names, in list order, as QueryDosDeviceA without a device name lists them.
    std::vector<std::string>& dosDeviceNames() { return dosDeviceNames_; }
    // The next `times` calls of a platform function without a device ("QueryDosDeviceA",
    // "SetupDiGetClassDevsA", "LocalAlloc", ...) fail with this error (negative: every one).
    void failPlatformCall(const std::string& function, std::uint32_t error, int times = 1);
    // The error a call of the function fails with, or 0; counts the call against the fault.
    std::uint32_t takePlatformCallFault(const std::string& function);
    // Memory handed out by LocalAlloc (and FormatMessageA) and not yet freed with LocalFree.
    int& liveLocalAllocations() { return liveLocalAllocations_; }
    // Sizes passed by every query of the list, in order.
    const std::vector<std::uint32_t>& dosDeviceQuerySizes() const { return dosQuerySizes_; }
    void recordDosDeviceQuery(std::uint32_t size) { dosQuerySizes_.push_back(size); }

    // System message text of a Windows error, as FormatMessageA gives it; null when unknown.
    static const char* systemMessage(std::uint32_t code);

private:
    Machine() = default;
    struct OpenFault {
        std::string path;
        std::uint32_t error;
        int times;
    };
    bool takeIoctlFault(const std::string& path, std::uint32_t code, std::uint32_t& error);

    std::int64_t clockMilliseconds_ = kStartSeconds * 1000;
    std::map<std::string, DeviceOpener> devices_;  // keyed by upper-cased path
    std::map<int, ScsiPort> ports_;
    struct OpenHandle {
        std::unique_ptr<SimHandle> object;
        std::string path;
    };
    std::map<std::uintptr_t, OpenHandle> handles_;
    std::uintptr_t nextHandle_ = 0x100;
    int failedCloses_ = 0;
    std::vector<IoctlFault> ioctlFaults_;
    std::vector<OpenFault> openFaults_;
    std::map<std::string, std::uint32_t> fileReadLimits_;
    std::vector<PassThroughRecord> passThroughs_;
    bool recordDataOut_ = true;
    std::vector<IoctlRecord> ioctls_;
    std::vector<TapeCallRecord> tapeCalls_;
    std::vector<std::string> dosDeviceNames_;
    std::vector<OpenFault> callFaults_;
    int liveLocalAllocations_ = 0;
    std::vector<std::uint32_t> dosQuerySizes_;
};

std::string upperCase(std::string text);

}  // namespace sim
