// The platform functions of the simulated build: devices live on the simulated machine,
// regular files are real files, time is the machine's clock.
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <system_error>

#include "platform/win.h"
#include "sim/Machine.h"

#if defined(_WIN32)
#include <direct.h>
#include <fcntl.h>
#include <io.h>
#include <sys/stat.h>
#else
#include <fcntl.h>
#include <unistd.h>
#endif

namespace {

thread_local win::DWORD lastError = 0;

// The Windows error for the C library's errno of a failed file operation.
win::DWORD fileError(int error) {
    switch (error) {
        case EEXIST:
            return ERROR_FILE_EXISTS;
        case ENOENT:
        case ENOTDIR:
            return ERROR_PATH_NOT_FOUND;
        case ENOSPC:
        case EFBIG:
            return ERROR_DISK_FULL;
        case EACCES:
        case EPERM:
        case EROFS:
        case EISDIR:
            return ERROR_ACCESS_DENIED;
        default:
            return ERROR_GEN_FAILURE;
    }
}

// A regular file on disk behind a handle.
class FileHandle : public sim::SimHandle {
  public:
    FileHandle(std::FILE* file, std::string name) : file_(file), name_(std::move(name)) {}
    ~FileHandle() override {
        if (file_ != nullptr) std::fclose(file_);
    }
    // What is still buffered goes to the file; a write the file cannot take fails here.
    bool flush(std::uint32_t& error) {
        if (std::fflush(file_) == 0) return true;
        error = fileError(errno);
        return false;
    }
    bool close(std::uint32_t& error) {
        const int closed = std::fclose(file_);
        file_ = nullptr;
        if (closed == 0) return true;
        error = fileError(errno);
        return false;
    }
    bool read(void* buffer, std::uint32_t size, std::uint32_t& done, std::uint32_t&) override {
        std::optional<std::uint32_t> limit = sim::Machine::instance().fileReadLimit(name_);
        if (limit && *limit < size) size = *limit;
        done = static_cast<std::uint32_t>(std::fread(buffer, 1, size, file_));
        return true;
    }
    bool write(const void* buffer, std::uint32_t size, std::uint32_t& done,
               std::uint32_t& error) override {
        errno = 0;
        done = static_cast<std::uint32_t>(std::fwrite(buffer, 1, size, file_));
        if (done == size) return true;
        error = fileError(errno);
        return false;
    }
    std::optional<std::uint64_t> size() const override {
        long here = std::ftell(file_);
        std::fseek(file_, 0, SEEK_END);
        long end = std::ftell(file_);
        std::fseek(file_, here, SEEK_SET);
        if (end < 0) return std::nullopt;
        return static_cast<std::uint64_t>(end);
    }

  private:
    std::FILE* file_;
    std::string name_;
};

bool isDevicePath(const char* name) {
    return std::strncmp(name, "\\\\.\\", 4) == 0 || std::strncmp(name, "\\\\?\\", 4) == 0;
}

std::string hostPath(const char* name) {
    std::string path(name);
#if !defined(_WIN32)
    for (char& c : path)
        if (c == '\\') c = '/';
#endif
    return path;
}

FileHandle* fileHandle(win::HANDLE handle) {
    return dynamic_cast<FileHandle*>(sim::Machine::instance().lookup(handle));
}

// CREATE_NEW: only a name that nothing has yet, so that an existing file or link is never
// followed or truncated.
win::HANDLE createNewFile(const char* name, win::DWORD access) {
    const bool reads = (access & GENERIC_READ) != 0;
#if defined(_WIN32)
    const int descriptor = ::_open(hostPath(name).c_str(),
                                   _O_CREAT | _O_EXCL | _O_BINARY | (reads ? _O_RDWR : _O_WRONLY),
                                   _S_IREAD | _S_IWRITE);
    std::FILE* file = descriptor < 0 ? nullptr : ::_fdopen(descriptor, reads ? "w+b" : "wb");
#else
    const int descriptor = ::open(hostPath(name).c_str(),
                                  O_CREAT | O_EXCL | O_CLOEXEC | (reads ? O_RDWR : O_WRONLY), 0666);
    std::FILE* file = descriptor < 0 ? nullptr : ::fdopen(descriptor, reads ? "w+b" : "wb");
#endif
    if (file == nullptr) {
        lastError = fileError(errno);
        return INVALID_HANDLE_VALUE;
    }
    return sim::Machine::instance().openHandle(std::make_unique<FileHandle>(file, name), name);
}

win::HANDLE openRegularFile(const char* name, win::DWORD access, win::DWORD disposition) {
    // CreateFileA does not open a folder as a file (that takes backup semantics): Windows
    // refuses it with access denied, whereas the C library would open it for reading.
    std::error_code ignored;
    if (std::filesystem::is_directory(hostPath(name), ignored)) {
        lastError = ERROR_ACCESS_DENIED;
        return INVALID_HANDLE_VALUE;
    }
    if (disposition == CREATE_NEW) return createNewFile(name, access);
    const char* mode = "rb";
    if (disposition == CREATE_ALWAYS)
        mode = (access & GENERIC_READ) != 0 ? "w+b" : "wb";
    else if ((access & GENERIC_WRITE) != 0)
        mode = "r+b";
    std::FILE* file = std::fopen(hostPath(name).c_str(), mode);
    if (file == nullptr) {
        lastError = ERROR_FILE_NOT_FOUND;
        return INVALID_HANDLE_VALUE;
    }
    return sim::Machine::instance().openHandle(std::make_unique<FileHandle>(file, name), name);
}

}  // namespace

namespace win {

HANDLE CreateFileA(const char* fileName, DWORD desiredAccess, DWORD, void*,
                   DWORD creationDisposition, DWORD, HANDLE) {
    if (fileName == nullptr) {
        lastError = ERROR_INVALID_PARAMETER;
        return INVALID_HANDLE_VALUE;
    }
    if (!isDevicePath(fileName))
        return openRegularFile(fileName, desiredAccess, creationDisposition);
    std::uint32_t error = 0;
    void* handle = sim::Machine::instance().open(fileName, error);
    if (handle == nullptr) {
        lastError = error;
        return INVALID_HANDLE_VALUE;
    }
    return handle;
}

BOOL CloseHandle(HANDLE handle) {
    std::uint32_t error = ERROR_SUCCESS;
    FileHandle* file = fileHandle(handle);
    const bool closed = file == nullptr || file->close(error);
    if (!sim::Machine::instance().closeHandle(handle)) error = ERROR_INVALID_HANDLE;
    if (error == ERROR_SUCCESS && closed) return 1;
    lastError = error;
    return 0;
}

BOOL DeviceIoControl(HANDLE device, DWORD ioControlCode, void* inBuffer, DWORD inBufferSize,
                     void* outBuffer, DWORD outBufferSize, DWORD* bytesReturned, void*) {
    sim::IoctlCall call;
    call.code = ioControlCode;
    call.in = static_cast<const std::uint8_t*>(inBuffer);
    call.inSize = inBuffer == nullptr ? 0 : inBufferSize;
    call.out = static_cast<std::uint8_t*>(outBuffer);
    call.outSize = outBuffer == nullptr ? 0 : outBufferSize;
    bool succeeded = sim::Machine::instance().deviceIoControl(device, call);
    if (bytesReturned != nullptr) *bytesReturned = succeeded ? call.returned : 0;
    if (!succeeded) lastError = call.error;
    return succeeded ? 1 : 0;
}

BOOL ReadFile(HANDLE file, void* buffer, DWORD bytesToRead, DWORD* bytesRead, void*) {
    sim::SimHandle* object = sim::Machine::instance().lookup(file);
    std::uint32_t done = 0, error = ERROR_INVALID_HANDLE;
    bool succeeded = object != nullptr && object->read(buffer, bytesToRead, done, error);
    if (bytesRead != nullptr) *bytesRead = done;
    if (!succeeded) lastError = error;
    return succeeded ? 1 : 0;
}

BOOL WriteFile(HANDLE file, const void* buffer, DWORD bytesToWrite, DWORD* bytesWritten, void*) {
    sim::SimHandle* object = sim::Machine::instance().lookup(file);
    std::uint32_t done = 0, error = ERROR_INVALID_HANDLE;
    bool succeeded = object != nullptr && object->write(buffer, bytesToWrite, done, error);
    if (bytesWritten != nullptr) *bytesWritten = done;
    if (!succeeded) lastError = error;
    return succeeded ? 1 : 0;
}

DWORD GetFileSize(HANDLE file, DWORD* fileSizeHigh) {
    sim::SimHandle* object = sim::Machine::instance().lookup(file);
    std::optional<std::uint64_t> size = object == nullptr ? std::nullopt : object->size();
    if (!size) {
        lastError = ERROR_INVALID_HANDLE;
        return INVALID_FILE_SIZE;
    }
    if (fileSizeHigh != nullptr) *fileSizeHigh = static_cast<DWORD>(*size >> 32);
    return static_cast<DWORD>(*size);
}

BOOL FlushFileBuffers(HANDLE file) {
    FileHandle* object = fileHandle(file);
    std::uint32_t error = ERROR_INVALID_HANDLE;
    if (object != nullptr && object->flush(error)) return 1;
    lastError = error;
    return 0;
}

BOOL DeleteFileA(const char* fileName) {
    std::error_code failed;
    const std::filesystem::path path = hostPath(fileName);
    if (std::filesystem::is_directory(std::filesystem::symlink_status(path, failed))) {
        lastError = ERROR_ACCESS_DENIED;
        return 0;
    }
    if (std::filesystem::remove(path, failed)) return 1;
    lastError = failed ? fileError(failed.value()) : ERROR_FILE_NOT_FOUND;
    return 0;
}

// Real files: the C++ library's rename replaces an existing file in one step on Linux and
// Windows alike (on Windows it moves with MOVEFILE_REPLACE_EXISTING itself).
BOOL MoveFileExA(const char* existingFileName, const char* newFileName, DWORD flags) {
    std::error_code failed;
    const std::filesystem::path from = hostPath(existingFileName);
    const std::filesystem::path to = hostPath(newFileName);
    if ((flags & MOVEFILE_REPLACE_EXISTING) == 0 &&
        std::filesystem::exists(std::filesystem::symlink_status(to, failed))) {
        lastError = ERROR_ALREADY_EXISTS;
        return 0;
    }
    // Windows replaces neither a folder nor a read-only file.
    const std::filesystem::file_status target = std::filesystem::status(to, failed);
    if (std::filesystem::is_directory(target) ||
        (std::filesystem::is_regular_file(target) &&
         (target.permissions() & std::filesystem::perms::owner_write) ==
             std::filesystem::perms::none)) {
        lastError = ERROR_ACCESS_DENIED;
        return 0;
    }
    std::filesystem::rename(from, to, failed);
    if (!failed) return 1;
    lastError = fileError(failed.value());
    return 0;
}

DWORD GetLastError() {
    return lastError;
}
void SetLastError(DWORD errorCode) {
    lastError = errorCode;
}

DWORD FormatMessageA(DWORD flags, const void*, DWORD messageId, DWORD, char* buffer, DWORD size,
                     va_list*) {
    const char* text = (flags & FORMAT_MESSAGE_FROM_SYSTEM) != 0
                           ? sim::Machine::systemMessage(messageId)
                           : nullptr;
    if (text == nullptr) {
        lastError = ERROR_MR_MID_NOT_FOUND;
        return 0;
    }
    std::size_t length = std::strlen(text);
    if ((flags & FORMAT_MESSAGE_ALLOCATE_BUFFER) != 0) {
        char* copy = static_cast<char*>(LocalAlloc(0, length + 1));
        if (copy == nullptr) return 0;
        std::memcpy(copy, text, length + 1);
        *reinterpret_cast<char**>(buffer) = copy;
        return static_cast<DWORD>(length);
    }
    if (buffer == nullptr || size <= length) {
        lastError = ERROR_INSUFFICIENT_BUFFER;
        return 0;
    }
    std::memcpy(buffer, text, length + 1);
    return static_cast<DWORD>(length);
}

void* LocalFree(void* memory) {
    if (memory != nullptr) --sim::Machine::instance().liveLocalAllocations();
    std::free(memory);
    return nullptr;
}

void* LocalAlloc(UINT flags, std::size_t bytes) {
    sim::Machine& machine = sim::Machine::instance();
    if (std::uint32_t fault = machine.takePlatformCallFault("LocalAlloc")) {
        lastError = fault;
        return nullptr;
    }
    void* memory = (flags & LMEM_ZEROINIT) != 0 ? std::calloc(1, bytes == 0 ? 1 : bytes)
                                                : std::malloc(bytes == 0 ? 1 : bytes);
    if (memory == nullptr) {
        lastError = ERROR_NOT_ENOUGH_MEMORY;
        return nullptr;
    }
    ++machine.liveLocalAllocations();
    return memory;
}

DWORD QueryDosDeviceA(const char* deviceName, char* targetPath, DWORD maxChars) {
    sim::Machine& machine = sim::Machine::instance();
    machine.recordDosDeviceQuery(maxChars);
    if (deviceName != nullptr) {
        lastError = ERROR_FILE_NOT_FOUND;
        return 0;
    }
    if (std::uint32_t fault = machine.takePlatformCallFault("QueryDosDeviceA")) {
        lastError = fault;
        return 0;
    }
    std::string list;
    for (const std::string& name : machine.dosDeviceNames()) {
        list += name;
        list += '\0';
    }
    list += '\0';
    if (targetPath == nullptr || list.size() > maxChars) {
        lastError = ERROR_INSUFFICIENT_BUFFER;
        return 0;
    }
    std::memcpy(targetPath, list.data(), list.size());
    return static_cast<DWORD>(list.size());
}

void Sleep(DWORD milliseconds) {
    sim::Machine::instance().advance(milliseconds / 1000.0);
}

time64 _time64(time64* destination) {
    time64 now = sim::Machine::instance().nowSeconds();
    if (destination != nullptr) *destination = now;
    return now;
}

char* _ctime64(const time64* time) {
    if (time == nullptr) return nullptr;
    std::time_t value = static_cast<std::time_t>(*time);
    return std::ctime(&value);
}

char* _getcwd(char* buffer, int maxLength) {
#if defined(_WIN32)
    return ::_getcwd(buffer, maxLength);
#else
    return ::getcwd(buffer, static_cast<std::size_t>(maxLength));
#endif
}

int _strnicmp(const char* left, const char* right, std::size_t count) {
    for (std::size_t i = 0; i < count; ++i) {
        int a = std::tolower(static_cast<unsigned char>(left[i]));
        int b = std::tolower(static_cast<unsigned char>(right[i]));
        if (a != b) return a - b;
        if (a == 0) return 0;
    }
    return 0;
}

}  // namespace win
