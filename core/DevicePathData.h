// One data path to a device as the driver's path query reports it.
#pragma once

#include <cstdint>
#include <string>

class DevicePathData {
  public:
    DevicePathData() { clear(); }

    // Every text empty, every other field zero.
    void clear();

    std::string firstText;
    bool hostAdapterIdSet;
    std::uint8_t hostAdapterId;
    bool addressSet;
    std::uint64_t targetId;
    std::uint64_t lun;
    std::uint8_t busNumber;
    bool firstFlagSet;
    bool firstFlag;
    std::string secondText;
    bool secondFlagSet;
    bool secondFlag;
};
