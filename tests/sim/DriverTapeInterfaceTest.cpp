// The Windows tape interface on the simulated driver's handles, as the driver twins and the
// tape parameter operations use it.
#include <gtest/gtest.h>

#include <memory>

#include "platform/tape.h"
#include "platform/win.h"
#include "sim/DriverDevice.h"
#include "sim/Machine.h"
#include "sim/Models.h"
#include "sim/TapeDrive.h"

namespace {

// Each test starts with a tape drive and a changer on port 2, both reachable through driver
// devices, and with a cartridge in the drive and the tape handle open. The addresses given to
// addDriverDevice must be those given to addUnit.
class DriverTapeInterface : public ::testing::Test {
  protected:
    DriverTapeInterface() {
        auto& port = sim::Machine::instance().addPort(2);
        drive = std::make_shared<sim::TapeDrive>(sim::ltoDrive(7));
        port.addUnit(0, 1, 0, drive, true);
        port.addUnit(0, 2, 0, std::make_shared<sim::SpcUnit>(sim::mediumChanger()), true);
        sim::addDriverDevice("Tape1", sim::DriverKind::Tape, {2, 0, 1, 0});
        sim::addDriverDevice("Changer1", sim::DriverKind::Changer, {2, 0, 2, 0});
        drive->insertCartridge(sim::TapeCartridge{});
        tape = open("\\\\.\\Tape1");
        win::TAPE_GET_MEDIA_PARAMETERS media{};
        win::DWORD size = sizeof media;
        // The result is left unchecked on purpose: this call takes the condition that the new
        // cartridge raised, so a test's first own call meets the drive in its settled state.
        win::GetTapeParameters(tape, GET_TAPE_MEDIA_INFORMATION, &size,
                               &media);  // unit attention
    }
    ~DriverTapeInterface() override { win::CloseHandle(tape); }

    static win::HANDLE open(const char* path) {
        return win::CreateFileA(path, GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0,
                                nullptr);
    }

    win::TAPE_GET_DRIVE_PARAMETERS driveParameters() {
        win::TAPE_GET_DRIVE_PARAMETERS parameters{};
        win::DWORD size = sizeof parameters;
        EXPECT_EQ(win::GetTapeParameters(tape, GET_TAPE_DRIVE_INFORMATION, &size, &parameters),
                  win::NO_ERROR_);
        return parameters;
    }

    win::TAPE_GET_MEDIA_PARAMETERS mediaParameters() {
        win::TAPE_GET_MEDIA_PARAMETERS parameters{};
        win::DWORD size = sizeof parameters;
        EXPECT_EQ(win::GetTapeParameters(tape, GET_TAPE_MEDIA_INFORMATION, &size, &parameters),
                  win::NO_ERROR_);
        return parameters;
    }

    std::shared_ptr<sim::TapeDrive> drive;
    win::HANDLE tape = INVALID_HANDLE_VALUE;
};

TEST_F(DriverTapeInterface, DriveParametersFollowTheDrivesModePages) {
    win::TAPE_GET_DRIVE_PARAMETERS parameters = driveParameters();
    EXPECT_TRUE(parameters.Compression);
    EXPECT_EQ(parameters.MaximumBlockSize, sim::TapeDrive::kMaxBlockLength);
    EXPECT_EQ(parameters.MinimumBlockSize, sim::TapeDrive::kMinBlockLength);
    EXPECT_EQ(parameters.MaximumPartitionCount, 4u);

    // The empty braces zero every field, so this turns compression off together with the
    // structure's other features.
    win::TAPE_SET_DRIVE_PARAMETERS off{};
    EXPECT_EQ(win::SetTapeParameters(tape, SET_TAPE_DRIVE_INFORMATION, &off), win::NO_ERROR_);
    EXPECT_FALSE(driveParameters().Compression);
    // Bit 7 of byte 2 in mode page 0x0F enables compression. Reading it from the drive itself
    // shows that the setting reached the page and not just the answer of the interface.
    EXPECT_EQ(drive->modePage(0x0F)->current[2] & 0x80, 0);
}

TEST_F(DriverTapeInterface, MediaBlockSizeIsSetAndRead) {
    // A block size of 0 means blocks of variable length, where each write makes one block of its
    // own size.
    EXPECT_EQ(mediaParameters().BlockSize, 0u);
    EXPECT_EQ(mediaParameters().PartitionCount, 1u);
    win::TAPE_SET_MEDIA_PARAMETERS blocks{1024};
    EXPECT_EQ(win::SetTapeParameters(tape, SET_TAPE_MEDIA_INFORMATION, &blocks), win::NO_ERROR_);
    EXPECT_EQ(mediaParameters().BlockSize, 1024u);
    EXPECT_FALSE(mediaParameters().WriteProtected);
}

TEST_F(DriverTapeInterface, CallsThatCannotBeAnswered) {
    win::TAPE_GET_MEDIA_PARAMETERS media{};
    // Too small for the structure on purpose. The call then puts the size it needs into the same
    // variable.
    win::DWORD small = 16;
    EXPECT_EQ(win::GetTapeParameters(tape, GET_TAPE_MEDIA_INFORMATION, &small, &media),
              ERROR_MORE_DATA);
    EXPECT_EQ(small, sizeof media);
    // 99 is no positioning method. The tape calls return their error, and it can be read through
    // GetLastError as well.
    EXPECT_EQ(win::SetTapePosition(tape, 99, 0, 0, 0, 0), ERROR_INVALID_FUNCTION);
    EXPECT_EQ(win::GetLastError(), ERROR_INVALID_FUNCTION);

    win::HANDLE changer = open("\\\\.\\Changer1");
    // The handle is a good one, but there is no tape behind it, so the error is about the function
    // and not about the handle.
    EXPECT_EQ(win::SetTapePosition(changer, TAPE_REWIND, 0, 0, 0, 0), ERROR_INVALID_FUNCTION);
    win::CloseHandle(changer);

    // The cartridge is unloaded and then taken out, so that the query below finds an empty drive.
    // ASSERT stops here if the unload fails, as the rest would then test something else.
    ASSERT_EQ(win::PrepareTape(tape, TAPE_UNLOAD, 0), win::NO_ERROR_);
    drive->removeCartridge();
    win::DWORD size = sizeof media;
    EXPECT_EQ(win::GetTapeParameters(tape, GET_TAPE_MEDIA_INFORMATION, &size, &media),
              ERROR_NO_MEDIA_IN_DRIVE);
    EXPECT_EQ(win::SetTapePosition(nullptr, TAPE_REWIND, 0, 0, 0, 0), ERROR_INVALID_HANDLE);
}

TEST_F(DriverTapeInterface, ReadFileReportsLongerAndShorterBlocks) {
    std::uint8_t block[300] = {};
    win::DWORD done = 0;
    // One write of 300 bytes puts one 300-byte block on the tape, which the reads below meet with
    // a smaller and a larger buffer.
    ASSERT_NE(win::WriteFile(tape, block, sizeof block, &done, nullptr), 0);
    EXPECT_EQ(done, sizeof block);
    ASSERT_EQ(win::SetTapePosition(tape, TAPE_REWIND, 0, 0, 0, 0), win::NO_ERROR_);

    std::uint8_t small[100];
    // The read fails, yet it fills the buffer and reports 100 bytes. The block counts as read, so
    // the tape is rewound before the next try.
    EXPECT_EQ(win::ReadFile(tape, small, sizeof small, &done, nullptr), 0);
    EXPECT_EQ(win::GetLastError(), ERROR_MORE_DATA);
    EXPECT_EQ(done, sizeof small);

    ASSERT_EQ(win::SetTapePosition(tape, TAPE_REWIND, 0, 0, 0, 0), win::NO_ERROR_);
    std::uint8_t large[1000];
    // A read ends with its block: 300 of the 1000 bytes asked for, and that is a success.
    EXPECT_NE(win::ReadFile(tape, large, sizeof large, &done, nullptr), 0);
    EXPECT_EQ(done, sizeof block);

    // The tape now stands behind its only block, so there is nothing more to read.
    EXPECT_EQ(win::ReadFile(tape, large, sizeof large, &done, nullptr), 0);
    EXPECT_EQ(win::GetLastError(), ERROR_NO_DATA_DETECTED);
    EXPECT_EQ(done, 0u);
}

}  // namespace
