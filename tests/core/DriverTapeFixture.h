// A simulated tape drive with a cartridge behind the maker's driver ("\\.\Tape0"), a changer
// behind the changer driver ("\\.\Changer0"), and a driver device object opened on the drive.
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
#include "sim/SpcUnit.h"
#include "sim/TapeDrive.h"

class DriverTapeFixture : public ::testing::Test {
  protected:
    DriverTapeFixture() {
        auto& port = machine.addPort(1);
        drive = std::make_shared<sim::TapeDrive>(
            sim::ltoDrive(8, sim::LtoForm::FullHeight, sim::Transport::Sas, "DRV0001"));
        changer =
            std::make_shared<sim::SpcUnit>(sim::mediumChanger(sim::Transport::Sas, "LIB0001"));
        port.addUnit(0, 3, 0, drive, true);
        port.addUnit(0, 4, 0, changer, true);
        tapeDriver = sim::addDriverDevice("Tape0", sim::DriverKind::Tape, {1, 0, 3, 0});
        changerDriver = sim::addDriverDevice("Changer0", sim::DriverKind::Changer, {1, 0, 4, 0});
    }
    ~DriverTapeFixture() override { target.closeDevice(); }

    // Opens the drive through its driver with a cartridge loaded and its unit attention taken.
    void openWithCartridge() {
        drive->insertCartridge(sim::TapeCartridge{});
        openDrive();
        ScsiCmdTestUnitReady ready;
        target.scsiExecCDB(ready);
        machine.clearRecords();
    }

    void openDrive(const char* path = "\\\\.\\Tape0") {
        std::string text = path;
        ASSERT_EQ(target.openDevice(text.data(), 1), RC_CMD_OK);
    }

    // Control codes sent on the driver handle since the last clearRecords, in order.
    std::vector<std::uint32_t> ioctlCodes() const {
        std::vector<std::uint32_t> codes;
        for (const sim::IoctlRecord& record : machine.ioctls()) codes.push_back(record.code);
        return codes;
    }

    sim::Machine& machine = sim::Machine::instance();
    std::shared_ptr<sim::TapeDrive> drive;
    std::shared_ptr<sim::SpcUnit> changer;
    std::shared_ptr<sim::DriverDevice> tapeDriver;
    std::shared_ptr<sim::DriverDevice> changerDriver;
    ZEKScsiTarget target;
};
