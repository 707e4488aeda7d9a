#include "sim/SpcUnit.h"

#include <algorithm>

#include "sim/Machine.h"

namespace sim {

namespace {

void putPadded(std::vector<std::uint8_t>& data, std::size_t offset, std::size_t width, const std::string& text) {
    for (std::size_t i = 0; i < width; ++i) data[offset + i] = i < text.size() ? std::uint8_t(text[i]) : ' ';
}

}  // namespace

std::vector<std::uint8_t> serialNumberPage(std::uint8_t peripheralType, const std::string& serial) {
    std::vector<std::uint8_t> page(4 + serial.size(), 0);
    page[0] = peripheralType;
    page[1] = 0x80;
    page[3] = std::uint8_t(serial.size());
    std::copy(serial.begin(), serial.end(), page.begin() + 4);
    return page;
}

namespace {

std::uint8_t protocolIdentifier(Transport transport) {
    switch (transport) {
        case Transport::Parallel:
            return 0x1;
        case Transport::Sas:
            return 0x6;
        default:
            return 0x0;
    }
}

void appendDescriptor(std::vector<std::uint8_t>& page, std::uint8_t protocol, std::uint8_t association,
                      std::uint8_t type, const std::vector<std::uint8_t>& identifier) {
    bool piv = association != 0;
    page.push_back(std::uint8_t(protocol << 4 | 0x01));
    page.push_back(std::uint8_t((piv ? 0x80 : 0x00) | association << 4 | type));
    page.push_back(0x00);
    page.push_back(std::uint8_t(identifier.size()));
    page.insert(page.end(), identifier.begin(), identifier.end());
}

// An NAA IEEE registered name made from the serial number, distinct per port number.
std::vector<std::uint8_t> naaName(const std::string& serial, std::uint8_t port) {
    std::vector<std::uint8_t> name{0x50, 0x05, 0x07, 0x60, 0, 0, 0, port};
    for (std::size_t i = 0; i < serial.size(); ++i) name[4 + i % 3] ^= std::uint8_t(serial[i]);
    return name;
}

}  // namespace

std::vector<std::uint8_t> deviceIdentificationPage(const UnitIdentity& identity) {
    std::uint8_t protocol = protocolIdentifier(identity.transport);
    std::vector<std::uint8_t> page{identity.peripheralType, 0x83, 0x00, 0x00};
    appendDescriptor(page, protocol, 0, 0x3, naaName(identity.serial, 0));
    appendDescriptor(page, protocol, 1, 0x3, naaName(identity.serial, 1));
    appendDescriptor(page, protocol, 1, 0x4, {0x00, 0x00, 0x00, 0x01});
    page[3] = std::uint8_t(page.size() - 4);
    return page;
}

SpcUnit::SpcUnit(UnitIdentity identity) : identity_(std::move(identity)) {
    on(0x00, [this](const ScsiRequest& r) { return testUnitReady(r); });
    on(0x03, [this](const ScsiRequest& r) { return requestSense(r); });
    on(0x12, [this](const ScsiRequest& r) { return inquiry(r); });
    on(0x3B, [this](const ScsiRequest& r) { return writeBuffer(r); });
    installPrimaryCommands();
    vpdPages_[0x80] = serialNumberPage(identity_.peripheralType, identity_.serial);
    vpdPages_[0x83] = deviceIdentificationPage(identity_);
}

std::vector<std::uint8_t> SpcUnit::inquiryData() const {
    if (!standardInquiry_.empty()) return standardInquiry_;
    std::vector<std::uint8_t> data(96, 0);
    data[0] = identity_.peripheralType;
    data[1] = identity_.peripheralType == 0x01 || identity_.peripheralType == 0x08 ? 0x80 : 0x00;
    data[2] = identity_.version;
    data[3] = 0x02;
    data[4] = std::uint8_t(data.size() - 5);
    data[6] = identity_.byte6;
    data[7] = identity_.byte7;
    putPadded(data, 8, 8, identity_.vendor);
    putPadded(data, 16, 16, identity_.product);
    putPadded(data, 32, 4, identity_.revision);
    if (identity_.transport == Transport::Sas) data[38] = 0x60;
    return data;
}

bool SpcUnit::isBecomingReady() const {
    return Machine::instance().nowMilliseconds() < readyAtMilliseconds_;
}

std::optional<ScsiReply> SpcUnit::preempt(const ScsiRequest& request) {
    if (std::optional<ScsiReply> instead = microcode_.intercept(request)) return instead;
    std::uint8_t opcode = request.opcode();
    bool answersWhileBecomingReady = opcode == 0x12 || opcode == 0x03 || opcode == 0xA0;
    if (!answersWhileBecomingReady && isBecomingReady()) return checkCondition(0x02, 0x04, 0x01);
    return std::nullopt;
}

ScsiReply SpcUnit::testUnitReady(const ScsiRequest&) {
    if (notReadySense_.empty()) return good();
    ScsiReply reply;
    reply.status = kStatusCheckCondition;
    reply.sense = notReadySense_;
    return reply;
}

ScsiReply SpcUnit::inquiry(const ScsiRequest& request) {
    bool evpd = request.cdb.size() > 1 && (request.cdb[1] & 0x01) != 0;
    std::uint8_t page = request.cdb.size() > 2 ? request.cdb[2] : 0;
    if (!evpd) {
        if (page != 0) return invalidFieldInCdb();
        return dataIn(request, inquiryData());
    }
    if (page == 0x00) {
        std::vector<std::uint8_t> list{identity_.peripheralType, 0x00, 0x00, 0x00, 0x00};
        for (const auto& entry : vpdPages_) list.push_back(entry.first);
        list[3] = std::uint8_t(list.size() - 4);
        return dataIn(request, list);
    }
    auto found = vpdPages_.find(page);
    if (found == vpdPages_.end()) return invalidFieldInCdb();
    return dataIn(request, found->second);
}

ScsiReply SpcUnit::requestSense(const ScsiRequest& request) {
    std::vector<std::uint8_t> sense = pendingSense_.empty() ? fixedSense(0, 0, 0) : pendingSense_;
    pendingSense_.clear();
    return dataIn(request, sense);
}

}  // namespace sim
