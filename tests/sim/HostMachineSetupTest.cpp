#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <string>
#include <vector>

#include "TempWorkDir.h"
#include "sim/HostMachineSetup.h"

namespace {

// The reason of a refused description in a caller's buffer of each size, from none to more than
// the reason needs: the reason's first size - 1 bytes and its end mark, and not one byte written
// before the buffer or past its size.
TEST(HostMachineSetup, CutsTheReasonToTheCallersBufferAndEndsIt) {
    zektest::TempWorkDir dir;
    dir.write("broken.txt", "port 0\nunit 0 0 1 0 toaster\n");
    const struct {
        const char* file;
        std::string reason;
        int line;
    } refusals[] = {
        {"broken.txt", "unknown unit kind \"toaster\"", 2},
        {"missing.txt", "cannot read missing.txt", 0},
    };
    constexpr std::size_t kGuard = 16;
    constexpr char kUntouched = '\x5A';
    for (const auto& r : refusals) {
        const std::size_t length = r.reason.size();
        for (std::size_t size : {std::size_t(0), std::size_t(1), std::size_t(8), length, length + 1,
                                 std::size_t(512)}) {
            SCOPED_TRACE(std::string(r.file) + ", " + std::to_string(size) + " bytes");
            std::vector<char> memory(kGuard + size + kGuard, kUntouched);
            char* buffer = memory.data() + kGuard;
            int line = -1;
            EXPECT_FALSE(setUpSimulatedMachine(r.file, buffer, size, &line));
            EXPECT_EQ(line, r.line);

            std::vector<char> expected(memory.size(), kUntouched);
            if (size != 0) {
                const std::size_t kept = std::min(length, size - 1);
                std::memcpy(expected.data() + kGuard, r.reason.data(), kept);
                expected[kGuard + kept] = '\0';
                // What lies between the end mark and the buffer's end is not the reason's.
                std::copy(memory.begin() + kGuard + kept + 1, memory.begin() + kGuard + size,
                          expected.begin() + kGuard + kept + 1);
            }
            EXPECT_EQ(std::string(memory.begin(), memory.end()),
                      std::string(expected.begin(), expected.end()));
        }
    }
}

}  // namespace
