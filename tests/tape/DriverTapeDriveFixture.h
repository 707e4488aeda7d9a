// A simulated tape drive behind the maker's driver ("\\.\Tape0") with a cartridge loaded, and
// a driver device object opened on it.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/ScsiCmdTestUnitReady.h"
#include "core/ZEKScsiTarget.h"
#include "sim/DriverDevice.h"
#include "sim/Machine.h"
#include "sim/Models.h"
#include "sim/TapeDrive.h"

namespace zektest {

class DriverTapeDriveTest : public ::testing::Test {
  public:
    void SetUp() override {
        drive = std::make_shared<sim::TapeDrive>(sim::ltoDrive(8));
        machine.addPort(1).addUnit(0, 3, 0, drive, true);
        driver = sim::addDriverDevice("Tape0", sim::DriverKind::Tape, {1, 0, 3, 0});
        drive->insertCartridge(sim::TapeCartridge{});
        open(target);
    }
    void TearDown() override { target.closeDevice(); }

    // Opens a device object on the drive's driver and takes the cartridge's unit attention.
    void open(ZEKScsiTarget& device) {
        std::string path = "\\\\.\\Tape0";
        ASSERT_EQ(device.openDevice(path.data(), 1), RC_CMD_OK);
        ScsiCmdTestUnitReady ready;
        device.scsiExecCDB(ready);
        machine.clearRecords();
    }

    // The Windows tape functions called, with their operations.
    std::vector<std::pair<sim::TapeFunction, std::uint32_t>> tapeCalls() const {
        std::vector<std::pair<sim::TapeFunction, std::uint32_t>> calls;
        for (const auto& record : machine.tapeCalls())
            calls.emplace_back(record.call.function, record.call.operation);
        return calls;
    }
    std::vector<std::uint8_t>& page(std::uint8_t code, std::uint8_t subpage = 0) {
        return const_cast<std::vector<std::uint8_t>&>(drive->modePage(code, subpage)->current);
    }

    sim::Machine& machine = sim::Machine::instance();
    std::shared_ptr<sim::TapeDrive> drive;
    std::shared_ptr<sim::DriverDevice> driver;
    ZEKScsiTarget target;
};

}  // namespace zektest
