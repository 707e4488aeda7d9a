// Device setup and registry of the native Windows build: each function forwards to setupapi or
// advapi32. The project's records have the layouts of the Windows ones, checked below.
// clang-format off
#include "platform/setupapi.h"

#include <windows.h>
#include <setupapi.h>
// clang-format on

static_assert(sizeof(win::GUID) == sizeof(::GUID));
// The functions below hand setupapi the caller's own record through a pointer cast, without
// copying. A smaller project record would let the system write past its end, so a size mismatch
// has to stop the build.
static_assert(sizeof(win::SP_DEVINFO_DATA) == sizeof(::SP_DEVINFO_DATA));
static_assert(sizeof(win::SP_DEVICE_INTERFACE_DATA) == sizeof(::SP_DEVICE_INTERFACE_DATA));
static_assert(sizeof(win::SP_DEVICE_INTERFACE_DETAIL_DATA_A) ==
              sizeof(::SP_DEVICE_INTERFACE_DETAIL_DATA_A));

namespace win {

namespace {

// A cast keeps null as null, so an optional class GUID left out by the caller is still left out
// for setupapi.
const ::GUID* native(const GUID* guid) {
    return reinterpret_cast<const ::GUID*>(guid);
}
::PSP_DEVINFO_DATA native(SP_DEVINFO_DATA* data) {
    return reinterpret_cast<::PSP_DEVINFO_DATA>(data);
}
::PSP_DEVICE_INTERFACE_DATA native(SP_DEVICE_INTERFACE_DATA* data) {
    return reinterpret_cast<::PSP_DEVICE_INTERFACE_DATA>(data);
}

}  // namespace

HDEVINFO SetupDiGetClassDevsA(const GUID* classGuid, const char* enumerator, void* parentWindow,
                              DWORD flags) {
    // The window arrives as void*, which C++ does not convert to HWND implicitly, hence the cast.
    return ::SetupDiGetClassDevsA(native(classGuid), enumerator, static_cast<::HWND>(parentWindow),
                                  flags);
}

BOOL SetupDiEnumDeviceInfo(HDEVINFO set, DWORD memberIndex, SP_DEVINFO_DATA* element) {
    return ::SetupDiEnumDeviceInfo(set, memberIndex, native(element));
}

BOOL SetupDiEnumDeviceInterfaces(HDEVINFO set, SP_DEVINFO_DATA* element,
                                 const GUID* interfaceClassGuid, DWORD memberIndex,
                                 SP_DEVICE_INTERFACE_DATA* interfaceData) {
    return ::SetupDiEnumDeviceInterfaces(set, native(element), native(interfaceClassGuid),
                                         memberIndex, native(interfaceData));
}

BOOL SetupDiGetDeviceInterfaceDetailA(HDEVINFO set, SP_DEVICE_INTERFACE_DATA* interfaceData,
                                      SP_DEVICE_INTERFACE_DETAIL_DATA_A* detail, DWORD detailSize,
                                      DWORD* requiredSize, SP_DEVINFO_DATA* element) {
    ::DWORD required = 0;
    ::BOOL result = ::SetupDiGetDeviceInterfaceDetailA(
        set, native(interfaceData), reinterpret_cast<::PSP_DEVICE_INTERFACE_DETAIL_DATA_A>(detail),
        detailSize, &required, native(element));
    // Stored whatever the result: a size probe with no buffer fails by design, and the size is its
    // whole yield. Nothing between the call and the return touches the thread's last error, so the
    // caller can still read it.
    if (requiredSize != nullptr) *requiredSize = required;
    return result;
}

BOOL SetupDiGetDeviceRegistryPropertyA(HDEVINFO set, SP_DEVINFO_DATA* element, DWORD property,
                                       DWORD* type, BYTE* buffer, DWORD size, DWORD* requiredSize) {
    ::DWORD valueType = 0;
    ::DWORD required = 0;
    ::BOOL result = ::SetupDiGetDeviceRegistryPropertyA(set, native(element), property, &valueType,
                                                        buffer, size, &required);
    // Type and size go through locals that start at 0, so a failure in which setupapi sets neither
    // gives the caller 0 instead of an indeterminate value.
    if (type != nullptr) *type = valueType;
    if (requiredSize != nullptr) *requiredSize = required;
    return result;
}

HKEY SetupDiOpenDevRegKey(HDEVINFO set, SP_DEVINFO_DATA* element, DWORD scope, DWORD hwProfile,
                          DWORD keyType, DWORD samDesired) {
    return ::SetupDiOpenDevRegKey(set, native(element), scope, hwProfile, keyType, samDesired);
}

BOOL SetupDiDestroyDeviceInfoList(HDEVINFO set) {
    return ::SetupDiDestroyDeviceInfoList(set);
}

// dataSize works both ways: capacity of data going in, size of the value coming out. With a 4-byte
// buffer and a 10-byte binary value, the call returns ERROR_MORE_DATA and *dataSize becomes 10. A
// null dataSize is passed on as null, not as a pointer to the local.
LONG RegQueryValueExA(HKEY key, const char* valueName, DWORD* reserved, DWORD* type, BYTE* data,
                      DWORD* dataSize) {
    ::DWORD valueType = 0;
    ::DWORD size = dataSize != nullptr ? *dataSize : 0;
    ::LONG result = ::RegQueryValueExA(static_cast<::HKEY>(key), valueName,
                                       reinterpret_cast<::LPDWORD>(reserved), &valueType, data,
                                       dataSize != nullptr ? &size : nullptr);
    // Unlike the SetupDi functions, this one returns its error code directly; the outputs are
    // copied back before the caller looks at it.
    if (type != nullptr) *type = valueType;
    if (dataSize != nullptr) *dataSize = size;
    return result;
}

LONG RegCloseKey(HKEY key) {
    return ::RegCloseKey(static_cast<::HKEY>(key));
}

}  // namespace win
