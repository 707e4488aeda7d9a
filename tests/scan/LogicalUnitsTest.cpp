// A medium changer at LUN 1 behind a tape drive at LUN 0 of one port, bus and target, as a
// library whose robot answers behind its first drive is often set up: every way to a unit by its
// address reaches the unit of that LUN, not the first one at the target.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "LeftOpen.h"
#include "core/ScsiTarget.h"
#include "scan/DeviceController.h"
#include "scan/ScanTexts.h"
#include "sim/Machine.h"
#include "sim/MachineDescription.h"

namespace {

constexpr unsigned char kPort = 1;
constexpr unsigned char kBus = 1;
constexpr unsigned long long kTarget = 4;

struct Unit {
    unsigned long long lun;
    int type;
    const char* serial;
    const char* classDevice;  // where a claimed unit is driven; the port otherwise
};
constexpr Unit kDrive = {0, 0x01, "LUN0DRIVE", "\\\\.\\tape0"};
constexpr Unit kChanger = {1, 0x08, "LUN1CHANGER", "\\\\.\\changer0"};

struct LunSetup {
    const char* name;
    bool driveClaimed;
    bool changerClaimed;
    bool changerListedFirst;  // the port's inquiry data lists LUN 1 before LUN 0

    bool claims(const Unit& unit) const { return unit.lun == 0 ? driveClaimed : changerClaimed; }
};

std::string unitLine(const Unit& unit, bool claimed) {
    return "unit 1 1 4 " + std::to_string(unit.lun) +
           (unit.type == 0x01 ? " lto gen=8" : " changer") + " serial=" + unit.serial +
           (claimed ? " claimed" : "") + "\n";
}

class TwoLunsBehindOneTarget : public ::testing::TestWithParam<LunSetup> {
  protected:
    void SetUp() override {
        const LunSetup& setup = GetParam();
        // Port 0 without units, so that the scan counts port 1; on port 1 a tape drive at target 4
        // of bus 0: a unit of the same target and LUN on another bus.
        std::string description = "port 0\nport 1\nunit 1 0 4 0 lto gen=7 serial=OTHERBUS\n";
        for (const Unit* unit : setup.changerListedFirst
                                    ? std::vector<const Unit*>{&kChanger, &kDrive}
                                    : std::vector<const Unit*>{&kDrive, &kChanger})
            description += unitLine(*unit, setup.claims(*unit));
        std::istringstream in(description);
        sim::MachineDescriptionResult result = sim::loadMachineDescription(in);
        ASSERT_TRUE(result.ok) << "line " << result.line << ": " << result.error;
    }
    ~TwoLunsBehindOneTarget() override {
        zektest::expectNothingLeftOpen(controller);
        controller.clearDeviceList();
    }

    // The unit's device object opened by address, with what it is driven through.
    void expectOpensItsOwnUnit(const Unit& unit) {
        SCOPED_TRACE(unit.serial);
        sim::Machine& machine = sim::Machine::instance();
        machine.clearRecords();
        ScsiTarget device;
        ASSERT_EQ(device.openDevice(kPort, kTarget, kBus, unit.lun, "\\\\.\\scsi1:", 1), RC_CMD_OK);
        EXPECT_EQ(device.getDeviceTyp(), unit.type);
        EXPECT_STREQ(device.getSerialNumber(), unit.serial);
        EXPECT_EQ(device.getLun(), unit.lun);
        EXPECT_EQ(std::string(device.getDeviceSpecialFile()),
                  zek::deviceAddressText(kPort, kBus, kTarget, unit.lun) + " \\\\.\\scsi1:");
        const std::string* path = machine.pathOf(device.getDeviceHandle());
        ASSERT_NE(path, nullptr);
        EXPECT_EQ(*path, GetParam().claims(unit) ? unit.classDevice : "\\\\.\\scsi1:");
        ASSERT_FALSE(machine.passThroughs().empty());
        for (const sim::PassThroughRecord& sent : machine.passThroughs()) {
            EXPECT_EQ(sent.pathId, kBus);
            EXPECT_EQ(sent.targetId, kTarget);
            EXPECT_EQ(sent.lun, unit.lun);
        }
        device.closeDevice();
    }

    std::vector<std::string> listed() {
        std::vector<std::string> list;
        for (ScsiTarget* device : controller.getDeviceList())
            list.push_back(
                zek::deviceAddressText(device->getHostAdapterId(), device->getBusNumber(),
                                       device->getTargetId(), device->getLun()) +
                " " + std::to_string(device->getDeviceTyp()) + " " + device->getSerialNumber());
        return list;
    }

    DeviceController controller;
};

TEST_P(TwoLunsBehindOneTarget, OpenByAddressReachesTheUnitOfEachLun) {
    expectOpensItsOwnUnit(kDrive);
    expectOpensItsOwnUnit(kChanger);
}

// The port's inquiry data is matched by bus, target and LUN together: a LUN the port does not
// list opens nothing, although other units answer at its target.
TEST_P(TwoLunsBehindOneTarget, LunThePortDoesNotListOpensNothing) {
    ScsiTarget device;
    EXPECT_NE(device.openDevice(kPort, kTarget, kBus, 2, "\\\\.\\scsi1:", 1), RC_CMD_OK);
    device.closeDevice();
    sim::ScsiPort* port = sim::Machine::instance().port(kPort);
    ASSERT_NE(port, nullptr);
    sim::UnitSlot* changer = port->find(kBus, kTarget, 1);
    ASSERT_NE(changer, nullptr);
    changer->present = false;
    EXPECT_NE(device.openDevice(kPort, kTarget, kBus, 1, "\\\\.\\scsi1:", 1), RC_CMD_OK);
    device.closeDevice();
    expectOpensItsOwnUnit(kDrive);
}

TEST_P(TwoLunsBehindOneTarget, BusScanListsBothUnitsEachAtItsLun) {
    const std::string otherBus = "H1-B0-T4-L0 1 OTHERBUS";
    const std::string drive = "H1-B1-T4-L0 1 LUN0DRIVE";
    const std::string changer = "H1-B1-T4-L1 8 LUN1CHANGER";
    ASSERT_EQ(controller.rediscoverSCSIBus(false, "", "", ""), 0);
    EXPECT_EQ(listed(),
              (GetParam().changerListedFirst ? std::vector<std::string>{otherBus, changer, drive}
                                             : std::vector<std::string>{otherBus, drive, changer}));
    zektest::expectNothingLeftOpen(controller);

    // A range and an exclude entry that tell the two LUNs apart.
    ASSERT_EQ(controller.rediscoverSCSIBus(false, "1 1 4 1", "1 1 4 1", ""), 0);
    EXPECT_EQ(listed(), std::vector<std::string>{changer});
    ASSERT_EQ(controller.rediscoverSCSIBus(false, "1 1 0 0", "1 1 15 7", "H1-B1-T4-L1"), 0);
    EXPECT_EQ(listed(), std::vector<std::string>{drive});
}

INSTANTIATE_TEST_SUITE_P(
    Setups, TwoLunsBehindOneTarget,
    ::testing::Values(LunSetup{"Unclaimed", false, false, false},
                      LunSetup{"UnclaimedChangerListedFirst", false, false, true},
                      LunSetup{"Claimed", true, true, false},
                      LunSetup{"ClaimedChangerListedFirst", true, true, true},
                      LunSetup{"OnlyTheChangerClaimed", false, true, false},
                      LunSetup{"OnlyTheDriveClaimed", true, false, true}),
    [](const ::testing::TestParamInfo<LunSetup>& info) { return std::string(info.param.name); });

}  // namespace
