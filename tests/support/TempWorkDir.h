// A fresh, empty working directory for one test: created and entered by the constructor, left and
// removed by the destructor.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace zektest {

class TempWorkDir {
public:
    TempWorkDir();
    ~TempWorkDir();
    TempWorkDir(const TempWorkDir&) = delete;
    TempWorkDir& operator=(const TempWorkDir&) = delete;

    const std::filesystem::path& path() const { return path_; }

    // Writes a file relative to the working directory (binary, exactly these bytes).
    void write(const std::string& name, const std::string& text) const;
    void write(const std::string& name, const std::vector<std::uint8_t>& bytes) const;
    // The whole file, or an empty text when it does not exist.
    std::string read(const std::string& name) const;
    // The same, read in text mode: on Windows the CR before each LF is dropped.
    std::string readText(const std::string& name) const;
    bool exists(const std::string& name) const;

private:
    std::filesystem::path previous_;
    std::filesystem::path path_;
};

}  // namespace zektest
