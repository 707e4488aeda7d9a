/*
 * Builds microcode images and plays the drive's side of a download, from the first WRITE BUFFER to
 * the return after the reboot. writeBuffer checks each command and hands its bytes to take, which
 * collects the header, runs the CRC over the body and calls complete at the last byte. complete
 * sets moments on the machine clock, but nothing runs when they pass: intercept and busRescanned
 * compare them with the present time when they are called. intercept therefore has to see a
 * command before the drive's own handling does.
 */
#include "sim/Microcode.h"

#include <algorithm>
#include <array>
#include <cstring>

#include "core/Bytes.h"
#include "platform/win.h"
#include "sim/Machine.h"
#include "sim/SpcUnit.h"

namespace sim {

namespace {

constexpr char kMagic[] = "ZEKUCODE";
constexpr std::size_t kMagicSize = 8;
constexpr std::uint16_t kHeaderVersion = 1;
constexpr std::size_t kBodyLengthAt = 12;
constexpr std::size_t kBodyCrcAt = 16;
constexpr std::size_t kProductAt = 20;
constexpr std::size_t kProductSize = 16;
constexpr std::size_t kLevelAt = 36;
constexpr std::size_t kLevelSize = 4;

constexpr std::uint8_t kDataMode = 0x02;
constexpr std::uint8_t kMicrocodeBuffer = 0x04;
constexpr std::uint8_t kOpcodeInquiry = 0x12;
constexpr std::uint8_t kOpcodeRequestSense = 0x03;

// Invalid field in CDB, and the drive's own "image rejected".
constexpr std::uint8_t kInvalidField[] = {0x24, 0x00};
constexpr std::uint8_t kBadImage[] = {0x82, 0x83};

// One entry per byte value for the reflected CRC-32, lowest bit first. Entry 128 shifts down to 1
// in seven rounds, and the eighth turns it into 0xEDB88320.
std::array<std::uint32_t, 256> crcTable() {
    std::array<std::uint32_t, 256> table{};
    for (std::uint32_t n = 0; n < 256; ++n) {
        std::uint32_t c = n;
        for (int k = 0; k < 8; ++k) c = (c & 1) != 0 ? 0xEDB88320u ^ (c >> 1) : c >> 1;
        table[n] = c;
    }
    return table;
}

// Cuts or fills with spaces to exactly `width` characters: with width 4, "B12345" becomes "B123",
// and "B1" gets two spaces.
std::string padded(const std::string& text, std::size_t width) {
    std::string field = text.substr(0, width);
    field.resize(width, ' ');
    return field;
}

ScsiReply noAnswer(std::uint32_t error) {
    ScsiReply reply;
    reply.portError = error;
    return reply;
}

}  // namespace

// The result for one piece can be passed as `crc` for the next, because the inversion on entry
// undoes the one on exit. An empty piece returns `crc` unchanged.
std::uint32_t crc32(const std::uint8_t* data, std::size_t size, std::uint32_t crc) {
    static const std::array<std::uint32_t, 256> table = crcTable();
    crc = ~crc;
    for (std::size_t i = 0; i < size; ++i) crc = table[(crc ^ data[i]) & 0xFF] ^ (crc >> 8);
    return ~crc;
}

std::vector<std::uint8_t> microcodeHeader(const std::string& product, const std::string& level,
                                          std::uint32_t bodyLength, std::uint32_t bodyCrc) {
    std::vector<std::uint8_t> header(kMicrocodeHeaderSize, 0);
    std::memcpy(header.data(), kMagic, kMagicSize);
    zek::putBe16(header.data() + 8, kHeaderVersion);
    zek::putBe16(header.data() + 10, kMicrocodeHeaderSize);
    zek::putBe32(header.data() + kBodyLengthAt, bodyLength);
    zek::putBe32(header.data() + kBodyCrcAt, bodyCrc);
    std::string productField = padded(product, kProductSize);
    std::memcpy(header.data() + kProductAt, productField.data(), kProductSize);
    std::string levelField = padded(level, kLevelSize);
    std::memcpy(header.data() + kLevelAt, levelField.data(), kLevelSize);
    return header;
}

// The stored length and CRC cover the body alone: a 100-byte body gives a 164-byte image whose
// header says 100.
std::vector<std::uint8_t> buildMicrocodeImage(const std::string& product, const std::string& level,
                                              const std::vector<std::uint8_t>& body) {
    std::vector<std::uint8_t> image = microcodeHeader(
        product, level, static_cast<std::uint32_t>(body.size()), crc32(body.data(), body.size()));
    image.insert(image.end(), body.begin(), body.end());
    return image;
}

// Forgets the whole download, not just the faulty piece, so the next piece is accepted only at
// offset 0.
ScsiReply Microcode::reject(std::uint8_t asc, std::uint8_t ascq) {
    received_ = 0;
    header_.clear();
    bodyCrc_ = 0;
    return checkCondition(0x05, asc, ascq);
}

ScsiReply Microcode::writeBuffer(const ScsiRequest& request) {
    if (request.cdb.size() < 10) return reject(kInvalidField[0], kInvalidField[1]);
    std::uint8_t mode = request.cdb[1] & 0x1F;
    std::uint8_t bufferId = request.cdb[2];
    std::uint32_t offset = zek::getBe24(request.cdb.data() + 3);
    std::uint32_t length = zek::getBe24(request.cdb.data() + 6);
    if (mode != kDataMode || bufferId != kMicrocodeBuffer)
        return reject(kInvalidField[0], kInvalidField[1]);
    // A length of 0 needs no buffer. At offset 0 such a command just drops an unfinished download
    // and answers good.
    if (length != 0 &&
        (request.direction != Direction::Out || request.data == nullptr || request.length < length))
        return reject(kInvalidField[0], kInvalidField[1]);
    if (offset == 0) {
        received_ = 0;
        header_.clear();
        bodyCrc_ = 0;
    } else if (offset != received_) {
        return reject(kInvalidField[0], kInvalidField[1]);
    }
    if (received_ + length > kMicrocodeCapacity) return reject(kInvalidField[0], kInvalidField[1]);
    return take(request.data, length);
}

// Needs all 64 header bytes. The body limit leaves room for the header, which keeps the total
// within kMicrocodeCapacity.
bool Microcode::headerFits() const {
    const std::uint8_t* h = header_.data();
    std::string product(reinterpret_cast<const char*>(h + kProductAt), kProductSize);
    return std::memcmp(h, kMagic, kMagicSize) == 0 && zek::getBe16(h + 8) == kHeaderVersion &&
           zek::getBe16(h + 10) == kMicrocodeHeaderSize &&
           zek::getBe32(h + kBodyLengthAt) <= kMicrocodeCapacity - kMicrocodeHeaderSize &&
           product == padded(identity_.product, kProductSize);
}

// Pieces may split the header anywhere. After 40 bytes, a piece of 100 gives `used` = 24 for the
// header and 76 bytes to the CRC.
ScsiReply Microcode::take(const std::uint8_t* data, std::uint32_t length) {
    std::uint32_t used = 0;
    if (header_.size() < kMicrocodeHeaderSize) {
        used = static_cast<std::uint32_t>(
            std::min<std::size_t>(length, kMicrocodeHeaderSize - header_.size()));
        header_.insert(header_.end(), data, data + used);
        if (header_.size() == kMicrocodeHeaderSize && !headerFits())
            return reject(kBadImage[0], kBadImage[1]);
    }
    if (header_.size() < kMicrocodeHeaderSize) {
        received_ += length;
        return good(length);
    }
    std::uint64_t total =
        kMicrocodeHeaderSize + std::uint64_t(zek::getBe32(header_.data() + kBodyLengthAt));
    if (received_ + length > total) return reject(kInvalidField[0], kInvalidField[1]);
    bodyCrc_ = crc32(data + used, length - used, bodyCrc_);
    received_ += length;
    if (received_ == total) return complete(length);
    return good(length);
}

ScsiReply Microcode::complete(std::uint32_t lastPiece) {
    if (bodyCrc_ != zek::getBe32(header_.data() + kBodyCrcAt))
        return reject(kBadImage[0], kBadImage[1]);
    // Taken before the header is cleared, and held apart from identity_ so that the old level
    // stays until comeBack.
    newLevel_.assign(reinterpret_cast<const char*>(header_.data() + kLevelAt), kLevelSize);
    received_ = 0;
    header_.clear();
    bodyCrc_ = 0;
    ++acceptedImages_;
    phase_ = Phase::Rebooting;
    attentionPending_.reset();
    neverReady_ = false;
    lostByPort_ = reboot_.kind == RebootReturn::AfterRescan;
    backAtMilliseconds_ = Machine::instance().momentAfter(reboot_.seconds);
    selfTestOverAtMilliseconds_ =
        Machine::instance().momentAfter(reboot_.seconds + reboot_.selfTestSeconds);
    return good(lastPiece);
}

bool Microcode::rebootOver() const {
    return reboot_.kind != RebootReturn::Never &&
           Machine::instance().nowMilliseconds() >= backAtMilliseconds_;
}

void Microcode::comeBack() {
    identity_.revision = newLevel_;
    phase_ = Phase::SelfTesting;
    neverReady_ = reboot_.kind == RebootReturn::NeverReady;
}

// A rescan during the restart has no effect: with a 40-second reboot, one at 30 leaves the drive
// lost and another is needed from 40 on.
void Microcode::busRescanned() {
    if (phase_ == Phase::Rebooting && rebootOver()) lostByPort_ = false;
}

// An empty result leaves the command to the caller to answer. With 40 seconds of reboot and 10 of
// self-test, a drive that returns by itself answers TEST UNIT READY with ERROR_IO_DEVICE at 30,
// 2/3E/00 at 45 and 6/29/00 at 50; the next one is let through.
std::optional<ScsiReply> Microcode::intercept(const ScsiRequest& request) {
    if (phase_ == Phase::Rebooting) {
        if (lostByPort_) return noAnswer(ERROR_DEVICE_NOT_CONNECTED);
        if (!rebootOver()) return noAnswer(ERROR_IO_DEVICE);
        comeBack();
    }
    // These two leave before the self-test phase and the attention are touched, so polling with
    // INQUIRY neither ends the phase nor uses up the attention.
    bool answeredAnyway =
        request.opcode() == kOpcodeInquiry || request.opcode() == kOpcodeRequestSense;
    if (answeredAnyway) return std::nullopt;
    if (phase_ == Phase::SelfTesting) {
        if (Machine::instance().nowMilliseconds() < selfTestOverAtMilliseconds_)
            return checkCondition(0x02, 0x3E, 0x00);
        phase_ = Phase::Running;
        attentionPending_ = reboot_.attention;
    }
    if (attentionPending_) {
        AttentionCode code = *attentionPending_;
        attentionPending_.reset();
        return checkCondition(0x06, code.asc, code.ascq);
    }
    if (neverReady_) return checkCondition(0x02, 0x04, 0x01);
    return std::nullopt;
}

}  // namespace sim
