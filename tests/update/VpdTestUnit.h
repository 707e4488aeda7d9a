// A simulated drive for the product key and scan tests: standard SPC answers, and READ BUFFER
// answering exactly the bytes a test gives, per buffer id and mode.
#pragma once

#include <cstdint>
#include <map>
#include <vector>

#include "sim/SpcUnit.h"

namespace zektest {

// A drive whose READ BUFFER answers exactly the bytes a test gives, per buffer id and mode.
class VpdTestUnit : public sim::SpcUnit {
public:
    explicit VpdTestUnit(sim::UnitIdentity identity) : sim::SpcUnit(std::move(identity)) {
        on(0x3C, [this](const sim::ScsiRequest& r) { return readBuffer(r); });
    }
    std::map<std::uint8_t, std::vector<std::uint8_t>> descriptors;
    std::map<std::uint8_t, std::vector<std::uint8_t>> images;

private:
    sim::ScsiReply readBuffer(const sim::ScsiRequest& request) {
        auto& store = (request.cdb[1] & 0x07) == 3 ? descriptors : images;
        auto found = store.find(request.cdb[2]);
        if (found == store.end()) return sim::checkCondition(0x05, 0x24, 0x00);
        return sim::dataIn(request, found->second);
    }
};

}  // namespace zektest
