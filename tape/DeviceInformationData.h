// What the library knows about a tape device; each field holds its "unknown" value until the
// driver query or the device information query fills it.
#pragma once

#include <cstdint>
#include <string>

class DeviceInformationData {
public:
    DeviceInformationData();

    // Every field back to its "unknown" value.
    void clear();

    std::string getName() const { return name; }
    std::string getVid() const { return vid; }
    std::string getPid() const { return pid; }
    std::uint8_t getType() const { return type; }
    std::uint8_t getSubType() const { return subType; }
    std::uint8_t getTapeSubType() const { return tapeSubType; }
    std::uint32_t getMaxTransfer() const { return maxTransfer; }
    std::uint32_t getBlockSize() const { return blockSize; }
    std::uint32_t getOptions() const { return options; }
    std::uint32_t getMaxReadRetries() const { return maxReadRetries; }
    std::uint32_t getMaxWriteRetries() const { return maxWriteRetries; }
    std::uint8_t getDefaultDensity() const { return defaultDensity; }

    static constexpr std::uint8_t kUnknownType = 0xFF;
    static constexpr std::uint32_t kUnknownValue = 0xFFFFFFFFu;

    // Written directly by the classes that fill the record.
    std::string name;           // the device object's driver name
    std::string vid;            // INQUIRY vendor identification
    std::string pid;            // INQUIRY product identification
    std::uint8_t type;          // peripheral device type (1: tape drive)
    std::uint8_t subType;       // device subtype reported by the driver
    std::uint8_t tapeSubType;   // tape drive subtype reported by the driver
    std::uint32_t maxTransfer;  // largest transfer in bytes
    std::uint32_t blockSize;    // current block length
    std::uint32_t options;      // driver options
    std::uint32_t maxReadRetries;
    std::uint32_t maxWriteRetries;
    std::uint8_t defaultDensity;  // default density code
};
