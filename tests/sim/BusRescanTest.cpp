/*
 * Checks that a rescan control call on a port's handle brings an absent unit back into the port's
 * inquiry data, and that a unit present throughout is told of the rescan once.
 */
#include <gtest/gtest.h>

#include <memory>

#include "platform/scsi.h"
#include "sim/Machine.h"
#include "sim/SpcUnit.h"

namespace {

class CountingUnit : public sim::SpcUnit {
  public:
    void busRescanned() override { ++rescans; }
    int rescans = 0;
};

// Byte 4 is the unit count of the first bus: the bus count comes first, padded to four bytes.
int unitsListed(sim::ScsiPort& port) {
    return port.inquiryDataAnswer()[4];
}

TEST(BusRescan, UnitThatDroppedOffComesBackOnlyAfterARescan) {
    auto& machine = sim::Machine::instance();
    sim::ScsiPort& port = machine.addPort(3);
    auto unit = std::make_shared<CountingUnit>();
    port.addUnit(0, 1, 0, unit);
    // The slot stays in the port but is not counted.
    port.addUnit(0, 2, 0, std::make_shared<sim::SpcUnit>()).present = false;
    EXPECT_EQ(unitsListed(port), 1);

    std::uint32_t error = 0;
    void* handle = machine.open(port.name(), error);
    ASSERT_NE(handle, nullptr);
    sim::IoctlCall call;
    call.code = win::IOCTL_SCSI_RESCAN_BUS;
    EXPECT_TRUE(machine.deviceIoControl(handle, call));
    EXPECT_EQ(unitsListed(port), 2);
    const sim::UnitSlot* back = port.find(0, 2, 0);
    ASSERT_NE(back, nullptr);
    EXPECT_TRUE(back->present);
    EXPECT_EQ(unit->rescans, 1);
    machine.closeHandle(handle);
}

}  // namespace
