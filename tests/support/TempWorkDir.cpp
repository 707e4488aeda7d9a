/*
 * Gives a test its own directory under the system's temporary one and makes it the process's
 * current directory, so relative paths in the tested code land there too.
 */
#include "TempWorkDir.h"

#include <atomic>
#include <chrono>
#include <fstream>
#include <iterator>
#include <sstream>

namespace zektest {

namespace fs = std::filesystem;

TempWorkDir::TempWorkDir() : previous_(fs::current_path()) {
    static std::atomic<int> counter{0};
    auto stamp = std::chrono::steady_clock::now().time_since_epoch().count();
    std::ostringstream name;
    // The counter separates directories made by one process within the same clock tick.
    name << "zek-test-" << stamp << "-" << counter++;
    path_ = fs::temp_directory_path() / name.str();
    fs::create_directories(path_);
    fs::current_path(path_);
}

TempWorkDir::~TempWorkDir() {
    std::error_code ignored;
    // Left before removal, since Windows does not remove a current directory. The error code keeps
    // file system errors from being thrown out of the destructor.
    fs::current_path(previous_, ignored);
    fs::remove_all(path_, ignored);
}

void TempWorkDir::write(const std::string& name, const std::string& text) const {
    fs::path file = path_ / name;
    // A name such as "a/b.bin" gets its directory "a" first; opening the stream would not create
    // it.
    fs::create_directories(file.parent_path());
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out << text;
}

void TempWorkDir::write(const std::string& name, const std::vector<std::uint8_t>& bytes) const {
    write(name, std::string(bytes.begin(), bytes.end()));
}

std::string TempWorkDir::read(const std::string& name) const {
    std::ifstream in(path_ / name, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::string TempWorkDir::readText(const std::string& name) const {
    std::ifstream in(path_ / name);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

bool TempWorkDir::exists(const std::string& name) const {
    return fs::exists(path_ / name);
}

}  // namespace zektest
