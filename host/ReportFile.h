// A report file that the library may write during one call. The host says a report was written
// only when this call wrote it: a folder in its place, a file it cannot write or a folder it
// cannot create files in leaves whatever was there before.
#pragma once

#include <filesystem>
#include <string>

namespace jorvhost {

class ReportFile {
  public:
    // Notes the file as it is before the call.
    explicit ReportFile(const std::string& name);
    // Gives a file the call did not write its own time back.
    ~ReportFile();
    ReportFile(const ReportFile&) = delete;
    ReportFile& operator=(const ReportFile&) = delete;

    // After the call: whether it wrote the file.
    bool written();
    // After the call, when it did not write the file: why, as far as the file shows it.
    std::string whyNotWritten() const;
    const std::filesystem::path& path() const { return path_; }

  private:
    std::filesystem::path path_;
    bool wasFile_ = false;
    std::filesystem::file_time_type time_{};
    // File times are coarse (a rewrite within one clock tick keeps the time), so an existing
    // file's time is set back before the call; a write by the library moves it forward again.
    bool marked_ = false;
    std::filesystem::file_time_type mark_{};
};

// "Inventory written to PATH", "Execution report: PATH" or the line that says why not.
std::string reportLine(const char* writtenText, const char* notWrittenText, ReportFile& file);

}  // namespace jorvhost
