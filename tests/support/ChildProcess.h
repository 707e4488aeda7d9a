// Work run in a forked child process, so that what it changes of the process (its user, its
// limits) ends with it; the text the work returns comes back through a pipe. Not on Windows.
#pragma once

#if !defined(_WIN32)

#include <cstddef>
#include <functional>
#include <string>

namespace zektest {

// The text `work` returned in the child; a child that ended before it sent all of it gives what
// arrived.
std::string inChild(const std::function<std::string()>& work);

// `work` in a child whose files can grow to `bytes` at most, as on a full disk: a write past the
// limit fails (SIGXFSZ ignored, so it does not end the child).
std::string withFileSizeLimit(std::size_t bytes, const std::function<std::string()>& work);

}  // namespace zektest

#endif
