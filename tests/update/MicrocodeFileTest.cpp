#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>

#include "CaptureStdout.h"
#include "TempWorkDir.h"
#include "core/Logger.h"
#include "sim/Machine.h"
#include "update/UpdateFirmware.h"

namespace {

namespace fs = std::filesystem;

const std::string kNotFound = std::string("errno: 2 ==>") + std::strerror(2) + "<==";

struct LoadCase {
    const char* name;
    std::function<void(zektest::TempWorkDir&)> setup;  // runs in the temporary directory
    const char* fileName;
    int result;
    win::ULONG size;
    std::vector<std::string> lines;  // "{cwd}" stands for the working directory
};

void* noMemory(std::size_t) {
    return nullptr;
}

std::string replaceAll(std::string text, const std::string& from, const std::string& to) {
    for (std::size_t at = text.find(from); at != std::string::npos;
         at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
    return text;
}

void enter(const fs::path& directory) {
    fs::create_directories(directory);
    fs::current_path(directory);
}

TEST(MicrocodeFile, TriesTheNameThenTheParentThenTheWorkingDirectory) {
    const std::string notFoundLines = "SCSI0005D Open File fails " + kNotFound;
    const LoadCase cases[] = {
        {"name as it stands",
         [](auto& dir) { dir.write("fw.bin", "ABCDEFG"); },
         "fw.bin",
         0,
         7,
         {"DLFW0000D Firmware Filesize <fw.bin> is 7"}},
        {"only in the parent directory",
         [](auto& dir) {
             dir.write("fw.bin", "ABCDE");
             enter(dir.path() / "work");
         },
         "fw.bin",
         0,
         5,
         {"DLFW0000D Invalid Firmware filename provided <fw.bin>", notFoundLines,
          "DLFW0000D Current Working Directory is <{cwd}>",
          "DLFW0000D Firmware Filesize <fw.bin> is 5"}},
        {"only under the working directory",
         [](auto& dir) { dir.write("fw.bin", "ABC"); },
         "\\fw.bin",
         0,
         3,
         {"DLFW0000D Invalid Firmware filename provided <\\fw.bin>", notFoundLines,
          "DLFW0000D Current Working Directory is <{cwd}>",
          "DLFW0000D Invalid Firmware filename provided <..\\\\fw.bin>", notFoundLines,
          "DLFW0000D Firmware Filesize <\\fw.bin> is 3"}},
        {"under none of the three names",
         [](auto&) {},
         "fw.bin",
         2,
         0,
         {"DLFW0000D Invalid Firmware filename provided <fw.bin>", notFoundLines,
          "DLFW0000D Current Working Directory is <{cwd}>",
          "DLFW0000D Invalid Firmware filename provided <..\\fw.bin>", notFoundLines,
          "DLFW0000D Retry with fullname also fails <{cwd}\\fw.bin>",
          "SCSI0005D Retry fails " + kNotFound}},
        {"empty file",
         [](auto& dir) { dir.write("fw.bin", ""); },
         "fw.bin",
         3,
         0,
         {"DLFW0000D Corrupted Firmware file provided <fw.bin>"}},
        {"read delivers less than the size",
         [](auto& dir) {
             dir.write("fw.bin", "ABCDEFGHIJ");
             sim::Machine::instance().shortenFileReads("fw.bin", 4);
         },
         "fw.bin",
         3,
         10,
         {"DLFW0000D Firmware Filesize <fw.bin> is 10",
          "DLFW0000D Firmware file corrupted, read failure"}},
    };
    for (const LoadCase& c : cases) {
        SCOPED_TRACE(c.name);
        sim::Machine::instance().reset();
        zektest::TempWorkDir dir;
        c.setup(dir);
        std::string cwd = fs::current_path().string();
        logger->setLogLevel(LOG_LEVEL_DEBUG);
        zektest::CaptureStdout out;
        unsigned char* data = reinterpret_cast<unsigned char*>(1);
        win::ULONG size = 99;
        int result = UpdateFirmware().loadBinaryMicrocodeFile(c.fileName, &data, &size);
        EXPECT_EQ(result, c.result);
        EXPECT_EQ(size, c.size);
        std::vector<std::string> expected;
        for (const std::string& line : c.lines) expected.push_back(replaceAll(line, "{cwd}", cwd));
        EXPECT_EQ(zektest::withoutTimes(out.lines()), expected);
        if (result == 0) {
            ASSERT_NE(data, nullptr);
            EXPECT_EQ(std::string(reinterpret_cast<char*>(data), size),
                      std::string("ABCDEFG").substr(0, size));
        }
        if (result == 2 || c.size == 0) {
            EXPECT_EQ(data, nullptr);
        }
        std::free(data);
        EXPECT_EQ(sim::Machine::instance().openHandleCount(), 0u);
    }
}

TEST(MicrocodeFile, ContentIsTheFileByteForByte) {
    zektest::TempWorkDir dir;
    std::vector<std::uint8_t> bytes(70000);
    for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = std::uint8_t(i * 13 + (i >> 8));
    dir.write("fw.bin", bytes);
    unsigned char* data = nullptr;
    win::ULONG size = 0;
    ASSERT_EQ(UpdateFirmware().loadBinaryMicrocodeFile("fw.bin", &data, &size), 0);
    ASSERT_EQ(size, bytes.size());
    EXPECT_EQ(std::memcmp(data, bytes.data(), size), 0);
    std::free(data);
}

TEST(MicrocodeFile, BufferThatCannotBeAllocatedGives9) {
    zektest::TempWorkDir dir;
    dir.write("fw.bin", "ABCDEFG");
    logger->setLogLevel(LOG_LEVEL_DEBUG);
    zektest::CaptureStdout out;
    unsigned char* data = nullptr;
    win::ULONG size = 0;
    EXPECT_EQ(UpdateFirmware(noMemory).loadBinaryMicrocodeFile("fw.bin", &data, &size), 9);
    EXPECT_EQ(data, nullptr);
    EXPECT_EQ(zektest::withoutTimes(out.lines()),
              (std::vector<std::string>{"DLFW0000D Firmware Filesize <fw.bin> is 7",
                                        "DLFW0000D Internal Failure: Memory allocation failed"}));
    EXPECT_EQ(sim::Machine::instance().openHandleCount(), 0u);
}

TEST(MicrocodeFile, WorkingDirectoryLongerThanItsBufferIsNotUsed) {
    zektest::TempWorkDir dir;
    fs::path deep = dir.path();
    while (deep.string().size() <= 300) deep /= std::string(40, 'd');
    std::error_code failed;
    fs::create_directories(deep, failed);
    if (failed) GTEST_SKIP() << "no deep directories here";
    fs::current_path(deep, failed);
    if (failed) GTEST_SKIP() << "cannot enter a deep directory here";
    logger->setLogLevel(LOG_LEVEL_DEBUG);
    zektest::CaptureStdout out;
    unsigned char* data = nullptr;
    win::ULONG size = 0;
    EXPECT_EQ(UpdateFirmware().loadBinaryMicrocodeFile("fw.bin", &data, &size), 2);
    std::vector<std::string> lines = zektest::withoutTimes(out.lines());
    ASSERT_EQ(lines.size(), 6u);
    EXPECT_EQ(lines[2].rfind("DLFW0000D Current Working Directory cannot be read, errno: ", 0), 0u)
        << lines[2];
    EXPECT_EQ(lines[5],
              "DLFW0000D Retry with fullname not possible, no Current Working Directory <fw.bin>");
    for (const std::string& line : lines)
        EXPECT_EQ(line.find(deep.filename().string()), std::string::npos) << line;
}

}  // namespace
