// A simulated SCSI port "\\.\scsiN:": buses, target ids and luns with a unit each, the adapter's
// transfer limits, and the pass-through routing to the units.
#pragma once

#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "sim/ScsiUnit.h"

namespace sim {

struct IoctlCall;

struct UnitSlot {
    std::uint8_t pathId = 0;
    std::uint8_t targetId = 0;
    std::uint8_t lun = 0;
    std::shared_ptr<ScsiUnit> unit;
    bool claimed = false;  // a class driver owns the unit
    bool present = true;   // false while the unit has dropped off the port
};

struct AdapterLimits {
    std::uint32_t maximumTransferLength = 0x100000;
    std::uint32_t maximumPhysicalPages = 257;
    std::uint32_t alignmentMask = 0;
    bool answersPropertyQuery = true;
    bool answersCapabilities = true;
};

// A value of the adapter's driver key: its registry type and bytes as stored.
struct RegistryValue {
    std::uint32_t type = 1;  // REG_SZ
    std::vector<std::uint8_t> bytes;
};
// A REG_SZ value with its terminating NUL.
RegistryValue registryText(const std::string& text);

// What device setup and the registry tell about the port's adapter; an empty optional is a
// property the adapter does not have.
struct HostAdapterData {
    bool listed = true;        // device setup lists the port's storage-port interface
    bool hasInterface = true;  // the listed element has an interface of the class
    std::optional<std::string> manufacturer = std::string("ZEK Simulated Adapters");  // SPDRP_MFG
    std::optional<std::string> service = std::string("zeksas");                      // SPDRP_SERVICE
    std::optional<std::string> location = std::string("PCI bus 3, device 0, function 0");
    bool hasDriverKey = true;
    std::map<std::string, RegistryValue> driverValues = {
        {"ProviderName", registryText("ZEK")},
        {"DriverVersion", registryText("2.19.0.7")},
        {"DriverDate", registryText("9-18-2019")},
        {"DriverDesc", registryText("ZEK Simulated SAS Adapter")},
    };
    // Property reads that answer ERROR_INSUFFICIENT_BUFFER whatever the size (negative: all).
    int shortPropertyAnswers = 0;
};

class ScsiPort {
public:
    explicit ScsiPort(int number = 0) : number_(number) {}

    int number() const { return number_; }
    std::string name() const;

    UnitSlot& addUnit(std::uint8_t pathId, std::uint8_t targetId, std::uint8_t lun, std::shared_ptr<ScsiUnit> unit,
                      bool claimed = false);
    UnitSlot* find(std::uint8_t pathId, std::uint8_t targetId, std::uint8_t lun);
    // A deque, so that slots stay where they are when units are added.
    std::deque<UnitSlot>& units() { return units_; }
    const std::deque<UnitSlot>& units() const { return units_; }

    // Buses the port reports; at least one more than the highest path id in use.
    int busCount() const;
    void setBusCount(int count) { busCount_ = count; }

    AdapterLimits& adapter() { return adapter_; }
    HostAdapterData& hostAdapter() { return hostAdapter_; }
    // The device path of the port's storage-port interface, as device setup lists it.
    std::string interfacePath() const;

    // The IOCTL_SCSI_GET_INQUIRY_DATA answer: every bus with the chain of its present units
    // (36 bytes of standard INQUIRY data each), or the bytes set by setInquiryDataAnswer.
    std::vector<std::uint8_t> inquiryDataAnswer() const;
    // Makes the port answer these bytes instead (a test's hand-built or lying chain).
    void setInquiryDataAnswer(std::vector<std::uint8_t> bytes) { inquiryDataOverride_ = std::move(bytes); }

    // The control calls of a port handle. A class device passes the unit it owns as `owned`,
    // so that the request's address is not used to route.
    bool deviceIoControl(IoctlCall& call, UnitSlot* owned = nullptr);

private:
    bool passThrough(IoctlCall& call, UnitSlot* owned);
    bool queryProperty(IoctlCall& call);
    bool capabilities(IoctlCall& call);
    bool inquiryData(IoctlCall& call);
    bool rescanBuses(IoctlCall& call);

    int number_;
    int busCount_ = 0;
    std::deque<UnitSlot> units_;
    AdapterLimits adapter_;
    HostAdapterData hostAdapter_;
    std::optional<std::vector<std::uint8_t>> inquiryDataOverride_;
};

}  // namespace sim
