#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "TempWorkDir.h"
#include "host/HostCommands.h"
#include "host/HostOptions.h"
#include "host/LoadedLibrary.h"
#include "update/ExportedFunctions.h"
#include "update/ProcessObjects.h"

namespace {

using jorvhost::HostOptions;

TEST(LoadedLibrary, ExportedNamesResolve) {
    // This program links the library too: loading it by name yields the same one.
    jorvhost::LoadedLibrary library(jorvhost::defaultLibraryName());
    ASSERT_TRUE(library.isLoaded()) << library.error();
    const struct {
        const char* name;
        const void* address;
    } functions[] = {
        {"getJorvVersion", reinterpret_cast<const void*>(&getJorvVersion)},
        {"_Z8jorvInitv", reinterpret_cast<const void*>(&jorvInit)},
        {"_Z8jorvFiniv", reinterpret_cast<const void*>(&jorvFini)},
    };
    for (const auto& f : functions) {
        SCOPED_TRACE(f.name);
        EXPECT_EQ(library.symbol(f.name), f.address);
    }
    // A program linked to the library may hold copies of its objects at other addresses, so
    // only their presence is tested here.
    for (const char* object :
         {"logger", "deviceController", "listOfSupportedDevices", "automationReadyMode", "libraryMode",
          "testHost"})
        EXPECT_NE(library.symbol(object), nullptr) << object;
    for (const char* decorated : {"jorvInit", "jorvFini"})
        EXPECT_EQ(library.symbol(decorated), nullptr) << decorated;
}

TEST(LoadedLibrary, MissingFileIsReported) {
    jorvhost::LoadedLibrary library("no-such-library-file");
    EXPECT_FALSE(library.isLoaded());
    EXPECT_FALSE(library.error().empty());
    EXPECT_EQ(library.symbol("getJorvVersion"), nullptr);
}

TEST(HostCommandLine, OptionsAnywhereThenCommandAndArguments) {
    const struct {
        std::vector<std::string> args;
        bool ok;
        const char* command;
        std::vector<std::string> arguments;
        int mode;
        bool force;
        const char* directory;
        const char* library;
        const char* error;
    } cases[] = {
        {{"version"}, true, "version", {}, 0, false, "", nullptr, ""},
        {{"--mode", "2", "update", "1", "--force"}, true, "update", {"1"}, 2, true, "", nullptr, ""},
        {{"--mode=-7", "--dir=/tmp/x", "scan"}, true, "scan", {}, -7, false, "/tmp/x", nullptr, ""},
        {{"--library", "other.so", "version"}, true, "version", {}, 0, false, "", "other.so", ""},
        {{"--mode", "1x", "scan"}, false, "", {}, 0, false, "", nullptr, "--mode needs a number, not \"1x\""},
        {{"--mode", "99999999999", "scan"}, false, "", {}, 0, false, "", nullptr,
         "--mode needs a number, not \"99999999999\""},
        {{"scan", "--mode"}, false, "", {}, 0, false, "", nullptr, "--mode needs a value"},
        {{"--verbose", "scan"}, false, "", {}, 0, false, "", nullptr, "unknown option --verbose"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.args));
        HostOptions options;
        std::string error;
        ASSERT_EQ(jorvhost::parseCommandLine(c.args, options, error), c.ok);
        EXPECT_EQ(error, c.error);
        if (!c.ok) continue;
        EXPECT_EQ(options.command, c.command);
        EXPECT_EQ(options.arguments, c.arguments);
        EXPECT_EQ(options.mode, c.mode);
        EXPECT_EQ(options.force, c.force);
        EXPECT_EQ(options.directory, c.directory);
        EXPECT_EQ(options.library, c.library ? c.library : jorvhost::defaultLibraryName());
    }
}

struct HostRun {
    int exitCode;
    std::string out;
    std::string err;
};

HostRun runHost(const std::vector<std::string>& args) {
    std::ostringstream out;
    std::ostringstream err;
    int exitCode = jorvhost::runHost(args, out, err);
    return {exitCode, out.str(), err.str()};
}

TEST(HostProgram, VersionComesFromTheLoadedLibrary) {
    HostRun run = runHost({"version"});
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(run.out, "1.95 Sep 18 2019\n");
    EXPECT_EQ(run.err, "");
}

TEST(HostProgram, WrongCommandLinesAndMissingLibraryEndWithTheHostsOwnCodes) {
    const struct {
        std::vector<std::string> args;
        int exitCode;
        const char* err;
    } cases[] = {
        {{}, 64, "jorvhost: no command (see --help)\n"},
        {{"flash"}, 64, "jorvhost: unknown command flash (see --help)\n"},
        {{"version", "extra"}, 64, "jorvhost: usage: jorvhost [OPTIONS] version \n"},
        {{"--mode"}, 64, "jorvhost: --mode needs a value (see --help)\n"},
        {{"--library", "no-such-library-file", "version"}, 69, "jorvhost: cannot load no-such-library-file: "},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.args));
        HostRun run = runHost(c.args);
        EXPECT_EQ(run.exitCode, c.exitCode);
        EXPECT_EQ(run.err.compare(0, std::string(c.err).size(), c.err), 0) << run.err;
        EXPECT_EQ(run.out, "");
    }
}

TEST(HostProgram, WorksInTheDirectoryGiven) {
    zektest::TempWorkDir dir;
    std::filesystem::create_directory(dir.path() / "lab");
    HostRun run = runHost({"--dir", (dir.path() / "lab").string(), "version"});
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(std::filesystem::current_path(), dir.path() / "lab");

    run = runHost({"--dir", (dir.path() / "missing").string(), "version"});
    EXPECT_EQ(run.exitCode, 64);
    EXPECT_NE(run.err.find("jorvhost: cannot work in "), std::string::npos) << run.err;
}

TEST(HostProgram, HelpNamesEveryCommandAndOption) {
    HostRun run = runHost({"--help"});
    EXPECT_EQ(run.exitCode, 0);
    for (const char* word : {"version", "--dir DIR", "--library FILE", "--mode N", "--force",
                             "Config.txt", "Devlist.txt"})
        EXPECT_NE(run.out.find(word), std::string::npos) << word;
}

#if !defined(_WIN32)
TEST(HostProgram, TheProgramPrintsTheVersionOfTheLibraryItLoaded) {
    std::FILE* pipe = popen(ZEK_HOST_PROGRAM " version", "r");
    ASSERT_NE(pipe, nullptr);
    std::string out;
    char buffer[256];
    while (std::fgets(buffer, sizeof buffer, pipe) != nullptr) out += buffer;
    EXPECT_EQ(pclose(pipe), 0);
    EXPECT_EQ(out, "1.95 Sep 18 2019\n");
}
#endif

}  // namespace
