// The Windows tape interface on an open tape device handle: positioning, tapemarks, erase,
// load and the drive and media parameters. Every function answers NO_ERROR (0) or a Windows
// error code. Native platform: <windows.h>'s own; simulated platform: records defined from
// their documented byte layouts.
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/win.h"

namespace win {

constexpr DWORD NO_ERROR_ = 0;

}  // namespace win

#ifdef ZEK_PLATFORM_NATIVE

namespace win {

using ::TAPE_GET_DRIVE_PARAMETERS;
using ::TAPE_GET_MEDIA_PARAMETERS;
using ::TAPE_SET_DRIVE_PARAMETERS;
using ::TAPE_SET_MEDIA_PARAMETERS;

using ::EraseTape;
using ::GetTapeParameters;
using ::PrepareTape;
using ::SetTapeParameters;
using ::SetTapePosition;
using ::WriteTapemark;

}  // namespace win

#else  // simulated platform

#include "platform/simulated.h"

// WriteTapemark types.
constexpr win::DWORD TAPE_SETMARKS = 0;
constexpr win::DWORD TAPE_FILEMARKS = 1;

// SetTapePosition methods.
constexpr win::DWORD TAPE_REWIND = 0;
constexpr win::DWORD TAPE_ABSOLUTE_BLOCK = 1;
constexpr win::DWORD TAPE_LOGICAL_BLOCK = 2;
constexpr win::DWORD TAPE_SPACE_END_OF_DATA = 4;
constexpr win::DWORD TAPE_SPACE_RELATIVE_BLOCKS = 5;
constexpr win::DWORD TAPE_SPACE_FILEMARKS = 6;

// EraseTape types.
constexpr win::DWORD TAPE_ERASE_SHORT = 0;
constexpr win::DWORD TAPE_ERASE_LONG = 1;

// PrepareTape operations.
constexpr win::DWORD TAPE_LOAD = 0;
constexpr win::DWORD TAPE_UNLOAD = 1;

// GetTapeParameters / SetTapeParameters operations.
constexpr win::DWORD GET_TAPE_MEDIA_INFORMATION = 0;
constexpr win::DWORD GET_TAPE_DRIVE_INFORMATION = 1;
constexpr win::DWORD SET_TAPE_MEDIA_INFORMATION = 0;
constexpr win::DWORD SET_TAPE_DRIVE_INFORMATION = 1;

// Errors the tape functions report for tape conditions.
constexpr win::DWORD ERROR_END_OF_MEDIA = 1100;
constexpr win::DWORD ERROR_FILEMARK_DETECTED = 1101;
constexpr win::DWORD ERROR_BEGINNING_OF_MEDIA = 1102;
constexpr win::DWORD ERROR_NO_DATA_DETECTED = 1104;
constexpr win::DWORD ERROR_INVALID_BLOCK_LENGTH = 1106;
constexpr win::DWORD ERROR_NO_MEDIA_IN_DRIVE = 1112;
constexpr win::DWORD ERROR_WRITE_PROTECT = 19;

namespace win {

struct TAPE_GET_MEDIA_PARAMETERS {
    std::int64_t Capacity;   // bytes
    std::int64_t Remaining;  // bytes
    DWORD BlockSize;
    DWORD PartitionCount;
    BOOLEAN WriteProtected;
    UCHAR Reserved[7];
};
static_assert(sizeof(TAPE_GET_MEDIA_PARAMETERS) == 32);
static_assert(offsetof(TAPE_GET_MEDIA_PARAMETERS, Remaining) == 8);
static_assert(offsetof(TAPE_GET_MEDIA_PARAMETERS, BlockSize) == 16);
static_assert(offsetof(TAPE_GET_MEDIA_PARAMETERS, PartitionCount) == 20);
static_assert(offsetof(TAPE_GET_MEDIA_PARAMETERS, WriteProtected) == 24);

struct TAPE_GET_DRIVE_PARAMETERS {
    BOOLEAN ECC;
    BOOLEAN Compression;
    BOOLEAN DataPadding;
    BOOLEAN ReportSetmarks;
    DWORD DefaultBlockSize;
    DWORD MaximumBlockSize;
    DWORD MinimumBlockSize;
    DWORD MaximumPartitionCount;
    DWORD FeaturesLow;
    DWORD FeaturesHigh;
    DWORD EOTWarningZoneSize;
};
static_assert(sizeof(TAPE_GET_DRIVE_PARAMETERS) == 32);
static_assert(offsetof(TAPE_GET_DRIVE_PARAMETERS, Compression) == 1);
static_assert(offsetof(TAPE_GET_DRIVE_PARAMETERS, DefaultBlockSize) == 4);
static_assert(offsetof(TAPE_GET_DRIVE_PARAMETERS, MaximumPartitionCount) == 16);
static_assert(offsetof(TAPE_GET_DRIVE_PARAMETERS, EOTWarningZoneSize) == 28);

struct TAPE_SET_DRIVE_PARAMETERS {
    BOOLEAN ECC;
    BOOLEAN Compression;
    BOOLEAN DataPadding;
    BOOLEAN ReportSetmarks;
    DWORD EOTWarningZoneSize;
};
static_assert(sizeof(TAPE_SET_DRIVE_PARAMETERS) == 8);
static_assert(offsetof(TAPE_SET_DRIVE_PARAMETERS, EOTWarningZoneSize) == 4);

struct TAPE_SET_MEDIA_PARAMETERS {
    DWORD BlockSize;
};
static_assert(sizeof(TAPE_SET_MEDIA_PARAMETERS) == 4);

// `size` holds the record's size on the way in.
DWORD GetTapeParameters(HANDLE device, DWORD operation, DWORD* size, void* information);
DWORD SetTapeParameters(HANDLE device, DWORD operation, void* information);
DWORD SetTapePosition(HANDLE device, DWORD method, DWORD partition, DWORD offsetLow,
                      DWORD offsetHigh, BOOL immediate);
DWORD WriteTapemark(HANDLE device, DWORD type, DWORD count, BOOL immediate);
DWORD EraseTape(HANDLE device, DWORD type, BOOL immediate);
DWORD PrepareTape(HANDLE device, DWORD operation, BOOL immediate);

}  // namespace win

#endif
