// Captures what the library writes to standard output while it lives.
#pragma once

#include <functional>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

namespace zektest {

class CaptureStdout {
  public:
    CaptureStdout() : previous_(std::cout.rdbuf(buffer_.rdbuf())) {}
    ~CaptureStdout() { std::cout.rdbuf(previous_); }
    CaptureStdout(const CaptureStdout&) = delete;
    CaptureStdout& operator=(const CaptureStdout&) = delete;

    std::string text() const { return buffer_.str(); }
    std::vector<std::string> lines() const;
    void clear() { buffer_.str(""); }

  private:
    std::ostringstream buffer_;
    std::streambuf* previous_;
};

// The log lines without their time stamps: "SCSI0019E text".
std::vector<std::string> withoutTimes(const std::vector<std::string>& lines);

// The log lines, without their time stamps, that `run` writes at the debug level; the logger is
// silent again afterwards.
std::vector<std::string> debugLogOf(const std::function<void()>& run);

}  // namespace zektest
