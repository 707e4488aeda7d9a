// The simulated library of ChangerFixture with its changer also behind the maker's changer
// driver ("\\.\Changer0"), and a driver device object opened on it.
#pragma once

#include <algorithm>
#include <string>

#include "ChangerFixture.h"
#include "core/ZEKScsiTarget.h"
#include "platform/changer.h"
#include "platform/zekdriver.h"
#include "sim/DriverDevice.h"

namespace zektest {

// Gives tests two roads to the same simulated changer, the port handle of the base fixture and the
// driver handle, and keeps a record of each so that a test can tell which one was taken.
class DriverChangerFixture : public ChangerFixture {
  protected:
    void SetUp() override {
        // Must run first: the driver device below is given the address of the changer at target 1,
        // which the base fixture puts on the port.
        ChangerFixture::SetUp();
        driver =
            sim::addDriverDevice("Changer0", sim::DriverKind::Changer, {0, 0, 1, 0}, "ZKC1.0.4");
        reopen();
    }

    void TearDown() override {
        driverChanger.closeDevice();
        ChangerFixture::TearDown();
    }

    void reopen() {
        // Closing first lets a test call this again in the middle of its run; clearing both
        // records afterwards hides the traffic of opening.
        driverChanger.closeDevice();
        std::string path = "\\\\.\\Changer0";
        ASSERT_EQ(driverChanger.openDeviceNoInq(path.data(), 1), RC_CMD_OK);
        sim::Machine::instance().clearRecords();
        driver->changerInterface()->clearCalls();
    }

    sim::DriverChanger& changerInterface() { return *driver->changerInterface(); }

    // The input records of every call of a changer control code.
    std::vector<std::vector<std::uint8_t>> inputsOf(std::uint32_t code) const {
        std::vector<std::vector<std::uint8_t>> inputs;
        // Inputs are collected in the order of the calls, so an index in the result is the n-th
        // call of that code.
        for (const auto& call : driver->changerInterface()->calls())
            if (call.code == code) inputs.push_back(call.in);
        return inputs;
    }

    template <typename Record>
    static Record recordOf(const std::vector<std::uint8_t>& bytes) {
        // Starting from zeros and copying the smaller size makes any input length usable: 6 bytes
        // for an 8-byte record leave the last two at 0, and surplus bytes are dropped. Record must
        // be a plain structure, as it is filled bytewise.
        Record record{};
        std::copy_n(bytes.begin(), std::min(bytes.size(), sizeof record),
                    reinterpret_cast<std::uint8_t*>(&record));
        return record;
    }

    std::size_t passedThrough(std::uint8_t opcode) const {
        const auto& records = sim::Machine::instance().passThroughs();
        return std::size_t(std::count_if(
            records.begin(), records.end(), [opcode](const sim::PassThroughRecord& r) {
                // Counts only what reached the changer at target 1; the test for an empty CDB has
                // to precede the look at its first byte.
                return r.targetId == 1 && !r.cdb.empty() && r.cdb[0] == opcode;
            }));
    }

    std::shared_ptr<sim::DriverDevice> driver;
    ZEKScsiTarget driverChanger;
};

}  // namespace zektest
