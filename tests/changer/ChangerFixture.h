// A simulated library on port 0 (changer at target 1, drives at targets 2 and 3, one more
// drive outside it at target 4) and device objects aimed at them through the port handle.
#pragma once

#include <gtest/gtest.h>

#include <memory>

#include "core/ScsiTarget.h"
#include "sim/Machine.h"
#include "sim/MediumChanger.h"
#include "sim/SpcUnit.h"

namespace zektest {

// The serial number is the one part that differs between the simulated drives, so it is what tells
// them apart.
inline sim::UnitIdentity driveIdentity(const std::string& serial) {
    sim::UnitIdentity identity;
    identity.peripheralType = 0x01;
    identity.vendor = "ZEK";
    identity.product = "ZEKDRV-ULT8";
    identity.serial = serial;
    return identity;
}

// The units are shared between the port and the fixture, so a test can change a unit's behaviour
// while the device objects talk to it. No bus scan is involved: address, type and names are filled
// in by hand.
class ChangerFixture : public ::testing::Test {
protected:
    static constexpr double kDriveReadySeconds = 5;

    void SetUp() override {
        auto& port = sim::Machine::instance().addPort(0);
        changerUnit = std::make_shared<sim::MediumChanger>();
        for (int i = 0; i < 3; ++i)
            driveUnits.push_back(std::make_shared<sim::SpcUnit>(driveIdentity("DRV00" + std::to_string(i + 1))));
        port.addUnit(0, 1, 0, changerUnit);
        // Targets 2, 3 and 4. The same sum and the same serial numbers are used when the device
        // objects are aimed below, and the two loops have to stay in step.
        for (int i = 0; i < 3; ++i) port.addUnit(0, std::uint8_t(2 + i), 0, driveUnits[std::size_t(i)]);
        // Only the first two drives get an element address; the third is on the port but in no
        // library.
        changerUnit->attachDrive(0x100, driveUnits[0], kDriveReadySeconds);
        changerUnit->attachDrive(0x101, driveUnits[1], kDriveReadySeconds);
        changerUnit->placeCartridge(0x400, "DATA01L8");
        changerUnit->placeCartridge(0x401, "DATA02L8");

        aim(changer, 1, 0x08, "SIMLIB0001");
        for (int i = 0; i < 3; ++i) {
            auto drive = std::make_unique<ScsiTarget>();
            aim(*drive, std::uint8_t(2 + i), 0x01, "DRV00" + std::to_string(i + 1));
            drives.push_back(std::move(drive));
        }
        // Comes last, so that a test reading the records sees only its own traffic.
        sim::Machine::instance().clearRecords();
    }

    void TearDown() override {
        changer.closeDevice();
        for (auto& drive : drives) drive->closeDevice();
    }

public:
    // Aims a device object at a unit on port 0 through a port handle of its own.
    static void aim(ScsiTarget& target, std::uint8_t targetId, unsigned char type, const std::string& serial) {
        std::uint32_t error = 0;
        target.setDeviceHandle(sim::Machine::instance().open("\\\\.\\scsi0:", error));
        target.setHostAdapterId(0);
        target.setBusNumber(0);
        target.setTargetId(targetId);
        target.setLun(0);
        target.setDeviceTyp(type);
        target.setSerialNumber(serial.c_str());
        // Type 0x08 is a medium changer; any other type gets the drive's model name.
        target.setModelName(type == 0x08 ? "SIM LIBRARY" : "ZEKDRV-ULT8");
    }

    std::shared_ptr<sim::MediumChanger> changerUnit;
    std::vector<std::shared_ptr<sim::SpcUnit>> driveUnits;
    ScsiTarget changer;
    std::vector<std::unique_ptr<ScsiTarget>> drives;
};

}  // namespace zektest
