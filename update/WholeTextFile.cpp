#include "update/WholeTextFile.h"

#include <algorithm>
#include <cstring>

#include "core/Logger.h"
#include "core/WinText.h"
#include "platform/win.h"

namespace zek {

namespace {

// WriteFile takes a DWORD count: a larger text goes in pieces.
constexpr std::size_t kLargestWrite = 1u << 30;

// The step that failed and the Windows error it gave; no step when all went well.
struct Failure {
    const char* step = nullptr;
    win::DWORD error = ERROR_SUCCESS;

    explicit operator bool() const { return step != nullptr; }
};

Failure failed(const char* step) {
    return Failure{step, win::GetLastError()};
}

std::string textModeBytes(const std::string& text) {
    if (std::strcmp(win::TEXT_LINE_END, "\n") == 0) return text;
    std::string bytes;
    bytes.reserve(text.size() +
                  static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n')));
    for (char c : text) {
        if (c == '\n')
            bytes += win::TEXT_LINE_END;
        else
            bytes += c;
    }
    return bytes;
}

// A new file only: a file or link of that name is never followed or truncated. One left behind by
// a call that never finished is removed first.
win::HANDLE createNew(const std::string& name) {
    auto create = [&name] {
        return win::CreateFileA(name.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                FILE_ATTRIBUTE_NORMAL, nullptr);
    };
    win::HANDLE file = create();
    if (file == INVALID_HANDLE_VALUE && win::GetLastError() == ERROR_FILE_EXISTS &&
        win::DeleteFileA(name.c_str()))
        file = create();
    return file;
}

Failure writeAll(win::HANDLE file, const std::string& bytes) {
    for (std::size_t at = 0; at < bytes.size();) {
        const auto piece = static_cast<win::DWORD>(std::min(bytes.size() - at, kLargestWrite));
        win::DWORD written = 0;
        if (!win::WriteFile(file, bytes.data() + at, piece, &written, nullptr))
            return failed("write");
        if (written == 0) return Failure{"write", ERROR_DISK_FULL};
        at += written;
    }
    return {};
}

// Written, flushed and closed, each step checked; the file is closed in every case.
Failure writeAndClose(win::HANDLE file, const std::string& bytes) {
    Failure failure = writeAll(file, bytes);
    if (!failure && !win::FlushFileBuffers(file)) failure = failed("flush");
    if (!win::CloseHandle(file) && !failure) failure = failed("close");
    return failure;
}

Failure putInPlace(const std::string& temporary, const std::string& name, const std::string& text) {
    win::HANDLE file = createNew(temporary);
    if (file == INVALID_HANDLE_VALUE) return failed("creation");
    Failure failure = writeAndClose(file, textModeBytes(text));
    if (!failure && !win::MoveFileExA(temporary.c_str(), name.c_str(),
                                      MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
        failure = failed("rename");
    if (failure && !win::DeleteFileA(temporary.c_str()))
        logger->logError("MAIN", 0, "Temporary file %s cannot be removed, error %lu",
                         temporary.c_str(), static_cast<unsigned long>(win::GetLastError()));
    return failure;
}

}  // namespace

bool writeWholeTextFile(const char* what, const std::string& name, const std::string& text) {
    const std::string temporary = name + ".tmp";
    const Failure failure = putInPlace(temporary, name, text);
    if (!failure) return true;
    logger->logError("MAIN", 0,
                     "%s %s cannot be written: %s of %s failed, error %lu (%s); the file of that "
                     "name is left as it was",
                     what, name.c_str(), failure.step, temporary.c_str(),
                     static_cast<unsigned long>(failure.error),
                     systemMessageText(failure.error).c_str());
    return false;
}

}  // namespace zek
