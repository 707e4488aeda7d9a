#include "host/ReportFile.h"

#include <chrono>
#include <system_error>

namespace jorvhost {

namespace {

namespace fs = std::filesystem;

fs::file_type typeOf(const fs::path& path) {
    std::error_code ignored;
    return fs::status(path, ignored).type();
}

fs::file_time_type timeOf(const fs::path& path) {
    std::error_code ignored;
    return fs::last_write_time(path, ignored);
}

}  // namespace

ReportFile::ReportFile(const std::string& name) : path_(fs::absolute(name)) {
    wasFile_ = typeOf(path_) == fs::file_type::regular;
    if (!wasFile_) return;
    time_ = timeOf(path_);
    mark_ = time_ - std::chrono::minutes(1);
    std::error_code failed;
    fs::last_write_time(path_, mark_, failed);
    marked_ = !failed;
}

ReportFile::~ReportFile() {
    if (!marked_ || timeOf(path_) != mark_) return;
    std::error_code ignored;
    fs::last_write_time(path_, time_, ignored);
}

bool ReportFile::written() {
    if (typeOf(path_) != fs::file_type::regular) return false;
    if (!wasFile_) return true;
    return timeOf(path_) != (marked_ ? mark_ : time_);
}

std::string ReportFile::whyNotWritten() const {
    switch (typeOf(path_)) {
        case fs::file_type::not_found:
            return "it cannot be created";
        case fs::file_type::directory:
            return "a folder of that name is in the way";
        case fs::file_type::regular:
            return "the file there is left as it was";
        default:
            return "something that is not a file is in the way";
    }
}

std::string reportLine(const char* writtenText, const char* notWrittenText, ReportFile& file) {
    if (file.written()) return std::string(writtenText) + " " + file.path().string();
    return std::string(notWrittenText) + " " + file.path().string() + ": " + file.whyNotWritten();
}

}  // namespace jorvhost
