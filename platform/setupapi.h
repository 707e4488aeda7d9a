// Windows device setup and registry as the host adapter lookup uses them: device information
// sets, device interfaces, device registry properties and the driver key. Native platform:
// <setupapi.h>'s own; simulated platform: defined from their documented 64-bit layouts.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>

#include "platform/win.h"

#ifdef ZEK_PLATFORM_NATIVE

#include <setupapi.h>

namespace win {

using ::GUID;
using ::HDEVINFO;
using ::HKEY;
using ::SP_DEVICE_INTERFACE_DATA;
using ::SP_DEVICE_INTERFACE_DETAIL_DATA_A;
using ::SP_DEVINFO_DATA;
using ::ULONG_PTR;

using ::RegCloseKey;
using ::RegQueryValueExA;
using ::SetupDiDestroyDeviceInfoList;
using ::SetupDiEnumDeviceInfo;
using ::SetupDiEnumDeviceInterfaces;
using ::SetupDiGetClassDevsA;
using ::SetupDiGetDeviceInterfaceDetailA;
using ::SetupDiGetDeviceRegistryPropertyA;
using ::SetupDiOpenDevRegKey;

}  // namespace win

#else  // simulated platform

#include "platform/simulated.h"

namespace win {
using HDEVINFO = void*;
using HKEY = void*;
using ULONG_PTR = std::uint64_t;

// The fields add up to 16 bytes without padding (4 + 2 + 2 + 8), and 4-byte alignment lets the
// records below place a GUID right after cbSize.
struct GUID {
    std::uint32_t Data1;
    std::uint16_t Data2;
    std::uint16_t Data3;
    std::uint8_t Data4[8];
};
static_assert(sizeof(GUID) == 16);
static_assert(offsetof(GUID, Data2) == 4);
static_assert(offsetof(GUID, Data3) == 6);
static_assert(offsetof(GUID, Data4) == 8);

// Compares by value, field by field and then the eight bytes of Data4. Being in namespace win, it
// is found by argument lookup from code outside it.
inline bool operator==(const GUID& a, const GUID& b) {
    return a.Data1 == b.Data1 && a.Data2 == b.Data2 && a.Data3 == b.Data3 &&
           std::equal(a.Data4, a.Data4 + 8, b.Data4);
}

// The caller sets cbSize to sizeof the record before passing it in. The first three fields end at
// 4 + 16 + 4 = 24, already a multiple of 8, so Reserved follows without a gap.
struct SP_DEVINFO_DATA {
    DWORD cbSize;
    GUID ClassGuid;
    DWORD DevInst;
    // Pointer-sized: its 8 bytes bring the record to 32. A 4-byte type here would give 28 and fail
    // the check below.
    ULONG_PTR Reserved;
};
static_assert(sizeof(SP_DEVINFO_DATA) == 32);
static_assert(offsetof(SP_DEVINFO_DATA, ClassGuid) == 4);
static_assert(offsetof(SP_DEVINFO_DATA, DevInst) == 20);
static_assert(offsetof(SP_DEVINFO_DATA, Reserved) == 24);

// Same shape as SP_DEVINFO_DATA, with Flags where DevInst stands. The equal sizes mean cbSize
// cannot tell the two apart; only the pointer type does.
struct SP_DEVICE_INTERFACE_DATA {
    DWORD cbSize;
    GUID InterfaceClassGuid;
    DWORD Flags;
    ULONG_PTR Reserved;
};
static_assert(sizeof(SP_DEVICE_INTERFACE_DATA) == 32);
static_assert(offsetof(SP_DEVICE_INTERFACE_DATA, Flags) == 20);

// Header of a variable-length answer: DevicePath is the first character of a NUL-terminated path
// that runs on past the struct. A 20-character path takes 4 + 20 + 1 = 25 bytes, so the caller
// allocates the buffer by the required size, not by sizeof.
struct SP_DEVICE_INTERFACE_DETAIL_DATA_A {
    DWORD cbSize;
    char DevicePath[1];
};
// 4 + 1 bytes, padded to 8 by the alignment of DWORD. cbSize takes this fixed 8, never the length
// of the allocated buffer, while the text still starts at 4.
static_assert(sizeof(SP_DEVICE_INTERFACE_DETAIL_DATA_A) == 8);
static_assert(offsetof(SP_DEVICE_INTERFACE_DETAIL_DATA_A, DevicePath) == 4);

HDEVINFO SetupDiGetClassDevsA(const GUID* classGuid, const char* enumerator, void* parentWindow,
                              DWORD flags);
// Enumeration counts memberIndex up from 0 until the call returns FALSE; ERROR_NO_MORE_ITEMS then
// marks the normal end, and another code a real failure.
BOOL SetupDiEnumDeviceInfo(HDEVINFO deviceInfoSet, DWORD memberIndex,
                           SP_DEVINFO_DATA* deviceInfoData);
BOOL SetupDiEnumDeviceInterfaces(HDEVINFO deviceInfoSet, SP_DEVINFO_DATA* deviceInfoData,
                                 const GUID* interfaceClassGuid, DWORD memberIndex,
                                 SP_DEVICE_INTERFACE_DATA* deviceInterfaceData);
// Usually called twice: first with a null detail and size 0 to learn requiredSize, which fails
// with ERROR_INSUFFICIENT_BUFFER, then with a buffer of that size.
BOOL SetupDiGetDeviceInterfaceDetailA(HDEVINFO deviceInfoSet,
                                      SP_DEVICE_INTERFACE_DATA* deviceInterfaceData,
                                      SP_DEVICE_INTERFACE_DETAIL_DATA_A* detail, DWORD detailSize,
                                      DWORD* requiredSize, SP_DEVINFO_DATA* deviceInfoData);
BOOL SetupDiGetDeviceRegistryPropertyA(HDEVINFO deviceInfoSet, SP_DEVINFO_DATA* deviceInfoData,
                                       DWORD property, DWORD* propertyRegDataType,
                                       BYTE* propertyBuffer, DWORD propertyBufferSize,
                                       DWORD* requiredSize);
// INVALID_HANDLE_VALUE on failure.
HKEY SetupDiOpenDevRegKey(HDEVINFO deviceInfoSet, SP_DEVINFO_DATA* deviceInfoData, DWORD scope,
                          DWORD hwProfile, DWORD keyType, DWORD samDesired);
// Ends the life of a set from SetupDiGetClassDevsA. Keys opened through SetupDiOpenDevRegKey are
// separate and need RegCloseKey.
BOOL SetupDiDestroyDeviceInfoList(HDEVINFO deviceInfoSet);

LONG RegQueryValueExA(HKEY key, const char* valueName, DWORD* reserved, DWORD* type, BYTE* data,
                      DWORD* dataSize);
LONG RegCloseKey(HKEY key);

}  // namespace win

// Bit flags for SetupDiGetClassDevsA, combined with |: both together give 0x12.
constexpr win::DWORD DIGCF_PRESENT = 0x00000002u;
constexpr win::DWORD DIGCF_DEVICEINTERFACE = 0x00000010u;
constexpr win::DWORD DICS_FLAG_GLOBAL = 0x00000001u;
constexpr win::DWORD DIREG_DRV = 0x00000002u;
constexpr win::DWORD KEY_READ = 0x00020019u;
// Registry strings may be stored without their final NUL, so a reader has to go by the returned
// size.
constexpr win::DWORD REG_SZ = 1;
constexpr win::DWORD REG_MULTI_SZ = 7;
constexpr win::DWORD REG_DWORD = 4;

constexpr win::DWORD SPDRP_SERVICE = 0x00000004u;
constexpr win::DWORD SPDRP_MFG = 0x0000000Bu;
constexpr win::DWORD SPDRP_LOCATION_INFORMATION = 0x0000000Du;

// Reported by SetupDiGetDeviceRegistryPropertyA when a device lacks the requested property.
constexpr win::DWORD ERROR_INVALID_DATA = 13;
// The setup functions' answer to a record whose cbSize is wrong.
constexpr win::DWORD ERROR_INVALID_USER_BUFFER = 1784;

#endif
