// A simulated tape drive on port 0, target 2, behind an open device object.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "core/Bytes.h"
#include "core/ScsiTarget.h"
#include "sim/Machine.h"
#include "sim/TapeDrive.h"

namespace zektest {

// Gives tests a fresh simulated tape drive and a target connected to it. Setup puts the drive on
// the simulated machine, opens the port and addresses the target to the drive, so commands run
// through the target reach the same object that tests inspect directly. The static helpers turn a
// command's sense data into values that are easy to compare.
class TapeDriveTest : public ::testing::Test {
public:
    static constexpr std::uint8_t kTargetId = 2;

    void SetUp() override {
        drive = std::make_shared<sim::TapeDrive>();
        auto& machine = sim::Machine::instance();
        machine.addPort(0).addUnit(0, kTargetId, 0, drive);
        std::uint32_t error = 0;
        void* handle = machine.open("\\\\.\\scsi0:", error);
        // A fatal failure here skips the test body, so no command runs without a handle.
        ASSERT_NE(handle, nullptr);
        target.setDeviceHandle(handle);
        target.setBusNumber(0);
        target.setTargetId(kTargetId);
        target.setLun(0);
    }

    void TearDown() override { target.closeDevice(); }

    // Inserts a cartridge and clears the unit attention its insertion raises.
    sim::TapeCartridge& insertLoaded(sim::TapeCartridge cartridge = {}) {
        drive->insertCartridge(std::move(cartridge));
        GenericScsiCommand tur(CDB_LENGTH_6);
        // The untouched 6-byte CDB is TEST UNIT READY. Its result is ignored, because it is
        // expected to fail with the unit attention.
        target.scsiExecCDB(tur);
        return *drive->cartridge();
    }

    ReturnCode run(GenericScsiCommand& cmd) { return target.scsiExecCDB(cmd); }

    // Byte i is the seed plus i modulo 256, so seed 0x40 wraps to 0 at index 192.
    static std::vector<unsigned char> record(std::size_t size, unsigned char seed) {
        std::vector<unsigned char> bytes(size);
        for (std::size_t i = 0; i < size; ++i) bytes[i] = static_cast<unsigned char>(seed + i);
        return bytes;
    }

    static std::string senseText(const ScsiCommand& cmd) {
        char text[16];
        std::snprintf(text, sizeof text, "%X/%02X/%02X", cmd.getSenseKey(), cmd.getASC(),
                      cmd.getASCQ());
        return text;
    }
    // The flag bits of sense byte 2 (filemark, end of medium, incorrect length).
    static unsigned senseFlags(const ScsiCommand& cmd) { return cmd.getSenseData()[2] & 0xE0; }
    static bool informationValid(const ScsiCommand& cmd) {
        return (cmd.getSenseData()[0] & 0x80) != 0;
    }
    // Signed, because the residue is negative when a block is longer than requested. Meaningful if
    // informationValid holds.
    static std::int32_t information(const ScsiCommand& cmd) {
        return static_cast<std::int32_t>(zek::getBe32(cmd.getSenseData() + 3));
    }

    // Shared with the machine, so changes made here affect the next command.
    std::shared_ptr<sim::TapeDrive> drive;
    ScsiTarget target;
};

}  // namespace zektest
