// Reading the microcode file named in Config.txt.
#include <cerrno>
#include <cstring>
#include <string>

#include "core/Logger.h"
#include "platform/win.h"
#include "update/UpdateFirmware.h"

namespace {

constexpr int kLoaded = 0;
constexpr int kInvalidFilename = 2;
constexpr int kCorruptedFile = 3;
constexpr int kNoMemory = 9;

constexpr int kDirectoryBufferSize = 256;

win::HANDLE openForReading(const std::string& name) {
    return win::CreateFileA(name.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                            FILE_ATTRIBUTE_NORMAL, nullptr);
}

void logOpenFailure(const char* headline, const char* failure, const std::string& name,
                    win::DWORD error) {
    logger->logDebug("DLFW", 0, headline, name.c_str());
    logger->logDebug("SCSI", 5, failure, static_cast<int>(error),
                     std::strerror(static_cast<int>(error)));
}

}  // namespace

int UpdateFirmware::loadBinaryMicrocodeFile(const char* name, unsigned char** data,
                                            win::ULONG* size) {
    *data = nullptr;
    *size = 0;
    win::HANDLE file = openForReading(name);
    if (file == INVALID_HANDLE_VALUE) {
        win::DWORD error = win::GetLastError();
        char directory[kDirectoryBufferSize];
        bool directoryKnown = win::_getcwd(directory, kDirectoryBufferSize) != nullptr;
        logOpenFailure("Invalid Firmware filename provided <%s>",
                       "Open File fails errno: %d ==>%s<==", name, error);
        if (directoryKnown)
            logger->logDebug("DLFW", 0, "Current Working Directory is <%s>", directory);
        else
            logger->logDebug("DLFW", 0,
                             "Current Working Directory cannot be read, errno: %d ==>%s<==", errno,
                             std::strerror(errno));

        std::string parentName = std::string("..\\") + name;
        file = openForReading(parentName);
        if (file == INVALID_HANDLE_VALUE) {
            logOpenFailure("Invalid Firmware filename provided <%s>",
                           "Open File fails errno: %d ==>%s<==", parentName, win::GetLastError());
            if (!directoryKnown) {
                logger->logDebug(
                    "DLFW", 0,
                    "Retry with fullname not possible, no Current Working Directory <%s>", name);
                return kInvalidFilename;
            }
            std::string fullName = std::string(directory) + "\\" + name;
            file = openForReading(fullName);
            if (file == INVALID_HANDLE_VALUE) {
                logOpenFailure("Retry with fullname also fails <%s>",
                               "Retry fails errno: %d ==>%s<==", fullName, win::GetLastError());
                return kInvalidFilename;
            }
        }
    }

    *size = win::GetFileSize(file, nullptr);
    if (*size == 0) {
        logger->logDebug("DLFW", 0, "Corrupted Firmware file provided <%s>", name);
        win::CloseHandle(file);
        return kCorruptedFile;
    }
    logger->logDebug("DLFW", 0, "Firmware Filesize <%s> is %d", name, static_cast<int>(*size));
    *data = static_cast<unsigned char*>(allocate_(*size));
    if (*data == nullptr) {
        logger->logDebug("DLFW", 0, "Internal Failure: Memory allocation failed");
        win::CloseHandle(file);
        return kNoMemory;
    }
    win::DWORD read = 0;
    bool complete = win::ReadFile(file, *data, *size, &read, nullptr) != 0 && read >= *size;
    win::CloseHandle(file);
    if (!complete) {
        logger->logDebug("DLFW", 0, "Firmware file corrupted, read failure");
        return kCorruptedFile;
    }
    return kLoaded;
}
