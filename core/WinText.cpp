#include "core/WinText.h"

namespace zek {

std::string systemMessageText(std::uint32_t code) {
    char* buffer = nullptr;
    win::DWORD length = win::FormatMessageA(
        FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
        nullptr, code, MAKELANGID(LANG_NEUTRAL, SUBLANG_DEFAULT), reinterpret_cast<char*>(&buffer),
        0, nullptr);
    std::string text;
    if (length != 0 && buffer != nullptr) text.assign(buffer, length);
    if (buffer != nullptr) win::LocalFree(buffer);
    std::size_t end = text.find_last_not_of(" \r\f\n\t\v");
    text.erase(end == std::string::npos ? 0 : end + 1);
    return text;
}

win::HANDLE openDeviceReadWrite(const char* path) {
    return win::CreateFileA(path, GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                            nullptr, OPEN_EXISTING, FILE_FLAG_WRITE_THROUGH, nullptr);
}

std::vector<std::string> dosDeviceNames(const char* list, int size) {
    std::vector<std::string> names;
    std::size_t end = list != nullptr && size > 0 ? static_cast<std::size_t>(size) : 0;
    for (std::size_t at = 0; at < end && list[at] != '\0';) {
        std::size_t length = 0;
        while (at + length < end && list[at + length] != '\0') ++length;
        names.emplace_back(list + at, length);
        at += length + 1;
    }
    return names;
}

}  // namespace zek
