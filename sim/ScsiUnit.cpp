#include "sim/ScsiUnit.h"

#include <algorithm>
#include <cstring>

namespace sim {

std::vector<std::uint8_t> fixedSense(std::uint8_t key, std::uint8_t asc, std::uint8_t ascq) {
    std::vector<std::uint8_t> sense(18, 0);
    sense[0] = 0x70;
    sense[2] = key & 0x0F;
    sense[7] = 10;
    sense[12] = asc;
    sense[13] = ascq;
    return sense;
}

ScsiReply good(std::uint32_t transferred) {
    ScsiReply reply;
    reply.transferred = transferred;
    return reply;
}

ScsiReply checkCondition(std::uint8_t key, std::uint8_t asc, std::uint8_t ascq) {
    ScsiReply reply;
    reply.status = kStatusCheckCondition;
    reply.sense = fixedSense(key, asc, ascq);
    return reply;
}

ScsiReply invalidFieldInCdb() { return checkCondition(kIllegalRequest, 0x24, 0x00); }
ScsiReply invalidFieldInParameterList() { return checkCondition(kIllegalRequest, 0x26, 0x00); }
ScsiReply parameterListLengthError() { return checkCondition(kIllegalRequest, 0x1A, 0x00); }

ScsiReply dataIn(const ScsiRequest& request, const std::vector<std::uint8_t>& answer) {
    std::uint32_t count = std::min<std::uint32_t>(request.length, static_cast<std::uint32_t>(answer.size()));
    if (count != 0 && request.data != nullptr) std::memcpy(request.data, answer.data(), count);
    return good(count);
}

ScsiReply ScsiUnit::execute(const ScsiRequest& request) {
    auto fault = std::find_if(faults_.begin(), faults_.end(), [&](const UnitFault& f) {
        return !f.opcode || *f.opcode == request.opcode();
    });
    if (fault == faults_.end()) return run(request);

    UnitFault hit = *fault;
    if (fault->times > 0 && --fault->times == 0) faults_.erase(fault);
    ScsiReply reply;
    if (hit.status) {
        reply.status = *hit.status;
        reply.sense = hit.sense;
    } else {
        reply = run(request);
    }
    reply.seconds += hit.seconds;
    if (hit.transferred) reply.transferred = *hit.transferred;
    return reply;
}

ScsiReply ScsiUnit::run(const ScsiRequest& request) {
    if (std::optional<ScsiReply> instead = preempt(request)) return *instead;
    return handle(request);
}

ScsiReply TableDrivenUnit::handle(const ScsiRequest& request) {
    const Handler& handler = table_[request.opcode()];
    if (!handler) return checkCondition(0x05, 0x20, 0x00);
    return handler(request);
}

}  // namespace sim
