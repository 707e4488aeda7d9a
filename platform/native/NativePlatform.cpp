// The platform functions of the native Windows build: each forwards to the Windows API or the
// C runtime. The platform headers come first; windows.h after them, so its macros do not
// rewrite the project's own declarations.
#include "platform/win.h"

#include <direct.h>
#include <string.h>
#include <time.h>
#include <windows.h>

namespace win {

HANDLE CreateFileA(const char* fileName, DWORD desiredAccess, DWORD shareMode, void* securityAttributes,
                   DWORD creationDisposition, DWORD flagsAndAttributes, HANDLE templateFile) {
    return ::CreateFileA(fileName, desiredAccess, shareMode, static_cast<LPSECURITY_ATTRIBUTES>(securityAttributes),
                         creationDisposition, flagsAndAttributes, templateFile);
}

BOOL CloseHandle(HANDLE handle) { return ::CloseHandle(handle); }

BOOL DeviceIoControl(HANDLE device, DWORD ioControlCode, void* inBuffer, DWORD inBufferSize, void* outBuffer,
                     DWORD outBufferSize, DWORD* bytesReturned, void* overlapped) {
    ::DWORD returned = 0;
    ::BOOL result = ::DeviceIoControl(device, ioControlCode, inBuffer, inBufferSize, outBuffer, outBufferSize,
                                      &returned, static_cast<LPOVERLAPPED>(overlapped));
    if (bytesReturned != nullptr) *bytesReturned = returned;
    return result;
}

BOOL ReadFile(HANDLE file, void* buffer, DWORD bytesToRead, DWORD* bytesRead, void* overlapped) {
    ::DWORD done = 0;
    ::BOOL result = ::ReadFile(file, buffer, bytesToRead, &done, static_cast<LPOVERLAPPED>(overlapped));
    if (bytesRead != nullptr) *bytesRead = done;
    return result;
}

BOOL WriteFile(HANDLE file, const void* buffer, DWORD bytesToWrite, DWORD* bytesWritten, void* overlapped) {
    ::DWORD done = 0;
    ::BOOL result = ::WriteFile(file, buffer, bytesToWrite, &done, static_cast<LPOVERLAPPED>(overlapped));
    if (bytesWritten != nullptr) *bytesWritten = done;
    return result;
}

DWORD GetFileSize(HANDLE file, DWORD* fileSizeHigh) {
    ::DWORD high = 0;
    ::DWORD low = ::GetFileSize(file, &high);
    if (fileSizeHigh != nullptr) *fileSizeHigh = high;
    return low;
}

DWORD GetLastError() { return ::GetLastError(); }
void SetLastError(DWORD errorCode) { ::SetLastError(errorCode); }

DWORD FormatMessageA(DWORD flags, const void* source, DWORD messageId, DWORD languageId, char* buffer, DWORD size,
                     va_list* arguments) {
    return ::FormatMessageA(flags, source, messageId, languageId, buffer, size, arguments);
}

void* LocalFree(void* memory) { return ::LocalFree(memory); }
void* LocalAlloc(UINT flags, std::size_t bytes) { return ::LocalAlloc(flags, bytes); }

DWORD QueryDosDeviceA(const char* deviceName, char* targetPath, DWORD maxChars) {
    return ::QueryDosDeviceA(deviceName, targetPath, maxChars);
}

void Sleep(DWORD milliseconds) { ::Sleep(milliseconds); }
time64 _time64(time64* destination) { return ::_time64(destination); }
char* _ctime64(const time64* time) { return ::_ctime64(time); }
char* _getcwd(char* buffer, int maxLength) { return ::_getcwd(buffer, maxLength); }
int _strnicmp(const char* left, const char* right, std::size_t count) { return ::_strnicmp(left, right, count); }

}  // namespace win
