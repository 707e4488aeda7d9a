// A report file that the library may write during one call. The host says a report was written
// only when this call put a whole report there: a folder in its place, a file it cannot write, a
// folder it cannot create files in or a report cut short leaves whatever was there before, and
// the host says so.
#pragma once

#include <filesystem>
#include <optional>
#include <string>

namespace jorvhost {

// A report's file name and the line that ends it when it is whole.
struct ReportKind {
    const char* name;
    const char* lastLine;
};

constexpr ReportKind kInventory{"scsiInv.txt", "</KAWInventory>"};
constexpr ReportKind kExecutionReport{"scsiExe.txt", "</KAWExecution>"};

class ReportFile {
  public:
    // Notes the file as it is before the call.
    explicit ReportFile(const ReportKind& kind);
    // Gives a file the call did not write its own time back.
    ~ReportFile();
    ReportFile(const ReportFile&) = delete;
    ReportFile& operator=(const ReportFile&) = delete;

    // After the call: whether it put a whole report in the file.
    bool written() const;
    // After the call, when it did not: why, as far as the file shows it.
    std::string whyNotWritten() const;
    const std::filesystem::path& path() const { return path_; }

  private:
    enum class State { Written, Missing, Folder, NotAFile, LeftAsItWas, NotWhole };
    State state() const;
    bool isWhole(const std::string& text) const;

    std::filesystem::path path_;
    std::string lastLine_;
    bool wasFile_ = false;
    // The bytes of the file before the call; none when there was no file or it could not be read.
    std::optional<std::string> before_;
    std::filesystem::file_time_type time_{};
    // File times are coarse (a rewrite within one clock tick keeps the time), so an existing
    // file's time is set back before the call; a file the library puts there has a later one.
    bool marked_ = false;
    std::filesystem::file_time_type mark_{};
};

// "Inventory written to PATH", "Execution report: PATH" or the line that says why not.
std::string reportLine(const char* writtenText, const char* notWrittenText, const ReportFile& file);

}  // namespace jorvhost
