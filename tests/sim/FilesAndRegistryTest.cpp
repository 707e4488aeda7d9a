/*
 * Checks how the simulated Windows calls open regular files and read values of an adapter's driver
 * key. The file cases work in a temporary directory. The registry cases edit the adapter data of
 * port 0 directly and read them back through the device setup calls, as a program would.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "TempWorkDir.h"
#include "platform/setupapi.h"
#include "platform/win.h"
#include "sim/Machine.h"

namespace {

constexpr win::GUID kStoragePortClass = {
    0x2ACCFE60, 0xC130, 0x11D2, {0xB0, 0x82, 0x00, 0xA0, 0xC9, 0x1E, 0xFB, 0x8B}};

win::HANDLE openFile(const std::string& name, win::DWORD access, win::DWORD disposition) {
    return win::CreateFileA(name.c_str(), access, FILE_SHARE_READ, nullptr, disposition, 0,
                            nullptr);
}

// A regular file opens as on Windows: a folder is refused with access denied, both for reading
// it (a microcode "file" that is a folder) and for writing over it.
TEST(RegularFiles, AFolderDoesNotOpenAsAFile) {
    // The cases use bare relative names, so they need this directory to be the current one for as
    // long as the test runs.
    zektest::TempWorkDir dir;
    dir.write("image.ucode", std::string("12345"));
    std::filesystem::create_directory(dir.path() / "folder.ucode");
    const struct {
        const char* name;
        win::DWORD access;
        win::DWORD disposition;
        bool opens;
        win::DWORD error;
    } cases[] = {
        {"image.ucode", GENERIC_READ, OPEN_EXISTING, true, 0},
        {"folder.ucode", GENERIC_READ, OPEN_EXISTING, false, ERROR_ACCESS_DENIED},
        {"folder.ucode", GENERIC_WRITE, CREATE_ALWAYS, false, ERROR_ACCESS_DENIED},
        {".\\folder.ucode", GENERIC_READ, OPEN_EXISTING, false, ERROR_ACCESS_DENIED},
        {"missing.ucode", GENERIC_READ, OPEN_EXISTING, false, ERROR_FILE_NOT_FOUND},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Clears the error of the case before, which could otherwise pass for this one's.
        win::SetLastError(0);
        win::HANDLE file = openFile(c.name, c.access, c.disposition);
        EXPECT_EQ(file != INVALID_HANDLE_VALUE, c.opens);
        if (c.opens) {
            win::DWORD high = 0;
            EXPECT_EQ(win::GetFileSize(file, &high), 5u);
            win::CloseHandle(file);
        } else {
            EXPECT_EQ(win::GetLastError(), c.error);
        }
    }
    // The write case asks for CREATE_ALWAYS, which replaces a regular file; the folder must still
    // be there afterwards.
    EXPECT_TRUE(std::filesystem::is_directory(dir.path() / "folder.ucode"));
}

// The driver key value `name` of the first listed port's adapter, read into a buffer of `room`
// bytes; the registry's answer and the size it reports.
win::DWORD queryDriverValue(const char* name, win::DWORD room, win::DWORD& size) {
    win::HDEVINFO set = win::SetupDiGetClassDevsA(&kStoragePortClass, nullptr, nullptr,
                                                  DIGCF_PRESENT | DIGCF_DEVICEINTERFACE);
    win::SP_DEVINFO_DATA element{};
    element.cbSize = sizeof element;
    EXPECT_TRUE(win::SetupDiEnumDeviceInfo(set, 0, &element));
    win::HKEY key =
        win::SetupDiOpenDevRegKey(set, &element, DICS_FLAG_GLOBAL, 0, DIREG_DRV, KEY_READ);
    // One byte more than the call is told of, as a mark that must stay 0xA5. With a room of 0 it
    // also keeps data() from being null, which would turn the read into a mere question for the
    // size.
    std::vector<win::BYTE> buffer(room + 1, 0xA5);
    win::DWORD type = 0;
    // Goes in as the room and comes back as the value's size, also when the value does not fit.
    size = room;
    auto answer = static_cast<win::DWORD>(
        win::RegQueryValueExA(key, name, nullptr, &type, buffer.data(), &size));
    EXPECT_EQ(buffer[room], 0xA5) << "written past the room given";
    win::RegCloseKey(key);
    win::SetupDiDestroyDeviceInfoList(set);
    return answer;
}

TEST(DriverKey, AnEmptyValueIsReadAsZeroBytes) {
    // The query reads the first device listed, so the values are put on port 0, the lowest there
    // can be.
    sim::HostAdapterData& adapter = sim::Machine::instance().addPort(0).hostAdapter();
    adapter.driverValues["Empty"] = sim::RegistryValue{};
    // Takes 4 bytes, the three characters and the end mark: a room of 4 just fits, while 3 gives
    // ERROR_MORE_DATA and still reports 4.
    adapter.driverValues["DriverVersion"] = sim::registryText("2.1");
    const struct {
        const char* name;
        win::DWORD room;
        win::DWORD answer;
        win::DWORD size;
    } cases[] = {
        {"Empty", 0, ERROR_SUCCESS, 0},
        {"Empty", 8, ERROR_SUCCESS, 0},
        {"DriverVersion", 4, ERROR_SUCCESS, 4},
        {"DriverVersion", 3, ERROR_MORE_DATA, 4},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.name) + " in " + std::to_string(c.room));
        win::DWORD size = 0;
        EXPECT_EQ(queryDriverValue(c.name, c.room, size), c.answer);
        EXPECT_EQ(size, c.size);
    }
}

}  // namespace
