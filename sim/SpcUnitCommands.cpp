// The primary commands of a simulated unit beyond identification: mode pages, log pages,
// capacity, logical units, data buffers and diagnostics, each kept in a store that tests and
// models fill.
#include <algorithm>
#include <cstring>

#include "core/Bytes.h"
#include "sim/SpcUnit.h"

namespace sim {

namespace {

using Bytes = std::vector<std::uint8_t>;

constexpr std::uint8_t kAllPages = 0x3F;
constexpr std::uint8_t kSubpageFormat = 0x40;
constexpr std::size_t kModeHeader = 4;
constexpr std::size_t kBlockDescriptor = 8;
constexpr std::uint8_t kMicrocodeBuffer = 0x04;


std::uint8_t cdbByte(const ScsiRequest& request, std::size_t index) {
    return index < request.cdb.size() ? request.cdb[index] : 0;
}
std::uint32_t cdbBe16(const ScsiRequest& request, std::size_t at) {
    return std::uint32_t(cdbByte(request, at)) << 8 | cdbByte(request, at + 1);
}
std::uint32_t cdbBe24(const ScsiRequest& request, std::size_t at) {
    return cdbBe16(request, at) << 8 | cdbByte(request, at + 2);
}
std::uint32_t cdbBe32(const ScsiRequest& request, std::size_t at) {
    return cdbBe16(request, at) << 16 | cdbBe16(request, at + 2);
}

// The parameter list a data-out command carries: the declared length, bounded by the buffer.
const std::uint8_t* parameterList(const ScsiRequest& request, std::uint32_t declared,
                                  std::uint32_t& length) {
    length = request.direction == Direction::Out && request.data != nullptr
                 ? std::min(declared, request.length)
                 : 0;
    return request.data;
}

// WRITE BUFFER modes that download microcode.
bool isDownloadMode(std::uint8_t mode) {
    static const std::uint8_t modes[] = {0x04, 0x05, 0x06, 0x07, 0x0D, 0x0E, 0x0F};
    return std::find(std::begin(modes), std::end(modes), mode) != std::end(modes);
}

bool isSubpageFormat(const std::uint8_t* page) {
    return (page[0] & kSubpageFormat) != 0;
}
// Page code byte and length byte of a page, or of a subpage with its 16-bit length.
std::size_t pageHead(const std::uint8_t* page) {
    return isSubpageFormat(page) ? 4 : 2;
}
// The whole size of the page at `page`, head included; 0 when its head does not fit in `room`.
std::size_t pageSize(const std::uint8_t* page, std::size_t room) {
    if (room < 2 || room < pageHead(page)) return 0;
    return isSubpageFormat(page) ? 4 + std::size_t(zek::getBe16(page + 2))
                                 : 2 + std::size_t(page[1]);
}
std::uint16_t subpageKey(std::uint8_t code, std::uint8_t subpage) {
    return static_cast<std::uint16_t>((code & kAllPages) << 8 | subpage);
}

enum BufferMode : std::uint8_t { kCombined = 0x00, kData = 0x02, kDescriptor = 0x03 };

}  // namespace

void SpcUnit::installPrimaryCommands() {
    on(0x15, [this](const ScsiRequest& r) { return modeSelect(r); });
    on(0x1A, [this](const ScsiRequest& r) { return modeSense(r); });
    on(0x1C, [this](const ScsiRequest& r) { return receiveDiagnostic(r); });
    on(0x1D, [this](const ScsiRequest& r) { return sendDiagnostic(r); });
    on(0x25, [this](const ScsiRequest& r) { return readCapacity(r); });
    on(0x3C, [this](const ScsiRequest& r) { return readBuffer(r); });
    on(0x4D, [this](const ScsiRequest& r) { return logSense(r); });
    on(0xA0, [this](const ScsiRequest& r) { return reportLuns(r); });
    // The control mode page and a temperature log page, as every drive has them.
    setModePage({0x0A, 0x0A, 0x02, 0x00, 0x00, 0x00, 0x00, 0x00, 0xFF, 0xFF, 0x00, 0x00},
                {0x00, 0x00, 0x0E, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00});
    setLogPage(0x0D, {{0x0000, 0x03, {0x00, 0x23}}, {0x0001, 0x03, {0x00, 0x41}}});
}

void SpcUnit::setModePage(Bytes page, Bytes changeable) {
    if (page.size() < 2 || page.size() < pageHead(page.data())) return;
    std::size_t head = pageHead(page.data());
    if (changeable.size() != page.size()) {
        changeable.assign(page.size(), 0xFF);
        std::fill(changeable.begin(), changeable.begin() + head, 0x00);
    }
    ModePage entry{page, std::move(changeable), page, page};
    if (isSubpageFormat(page.data()))
        modeSubpages_[subpageKey(page[0], page[1])] = std::move(entry);
    else
        modePages_[page[0] & kAllPages] = std::move(entry);
}

const ModePage* SpcUnit::modePage(std::uint8_t code, std::uint8_t subpage) const {
    if (subpage == 0) {
        auto found = modePages_.find(code & kAllPages);
        return found == modePages_.end() ? nullptr : &found->second;
    }
    auto found = modeSubpages_.find(subpageKey(code, subpage));
    return found == modeSubpages_.end() ? nullptr : &found->second;
}

ModePage* SpcUnit::findModePage(std::uint8_t code, std::uint8_t subpage) {
    return const_cast<ModePage*>(modePage(code, subpage));
}

void SpcUnit::setLogParameter(std::uint8_t page, LogParameter parameter) {
    std::vector<LogParameter>& parameters = logPages_[page];
    auto same = std::find_if(parameters.begin(), parameters.end(),
                             [&](const LogParameter& p) { return p.code == parameter.code; });
    if (same != parameters.end())
        *same = std::move(parameter);
    else
        parameters.insert(std::upper_bound(parameters.begin(), parameters.end(), parameter,
                                           [](const LogParameter& a, const LogParameter& b) {
                                               return a.code < b.code;
                                           }),
                          std::move(parameter));
}

void SpcUnit::setCapacity(std::uint32_t lastBlock, std::uint32_t blockLength) {
    capacityLastBlock_ = lastBlock;
    capacityBlockLength_ = blockLength;
}

void SpcUnit::setBuffer(std::uint8_t id, Bytes data, std::uint32_t capacity) {
    std::uint32_t size = static_cast<std::uint32_t>(data.size());
    buffers_[id] = DeviceBuffer{std::move(data), std::max(capacity, size)};
}

const DeviceBuffer* SpcUnit::buffer(std::uint8_t id) const {
    auto found = buffers_.find(id);
    return found == buffers_.end() ? nullptr : &found->second;
}

ScsiReply SpcUnit::modeSense(const ScsiRequest& request) {
    bool withDescriptor = (cdbByte(request, 1) & 0x08) == 0;
    std::uint8_t control = cdbByte(request, 2) >> 6;
    std::uint8_t code = cdbByte(request, 2) & kAllPages;
    std::uint8_t subpage = cdbByte(request, 3);
    Bytes answer{0x00, 0x00, deviceSpecificParameter_,
                 std::uint8_t(withDescriptor ? kBlockDescriptor : 0)};
    if (withDescriptor) {
        Bytes descriptor(kBlockDescriptor, 0);
        descriptor[0] = densityCode_;
        zek::putBe24(&descriptor[5], descriptorBlockLength_);
        answer.insert(answer.end(), descriptor.begin(), descriptor.end());
    }
    auto append = [&](const ModePage& page) {
        const Bytes* values[] = {&page.current, &page.changeable, &page.defaults, &page.saved};
        Bytes bytes = *values[control];
        std::size_t head = pageHead(page.current.data());
        std::copy(page.current.begin(), page.current.begin() + head, bytes.begin());
        bytes[0] = page.current[0] & (kSubpageFormat | kAllPages);
        answer.insert(answer.end(), bytes.begin(), bytes.end());
    };
    if (code == kAllPages) {
        for (const auto& entry : modePages_) append(entry.second);
    } else {
        const ModePage* page = modePage(code, subpage == 0xFF ? 0 : subpage);
        if (page == nullptr) return invalidFieldInCdb();
        append(*page);
    }
    answer[0] = std::uint8_t(std::min<std::size_t>(answer.size() - 1, 0xFF));
    return dataIn(request, answer);
}

bool SpcUnit::selectBlockDescriptor(const std::uint8_t* descriptor) {
    densityCode_ = descriptor[0];
    descriptorBlockLength_ = zek::getBe24(descriptor + 5);
    return true;
}

ScsiReply SpcUnit::modeSelect(const ScsiRequest& request) {
    bool savePages = (cdbByte(request, 1) & 0x01) != 0;
    std::uint32_t length = 0;
    const std::uint8_t* list = parameterList(request, cdbByte(request, 4), length);
    if (length == 0) return good();
    if (length < kModeHeader) return parameterListLengthError();
    std::size_t descriptorLength = list[3];
    if (descriptorLength != 0 && descriptorLength != kBlockDescriptor) return invalidFieldInParameterList();
    if (kModeHeader + descriptorLength > length) return parameterListLengthError();
    // Every page is checked before any is changed.
    std::vector<std::pair<ModePage*, std::size_t>> changes;
    for (std::size_t at = kModeHeader + descriptorLength; at < length;) {
        std::size_t size = pageSize(list + at, length - at);
        if (size == 0 || at + size > length) return parameterListLengthError();
        bool subpageFormat = isSubpageFormat(list + at);
        ModePage* page = findModePage(list[at], subpageFormat ? list[at + 1] : 0);
        if (page == nullptr || page->current.size() != size)
            return invalidFieldInParameterList();
        for (std::size_t i = pageHead(list + at); i < size; ++i)
            if (((list[at + i] ^ page->current[i]) & ~page->changeable[i]) != 0)
                return invalidFieldInParameterList();
        changes.emplace_back(page, at);
        at += size;
    }
    if (descriptorLength != 0 && !selectBlockDescriptor(list + kModeHeader))
        return invalidFieldInParameterList();
    for (auto& [page, at] : changes) {
        std::size_t head = pageHead(list + at);
        std::copy(list + at + head, list + at + page->current.size(), page->current.begin() + head);
        if (savePages) page->saved = page->current;
    }
    return good();
}

ScsiReply SpcUnit::logSense(const ScsiRequest& request) {
    std::uint8_t code = cdbByte(request, 2) & kAllPages;
    std::uint32_t pointer = cdbBe16(request, 5);
    Bytes answer{code, 0x00, 0x00, 0x00};
    if (code == 0x00) {
        answer.push_back(0x00);
        for (const auto& entry : logPages_) answer.push_back(entry.first);
    } else {
        auto found = logPages_.find(code);
        if (found == logPages_.end()) return invalidFieldInCdb();
        for (const LogParameter& parameter : found->second) {
            if (parameter.code < pointer) continue;
            answer.push_back(std::uint8_t(parameter.code >> 8));
            answer.push_back(std::uint8_t(parameter.code));
            answer.push_back(parameter.control);
            answer.push_back(std::uint8_t(parameter.value.size()));
            answer.insert(answer.end(), parameter.value.begin(), parameter.value.end());
        }
    }
    zek::putBe16(&answer[2], static_cast<std::uint32_t>(answer.size() - 4));
    return dataIn(request, answer);
}

ScsiReply SpcUnit::readCapacity(const ScsiRequest& request) {
    Bytes answer(8, 0);
    zek::putBe32(&answer[0], capacityLastBlock_);
    zek::putBe32(&answer[4], capacityBlockLength_);
    return dataIn(request, answer);
}

ScsiReply SpcUnit::reportLuns(const ScsiRequest& request) {
    if (cdbBe32(request, 6) < 16) return invalidFieldInCdb();
    Bytes answer(8 + 8 * luns_.size(), 0);
    zek::putBe32(&answer[0], static_cast<std::uint32_t>(8 * luns_.size()));
    for (std::size_t i = 0; i < luns_.size(); ++i) {
        std::uint64_t lun = luns_[i];
        // Peripheral device addressing below 256, flat space addressing above.
        answer[8 + 8 * i] = lun < 256 ? 0x00 : std::uint8_t(0x40 | ((lun >> 8) & 0x3F));
        answer[9 + 8 * i] = std::uint8_t(lun);
    }
    return dataIn(request, answer);
}

ScsiReply SpcUnit::readBuffer(const ScsiRequest& request) {
    std::uint8_t mode = cdbByte(request, 1) & 0x1F;
    const DeviceBuffer* found = buffer(cdbByte(request, 2));
    if (found == nullptr) return invalidFieldInCdb();
    std::uint32_t offset = cdbBe24(request, 3);
    Bytes answer;
    switch (mode) {
        case kCombined:
            answer = {0x00, 0x00, 0x00, 0x00};
            zek::putBe24(&answer[1], found->capacity);
            answer.insert(answer.end(), found->data.begin(), found->data.end());
            break;
        case kData:
            if (offset > found->data.size()) return invalidFieldInCdb();
            answer.assign(found->data.begin() + offset, found->data.end());
            break;
        case kDescriptor:
            answer = {0x00, 0x00, 0x00, 0x00};
            zek::putBe24(&answer[1], found->capacity);
            break;
        default:
            return invalidFieldInCdb();
    }
    return dataIn(request, answer);
}

ScsiReply SpcUnit::writeBuffer(const ScsiRequest& request) {
    std::uint8_t mode = cdbByte(request, 1) & 0x1F;
    std::uint8_t id = cdbByte(request, 2);
    if (isDownloadMode(mode) || (mode == kData && id == kMicrocodeBuffer))
        return downloadMicrocode(request);
    auto found = buffers_.find(id);
    if (found == buffers_.end() || (mode != kCombined && mode != kData))
        return invalidFieldInCdb();
    std::uint32_t length = 0;
    const std::uint8_t* data = parameterList(request, cdbBe24(request, 6), length);
    std::uint32_t offset = mode == kData ? cdbBe24(request, 3) : 0;
    if (mode == kCombined) {
        if (length < 4) return length == 0 ? good() : parameterListLengthError();
        data += 4;
        length -= 4;
    }
    DeviceBuffer& target = found->second;
    if (std::uint64_t(offset) + length > target.capacity) return invalidFieldInCdb();
    if (target.data.size() < offset + length) target.data.resize(offset + length, 0);
    if (length != 0) std::memcpy(target.data.data() + offset, data, length);
    return good();
}

ScsiReply SpcUnit::sendDiagnostic(const ScsiRequest& request) {
    bool selfTest = (cdbByte(request, 1) & 0x04) != 0;
    std::uint32_t length = 0;
    const std::uint8_t* list = parameterList(request, cdbBe16(request, 3), length);
    if (selfTest && length != 0) return invalidFieldInCdb();
    if (selfTest) {
        ScsiReply reply = good();
        reply.seconds = selfTestSeconds_;
        return reply;
    }
    if (length != 0 && length < 4) return parameterListLengthError();
    lastDiagnostic_.assign(list, list + length);
    return good();
}

ScsiReply SpcUnit::receiveDiagnostic(const ScsiRequest& request) {
    bool pageCodeValid = (cdbByte(request, 1) & 0x01) != 0;
    std::optional<std::uint8_t> code;
    if (pageCodeValid)
        code = cdbByte(request, 2);
    else if (!lastDiagnostic_.empty())
        code = lastDiagnostic_[0];
    if (code && diagnosticResults_.count(*code) != 0)
        return dataIn(request, diagnosticResults_[*code]);
    if (!pageCodeValid && !lastDiagnostic_.empty()) return dataIn(request, lastDiagnostic_);
    if (code && *code != 0x00) return invalidFieldInCdb();
    Bytes supported{0x00, 0x00, 0x00, 0x00, 0x00};
    for (const auto& entry : diagnosticResults_) supported.push_back(entry.first);
    zek::putBe16(&supported[2], static_cast<std::uint32_t>(supported.size() - 4));
    return dataIn(request, supported);
}

}  // namespace sim
