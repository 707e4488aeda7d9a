// The Windows interface as the library sees it: types, constants and functions under their
// Windows names. Types and functions are in namespace win; the constants are spelled as
// Windows code spells them, unqualified, because <windows.h> makes them macros.
//
// Native platform: everything <windows.h> declares comes from it, so a host's own HANDLE,
// DWORD, GUID, ... are the types the library's signatures take, and the host may include
// <windows.h> before or after the library's headers.
// Simulated platform: the project's own definitions of the same names, forwarded to the
// simulated machine. The integer types have the widths of 64-bit Windows: on Windows they are
// the same built-in types as the SDK's (DWORD and ULONG are unsigned long, LONG is long), on
// Linux the fixed-width 32-bit types, so behaviour stays 32-bit there.
#pragma once

#include <cstdarg>
#include <cstddef>
#include <cstdint>

#if defined(_WIN32) && !defined(ZEK_PLATFORM_SIMULATED)
#define ZEK_PLATFORM_NATIVE 1
#endif

#ifdef ZEK_PLATFORM_NATIVE

#include <direct.h>
#include <string.h>
#include <time.h>
#include <windows.h>

namespace win {

using ::BOOL;
using ::BOOLEAN;
using ::BYTE;
using ::DWORD;
using ::HANDLE;
using ::LONG;
using ::UCHAR;
using ::UINT;
using ::ULONG;
using ::USHORT;
using ::WORD;
using time64 = ::__time64_t;

using ::_ctime64;
using ::_getcwd;
using ::_strnicmp;
using ::_time64;
using ::CloseHandle;
using ::CreateFileA;
using ::DeleteFileA;
using ::DeviceIoControl;
using ::FlushFileBuffers;
using ::FormatMessageA;
using ::GetFileSize;
using ::GetLastError;
using ::LocalAlloc;
using ::LocalFree;
using ::MoveFileExA;
using ::QueryDosDeviceA;
using ::ReadFile;
using ::SetLastError;
using ::Sleep;
using ::WriteFile;

}  // namespace win

#else  // simulated platform

#include "platform/simulated.h"

namespace win {

using BOOL = int;
using BYTE = std::uint8_t;
using BOOLEAN = std::uint8_t;
using UCHAR = std::uint8_t;
using WORD = std::uint16_t;
using USHORT = std::uint16_t;
#ifdef _WIN32
using ULONG = unsigned long;
using LONG = long;
#else
using ULONG = std::uint32_t;
using LONG = std::int32_t;
#endif
static_assert(sizeof(ULONG) == 4 && sizeof(LONG) == 4);
using DWORD = ULONG;
using UINT = std::uint32_t;
using HANDLE = void*;
using time64 = std::int64_t;

HANDLE CreateFileA(const char* fileName, DWORD desiredAccess, DWORD shareMode,
                   void* securityAttributes, DWORD creationDisposition, DWORD flagsAndAttributes,
                   HANDLE templateFile);
BOOL CloseHandle(HANDLE handle);
BOOL DeviceIoControl(HANDLE device, DWORD ioControlCode, void* inBuffer, DWORD inBufferSize,
                     void* outBuffer, DWORD outBufferSize, DWORD* bytesReturned, void* overlapped);
BOOL ReadFile(HANDLE file, void* buffer, DWORD bytesToRead, DWORD* bytesRead, void* overlapped);
BOOL WriteFile(HANDLE file, const void* buffer, DWORD bytesToWrite, DWORD* bytesWritten,
               void* overlapped);
DWORD GetFileSize(HANDLE file, DWORD* fileSizeHigh);
BOOL FlushFileBuffers(HANDLE file);
BOOL DeleteFileA(const char* fileName);
BOOL MoveFileExA(const char* existingFileName, const char* newFileName, DWORD flags);

DWORD GetLastError();
void SetLastError(DWORD errorCode);
// With FORMAT_MESSAGE_ALLOCATE_BUFFER, `buffer` is really a char** that receives a LocalAlloc'ed
// text.
DWORD FormatMessageA(DWORD flags, const void* source, DWORD messageId, DWORD languageId,
                     char* buffer, DWORD size, va_list* arguments);
void* LocalFree(void* memory);
void* LocalAlloc(UINT flags, std::size_t bytes);

DWORD QueryDosDeviceA(const char* deviceName, char* targetPath, DWORD maxChars);

void Sleep(DWORD milliseconds);
time64 _time64(time64* destination);
char* _ctime64(const time64* time);
char* _getcwd(char* buffer, int maxLength);
int _strnicmp(const char* left, const char* right, std::size_t count);

}  // namespace win

inline win::HANDLE const INVALID_HANDLE_VALUE =
    reinterpret_cast<win::HANDLE>(static_cast<std::intptr_t>(-1));

constexpr win::DWORD GENERIC_READ = 0x80000000u;
constexpr win::DWORD GENERIC_WRITE = 0x40000000u;
constexpr win::DWORD FILE_SHARE_READ = 0x00000001u;
constexpr win::DWORD FILE_SHARE_WRITE = 0x00000002u;
constexpr win::DWORD CREATE_NEW = 1;
constexpr win::DWORD CREATE_ALWAYS = 2;
constexpr win::DWORD OPEN_EXISTING = 3;
constexpr win::DWORD FILE_ATTRIBUTE_NORMAL = 0x00000080u;
constexpr win::DWORD FILE_FLAG_WRITE_THROUGH = 0x80000000u;
constexpr win::DWORD INVALID_FILE_SIZE = 0xFFFFFFFFu;
constexpr win::DWORD MOVEFILE_REPLACE_EXISTING = 0x00000001u;
constexpr win::DWORD MOVEFILE_WRITE_THROUGH = 0x00000008u;

constexpr win::DWORD ERROR_SUCCESS = 0;
constexpr win::DWORD ERROR_INVALID_FUNCTION = 1;
constexpr win::DWORD ERROR_FILE_NOT_FOUND = 2;
constexpr win::DWORD ERROR_PATH_NOT_FOUND = 3;
constexpr win::DWORD ERROR_ACCESS_DENIED = 5;
constexpr win::DWORD ERROR_INVALID_HANDLE = 6;
constexpr win::DWORD ERROR_NOT_ENOUGH_MEMORY = 8;
constexpr win::DWORD ERROR_NOT_READY = 21;
constexpr win::DWORD ERROR_GEN_FAILURE = 31;
constexpr win::DWORD ERROR_NOT_SUPPORTED = 50;
constexpr win::DWORD ERROR_FILE_EXISTS = 80;
constexpr win::DWORD ERROR_INVALID_PARAMETER = 87;
constexpr win::DWORD ERROR_DISK_FULL = 112;
constexpr win::DWORD ERROR_SEM_TIMEOUT = 121;
constexpr win::DWORD ERROR_INSUFFICIENT_BUFFER = 122;
constexpr win::DWORD ERROR_BUSY = 170;
constexpr win::DWORD ERROR_ALREADY_EXISTS = 183;
constexpr win::DWORD ERROR_MORE_DATA = 234;
constexpr win::DWORD ERROR_NO_MORE_ITEMS = 259;
constexpr win::DWORD ERROR_MR_MID_NOT_FOUND = 317;
constexpr win::DWORD ERROR_IO_DEVICE = 1117;
constexpr win::DWORD ERROR_DEVICE_NOT_CONNECTED = 1167;

constexpr win::DWORD FORMAT_MESSAGE_ALLOCATE_BUFFER = 0x00000100u;
constexpr win::DWORD FORMAT_MESSAGE_IGNORE_INSERTS = 0x00000200u;
constexpr win::DWORD FORMAT_MESSAGE_FROM_SYSTEM = 0x00001000u;
constexpr win::WORD LANG_NEUTRAL = 0x00;
constexpr win::WORD SUBLANG_DEFAULT = 0x01;
constexpr win::DWORD MAKELANGID(win::WORD primary, win::WORD sub) {
    return (win::DWORD(sub) << 10) | primary;
}
constexpr win::UINT LMEM_ZEROINIT = 0x0040u;

#endif

namespace win {

constexpr BOOL FALSE_ = 0;

// The line end that the C runtime's text mode writes: a text file the library writes through
// WriteFile ends its lines the same way.
#ifdef _WIN32
constexpr const char TEXT_LINE_END[] = "\r\n";
#else
constexpr const char TEXT_LINE_END[] = "\n";
#endif

}  // namespace win
