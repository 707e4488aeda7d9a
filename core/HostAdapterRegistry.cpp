/*
 * Reads text through the Windows setup API: a device property into a heap buffer that grows until
 * the answer fits, a driver key value into a fixed stack buffer. Both functions clear the text
 * first and derive the final result from whether any was stored, so a failed read needs no
 * separate status.
 */
#include "core/HostAdapterRegistry.h"

#include <cstring>

#include "core/ScsiCommand.h"

namespace {

// Growing the buffer ends after this many too-small answers.
constexpr int kPropertyAttempts = 8;
constexpr win::DWORD kDriverValueSize = 260;

}  // namespace

std::uint32_t getDeviceRegistryProperty(void* deviceInfoSet, win::SP_DEVINFO_DATA* element,
                                        win::ULONG property, std::string& text) {
    text.clear();
    win::BYTE* buffer = nullptr;
    win::DWORD size = 0;
    win::DWORD required = 0;
    win::DWORD type = 0;
    // The first pass offers no buffer and size 0, so a present property normally fails with its
    // needed size in required.
    for (int attempt = 0; attempt < kPropertyAttempts; ++attempt) {
        if (win::SetupDiGetDeviceRegistryPropertyA(deviceInfoSet, element, property, &type, buffer,
                                                   size, &required))
            break;
        if (win::GetLastError() != ERROR_INSUFFICIENT_BUFFER) break;
        win::LocalFree(buffer);
        // A required size of 40 allocates 80 bytes, leaving room if the property grows between
        // calls.
        size = 2 * required;
        buffer = static_cast<win::BYTE*>(win::LocalAlloc(LMEM_ZEROINIT, size));
        if (buffer == nullptr) return RC_CMD_NO_MEMORY;
    }
    if (buffer != nullptr) {
        const char* chars = reinterpret_cast<const char*>(buffer);
        // The memory was zeroed, so a buffer left unfilled reads as empty and ends in
        // RC_CMD_ERROR. The size limit covers text without a NUL.
        text.assign(chars, strnlen(chars, size));
        win::LocalFree(buffer);
    }
    return text.empty() ? RC_CMD_ERROR : RC_CMD_OK;
}

std::uint32_t getDeviceDriverRegistryProperty(void* deviceInfoSet, win::SP_DEVINFO_DATA* element,
                                              const char* valueName, std::string& text) {
    text.clear();
    win::HKEY key =
        win::SetupDiOpenDevRegKey(deviceInfoSet, element, DICS_FLAG_GLOBAL, 0, DIREG_DRV, KEY_READ);
    // SetupDiOpenDevRegKey signals failure with INVALID_HANDLE_VALUE, not with null.
    if (key == INVALID_HANDLE_VALUE) return RC_CMD_ERROR;
    char value[kDriverValueSize] = {};
    win::DWORD size = sizeof value;
    win::DWORD type = 0;
    // Registry strings may lack their NUL, hence the cap by the returned size. A value over 260
    // bytes makes the query fail, leaving the text empty.
    if (win::RegQueryValueExA(key, valueName, nullptr, &type, reinterpret_cast<win::BYTE*>(value),
                              &size) == static_cast<win::LONG>(ERROR_SUCCESS) &&
        type == REG_SZ)
        text.assign(value, strnlen(value, size < sizeof value ? size : sizeof value));
    win::RegCloseKey(key);
    return text.empty() ? RC_CMD_ERROR : RC_CMD_OK;
}
