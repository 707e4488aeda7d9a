#include "update/VpdRecords.h"

#include <cstdint>

#include "core/Bytes.h"
#include "core/Logger.h"

namespace {

constexpr std::uint32_t kNameTag = 0x4E414D45;    // "NAME"
constexpr std::uint64_t kFixedRecordFields = 36;  // up to the value, after the name

enum class WalkEnd { Found, ChainEnd, NotFound };

struct VpdValue {
    const unsigned char* bytes = nullptr;
    std::uint64_t length = 0;
};

// Whether the record at `position` is the named record `name`; every field it reads lies inside
// the data.
bool isRecordNamed(const unsigned char* data, std::uint64_t end, std::uint64_t position,
                   const std::string& name) {
    if (zek::getBe32(data + position + 8) != kNameTag) return false;
    std::uint64_t nameLength = zek::getBe32(data + position + 12);
    if (position + nameLength + 12 >= end || position + nameLength + kFixedRecordFields > end)
        return false;
    return name.compare(0, std::string::npos, reinterpret_cast<const char*>(data + position + 16),
                        nameLength) == 0;
}

// Walks the records in 64-bit positions, each step moving forward, and never reads past `length`.
WalkEnd findNamedValue(const unsigned char* data, std::uint32_t length, const std::string& name,
                       std::uint64_t maximumValueLength, VpdValue& value) {
    const std::uint64_t end = length;
    if (data == nullptr || end <= kFixedRecordFields) return WalkEnd::NotFound;
    std::uint64_t position = 0;
    do {
        std::uint64_t recordLength = zek::getBe32(data + position);
        if (recordLength == 0) return WalkEnd::ChainEnd;
        if (isRecordNamed(data, end, position, name)) {
            std::uint64_t nameLength = zek::getBe32(data + position + 12);
            std::uint64_t valueLength = zek::getBe32(data + position + 32 + nameLength);
            logger->logDebug(
                "VEVE", 21, "getVPDEntryAsString check name %s Matches %lX length:%ld",
                name.c_str(),
                static_cast<unsigned long>(zek::getBe32(data + position + 16 + nameLength)),
                static_cast<long>(valueLength));
            if (position + nameLength + kFixedRecordFields + valueLength < end &&
                valueLength <= maximumValueLength) {
                value.bytes = data + position + kFixedRecordFields + nameLength;
                value.length = valueLength;
                return WalkEnd::Found;
            }
        }
        position += recordLength + 4;
    } while (position + kFixedRecordFields < end);
    return WalkEnd::NotFound;
}

void logLookupFailed(const std::string& name) {
    logger->logDebug("VEVE", 21, "getVPDEntryAsString check name %s FAILED", name.c_str());
}

}  // namespace

bool getVPDEntryAsULong(unsigned char* data, win::ULONG length, std::string name,
                        win::ULONG& value) {
    VpdValue found;
    WalkEnd end = findNamedValue(data, length, name, 8, found);
    if (end == WalkEnd::NotFound) logLookupFailed(name);
    if (end != WalkEnd::Found) return false;
    std::uint64_t number = 0;
    for (std::uint64_t i = 0; i < found.length; ++i) number = (number << 8) | found.bytes[i];
    value = static_cast<std::uint32_t>(number);
    // Printed as the 32-bit signed number the log has always shown, on every platform.
    logger->logDebug("VEVE", 21, "getVPDEntryAsString check name %s return %ld", name.c_str(),
                     static_cast<long>(static_cast<std::int32_t>(value)));
    return true;
}

bool getVPDEntryAsString(unsigned char* data, win::ULONG length, std::string name,
                         std::string& value) {
    VpdValue found;
    WalkEnd end = findNamedValue(data, length, name, UINT64_MAX, found);
    if (end == WalkEnd::NotFound) logLookupFailed(name);
    if (end != WalkEnd::Found) return false;
    value.assign(reinterpret_cast<const char*>(found.bytes), found.length);
    logger->logDebug("VEVE", 21, "getVPDEntryAsString check name %s return %s", name.c_str(),
                     value.c_str());
    return true;
}
