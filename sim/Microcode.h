// Microcode download into a simulated drive and the reboot that follows it.
//
// The simulator's own image format: a 64-byte header, then the body.
//   bytes  0-7   magic "ZEKUCODE"
//   bytes  8-9   header version, 1
//   bytes 10-11  header length, 64
//   bytes 12-15  body length
//   bytes 16-19  CRC-32 of the body
//   bytes 20-35  product identification the image is made for (as INQUIRY bytes 16-31)
//   bytes 36-39  the new microcode level (as INQUIRY bytes 32-35)
//   bytes 40-63  zero
// All numbers are big-endian.
//
// The drive takes an image with WRITE BUFFER in data mode into buffer 4, at contiguous offsets
// from 0. It judges the header as soon as the header is complete and the body when the last byte
// has come; a fault is answered at the piece where the drive finds it: ILLEGAL REQUEST with
// 5/24/00 for a command that does not fit the download (mode, buffer, offset, length) and with
// 5/82/83 for an image that is wrong or damaged. A good image makes the drive reboot: it answers
// nothing while it restarts, then answers not ready (2/3E/00, not self-configured yet) while it
// tests itself, then reports its reset once as a unit attention (6/29/00). An image refused or
// never completed leaves the drive answering as before, with none of these signs.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "sim/ScsiUnit.h"

namespace sim {

struct UnitIdentity;

constexpr std::size_t kMicrocodeHeaderSize = 64;
// The largest image the drive's buffer 4 holds: what a 24-bit offset reaches with 32 KiB pieces.
constexpr std::uint64_t kMicrocodeCapacity = 0x1000000;

std::uint32_t crc32(const std::uint8_t* data, std::size_t size, std::uint32_t crc = 0);

// The header of an image whose body has this length and CRC-32, for writing an image piecewise.
std::vector<std::uint8_t> microcodeHeader(const std::string& product, const std::string& level,
                                          std::uint32_t bodyLength, std::uint32_t bodyCrc);
// An image for a drive whose INQUIRY product identification is `product`.
std::vector<std::uint8_t> buildMicrocodeImage(const std::string& product, const std::string& level,
                                              const std::vector<std::uint8_t>& body);

// How the drive and its port come back after a good image.
enum class RebootReturn {
    ByItself,     // answers nothing for a while, then is back
    AfterRescan,  // the port loses the drive; it is back once the port is rescanned after its
                  // reboot
    Never,        // never answers again
    NeverReady,   // back and answering INQUIRY with the new level, but never ready
};

// The additional sense code and qualifier of a unit attention.
struct AttentionCode {
    std::uint8_t asc, ascq;
};

struct RebootBehaviour {
    RebootReturn kind = RebootReturn::ByItself;
    double seconds = 40;         // from the last piece until the drive answers again
    double selfTestSeconds = 0;  // then not ready while it tests itself, for this long
    // Then this unit attention, once: power on, reset or bus device reset occurred, unless set
    // otherwise; none when empty.
    std::optional<AttentionCode> attention = AttentionCode{0x29, 0x00};
};

class Microcode {
public:
    explicit Microcode(UnitIdentity& identity) : identity_(identity) {}
    Microcode(const Microcode&) = delete;
    Microcode& operator=(const Microcode&) = delete;

    RebootBehaviour& reboot() { return reboot_; }

    // A WRITE BUFFER the drive hands to its download.
    ScsiReply writeBuffer(const ScsiRequest& request);

    // While the drive reboots, and right after it: the answer given in place of the command's own.
    std::optional<ScsiReply> intercept(const ScsiRequest& request);

    // The port was rescanned: a drive that the port lost is found again once its reboot is over.
    void busRescanned();

    // Images taken whole.
    int acceptedImages() const { return acceptedImages_; }
    bool rebooting() const { return phase_ == Phase::Rebooting || phase_ == Phase::SelfTesting; }

private:
    enum class Phase { Running, Rebooting, SelfTesting };

    ScsiReply reject(std::uint8_t asc, std::uint8_t ascq);
    ScsiReply take(const std::uint8_t* data, std::uint32_t length);
    bool headerFits() const;
    ScsiReply complete(std::uint32_t lastPiece);
    bool rebootOver() const;
    void comeBack();

    UnitIdentity& identity_;
    RebootBehaviour reboot_;
    Phase phase_ = Phase::Running;
    std::int64_t backAtMilliseconds_ = 0;
    std::int64_t selfTestOverAtMilliseconds_ = 0;
    std::optional<AttentionCode> attentionPending_;
    bool lostByPort_ = false;
    bool neverReady_ = false;
    // The download in progress.
    std::uint64_t received_ = 0;
    std::vector<std::uint8_t> header_;
    std::uint32_t bodyCrc_ = 0;
    std::string newLevel_;
    int acceptedImages_ = 0;
};

}  // namespace sim
