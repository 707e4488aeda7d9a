// INQUIRY: the standard data and the vital product data pages of the initial inquiry (serial
// number, device identification), read on an open by address or on its own.
#include <memory>

#include "FuzzSupport.h"
#include "sim/Models.h"
#include "sim/SpcUnit.h"

namespace {

sim::UnitIdentity model(unsigned index) {
    switch (index) {
        case 0:
            return sim::ltoDrive(8, sim::LtoForm::HalfHeight, sim::Transport::Sas, "SER0815");
        case 1:
            return sim::ltoDrive(6, sim::LtoForm::FullHeight, sim::Transport::FibreChannel);
        case 2:
            return sim::enterpriseDrive("R53");
        default:
            return sim::mediumChanger();
    }
}

void inquire(zekfuzz::Session& session) {
    auto unit = std::make_shared<sim::SpcUnit>(model(session.choice(4)));
    ScsiTarget target;
    if (session.choice(2) == 0) {
        if (session.openOnUnit(target, unit)) target.retrieveInitialInquiryData();
    } else {
        sim::Machine::instance().addPort(0).addUnit(0, 1, 0, session.unit(unit));
        target.openDevice(0, 1, 0, 0, nullptr, 1);
    }
    target.closeDevice();
}

}  // namespace

ZEK_FUZZ_TARGET(inquire)
