// Control codes and records of the maker's tape and changer driver, defined from their
// documented byte layouts (the machine's byte order).
#pragma once

#include <cstddef>

#include "platform/win.h"

namespace win {

// Version text queries: 12 bytes of text, not NUL-terminated when all 12 are used.
constexpr DWORD IOCTL_QUERY_DRIVER_VERSION = 0x001F6068u;
constexpr DWORD IOCTL_QUERY_DRIVER_VERSION_CHANGER = 0x00306068u;
constexpr std::size_t ZEK_DRIVER_VERSION_SIZE = 12;

// REQUEST SENSE through the driver: no input, the sense record as output.
constexpr DWORD IOCTL_REQUEST_SENSE = 0x001F6064u;
constexpr DWORD IOCTL_REQUEST_SENSE_CHANGER = 0x00306064u;

constexpr std::size_t ZEK_SENSE_DATA_SIZE = 96;
struct ZEK_REQUEST_SENSE_DATA {
    ULONG ValidLength;  // number of valid bytes in SenseData
    UCHAR SenseData[ZEK_SENSE_DATA_SIZE];
};
static_assert(sizeof(ZEK_REQUEST_SENSE_DATA) == 100);
static_assert(offsetof(ZEK_REQUEST_SENSE_DATA, SenseData) == 4);

}  // namespace win
