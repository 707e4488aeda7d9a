// The Windows tape interface of the native build, forwarded to kernel32. The platform header
// comes first; windows.h after it, so its macros do not rewrite the project's declarations.
#include "platform/tape.h"
// windows.h last.
#include <windows.h>

namespace win {

DWORD GetTapeParameters(HANDLE device, DWORD operation, DWORD* size, void* information) {
    ::DWORD inOut = size != nullptr ? *size : 0;
    ::DWORD result = ::GetTapeParameters(device, operation, &inOut, information);
    if (size != nullptr) *size = inOut;
    return result;
}

DWORD SetTapeParameters(HANDLE device, DWORD operation, void* information) {
    return ::SetTapeParameters(device, operation, information);
}

DWORD SetTapePosition(HANDLE device, DWORD method, DWORD partition, DWORD offsetLow,
                      DWORD offsetHigh, BOOL immediate) {
    return ::SetTapePosition(device, method, partition, offsetLow, offsetHigh, immediate);
}

DWORD WriteTapemark(HANDLE device, DWORD type, DWORD count, BOOL immediate) {
    return ::WriteTapemark(device, type, count, immediate);
}

DWORD EraseTape(HANDLE device, DWORD type, BOOL immediate) {
    return ::EraseTape(device, type, immediate);
}

DWORD PrepareTape(HANDLE device, DWORD operation, BOOL immediate) {
    return ::PrepareTape(device, operation, immediate);
}

}  // namespace win
