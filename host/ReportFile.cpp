#include "host/ReportFile.h"

#include <chrono>
#include <fstream>
#include <iterator>
#include <string_view>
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

std::optional<std::string> bytesOf(const fs::path& path) {
    std::ifstream file(path, std::ios::binary);
    if (!file) return std::nullopt;
    std::string bytes{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
    if (file.bad()) return std::nullopt;
    return bytes;
}

}  // namespace

ReportFile::ReportFile(const ReportKind& kind)
    : path_(fs::absolute(kind.name)), lastLine_(kind.lastLine) {
    wasFile_ = typeOf(path_) == fs::file_type::regular;
    if (!wasFile_) return;
    before_ = bytesOf(path_);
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

// The last line, with a line end of LF or CR LF after it, as the library writes it in text mode.
bool ReportFile::isWhole(const std::string& text) const {
    std::string_view rest(text);
    if (rest.empty() || rest.back() != '\n') return false;
    rest.remove_suffix(1);
    if (!rest.empty() && rest.back() == '\r') rest.remove_suffix(1);
    const std::size_t lineFeed = rest.rfind('\n');
    return rest.substr(lineFeed == std::string_view::npos ? 0 : lineFeed + 1) == lastLine_;
}

ReportFile::State ReportFile::state() const {
    switch (typeOf(path_)) {
        case fs::file_type::regular:
            break;
        case fs::file_type::not_found:
            return State::Missing;
        case fs::file_type::directory:
            return State::Folder;
        default:
            return State::NotAFile;
    }
    const std::optional<std::string> now = bytesOf(path_);
    const bool changed = !wasFile_ || now != before_ || timeOf(path_) != (marked_ ? mark_ : time_);
    if (!changed) return State::LeftAsItWas;
    return now && isWhole(*now) ? State::Written : State::NotWhole;
}

bool ReportFile::written() const {
    return state() == State::Written;
}

std::string ReportFile::whyNotWritten() const {
    switch (state()) {
        case State::Missing:
            return "it cannot be created";
        case State::Folder:
            return "a folder of that name is in the way";
        case State::NotAFile:
            return "something that is not a file is in the way";
        case State::NotWhole:
            return "the file there is not a whole report";
        default:
            return "the file there is left as it was";
    }
}

std::string reportLine(const char* writtenText, const char* notWrittenText,
                       const ReportFile& file) {
    if (file.written()) return std::string(writtenText) + " " + file.path().string();
    return std::string(notWrittenText) + " " + file.path().string() + ": " + file.whyNotWritten();
}

}  // namespace jorvhost
