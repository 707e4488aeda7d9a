// Which tape drive sits in which tape library: the changer's and the drive's identity and
// address, one record per drive found in a changer's data transfer elements.
#pragma once

#include <cstdint>
#include <string>

struct DriveMapping {
    std::string ChangerSerialNumber;
    std::uint64_t ChangerTargetId = 0;
    std::uint64_t ChangerLun = 0;
    std::uint16_t ChangerHostAdapterId = 0;
    std::uint16_t ChangerBusNumber = 0;
    std::string ChangerDriverName;
    std::string DriveSerialNumber;
    std::uint64_t DriveTargetId = 0;
    std::uint64_t DriveLun = 0;
    std::uint16_t DriveHostAdapterId = 0;
    std::uint16_t DriveBusNumber = 0;
    std::string DriveModelName;
    std::string DriveDriverName;
};
