// The CI gate on the DLL's export table, run against hand-made export tables.
#include <gtest/gtest.h>

#if !defined(_WIN32)

#include <sys/wait.h>

#include <cstdio>
#include <string>

#include "TempWorkDir.h"

namespace {

const char* const kExpected[] = {
    "getJorvVersion",
    "scanScsiBus",
    "updateFirmware",
    "updateFirmwareAllDevices",
    "logger",
    "deviceController",
    "listOfSupportedDevices",
    "automationReadyMode",
    "libraryMode",
    "testHost",
    "_Z8jorvInitv",
    "_Z8jorvFiniv",
    "_ZN10ScsiTarget10openDeviceEv",
    "_ZTV10ScsiTarget",
};

// An objdump -p listing whose name table holds the expected names but
// `leaveOut`, then `extra`.
std::string listing(const std::string& leaveOut, const std::string& extra) {
    std::string text =
        "The Export Tables (interpreted .edata section contents)\n\n"
        "[Ordinal/Name Pointer] Table\n";
    int ordinal = 0;
    for (const char* name : kExpected)
        if (leaveOut != name) text += "\t[" + std::to_string(ordinal++) + "] " + name + "\n";
    text += extra;
    return text +
           "\nThe Function Table (interpreted .pdata section "
           "contents)\n\tDllMain\n";
}

struct ScriptRun {
    int exitCode;
    std::string output;
};

ScriptRun runScript(const zektest::TempWorkDir& dir, const std::string& table) {
    dir.write("table.txt", table);
    dir.write("objdump", "#!/bin/sh\ncat \"$(dirname \"$0\")/table.txt\"\n");
    std::string command =
        "chmod +x objdump && OBJDUMP=./objdump bash " ZEK_CHECK_EXPORTS_SCRIPT " lib.dll 2>&1";
    std::FILE* pipe = popen(command.c_str(), "r");
    std::string output;
    char buffer[256];
    while (std::fgets(buffer, sizeof buffer, pipe) != nullptr) output += buffer;
    int status = pclose(pipe);
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, output};
}

// Decorated names enough to fill a pipe several times over, as a grown library has.
std::string manyDecoratedNames(int count) {
    std::string names;
    for (int i = 0; i < count; ++i)
        names += "\t[" + std::to_string(100 + i) + "] _ZN3zek18decoratedName" + std::to_string(i) + "Ev\n";
    return names;
}

TEST(CheckExportsScript, PassesTheTenPlainNamesAndFailsOnAnyDeviation) {
    const struct {
        const char* name;
        std::string table;
        int exitCode;
        const char* message;
    } cases[] = {
        {"as it should be", listing("", ""), 0, "exports the 10 plain names and 4 decorated ones"},
        {"an object missing", listing("testHost", ""), 1, "testHost is not exported"},
        {"an entry point decorated", listing("scanScsiBus", "\t[20] _Z11scanScsiBusi\n"), 1,
         "scanScsiBus is exported under a decorated name only"},
        {"jorvFini plain", listing("_Z8jorvFiniv", "\t[20] jorvFini\n"), 1,
         "unexpected plain name jorvFini"},
        {"a runtime name", listing("", "\t[20] __mingw_vsnprintf\n"), 1,
         "unexpected plain name __mingw_vsnprintf"},
        {"no export table", "The Export Tables\n", 1, "exports nothing"},
        {"a table far larger than a pipe", listing("", manyDecoratedNames(10000)), 0,
         "exports the 10 plain names and 10004 decorated ones"},
    };
    zektest::TempWorkDir dir;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ScriptRun run = runScript(dir, c.table);
        EXPECT_EQ(run.exitCode, c.exitCode) << run.output;
        EXPECT_NE(run.output.find(c.message), std::string::npos) << run.output;
    }
}

}  // namespace

#endif
