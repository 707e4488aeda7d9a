// The one small interface every simulated SCSI logical unit sits behind: it takes a CDB, a
// direction and a data buffer and answers SCSI status, sense data, the transferred length and
// the seconds the command took.
#pragma once

#include <array>
#include <cstdint>
#include <deque>
#include <functional>
#include <optional>
#include <utility>
#include <vector>

namespace sim {

enum class Direction { None, In, Out };

struct ScsiRequest {
    std::vector<std::uint8_t> cdb;
    Direction direction = Direction::None;
    std::uint8_t* data = nullptr;
    std::uint32_t length = 0;

    std::uint8_t opcode() const { return cdb.empty() ? 0 : cdb[0]; }
};

struct ScsiReply {
    std::uint8_t status = 0;
    std::vector<std::uint8_t> sense;
    std::uint32_t transferred = 0;
    double seconds = 0;
    // Not 0: the port fails the call with this Windows error instead of answering (the unit did
    // not answer the selection, or the port has lost it).
    std::uint32_t portError = 0;
};

constexpr std::uint8_t kStatusGood = 0x00;
constexpr std::uint8_t kStatusCheckCondition = 0x02;
constexpr std::uint8_t kStatusBusy = 0x08;

// Fixed-format sense data (18 bytes).
std::vector<std::uint8_t> fixedSense(std::uint8_t key, std::uint8_t asc, std::uint8_t ascq);
ScsiReply good(std::uint32_t transferred = 0);
ScsiReply checkCondition(std::uint8_t key, std::uint8_t asc, std::uint8_t ascq);
// The ILLEGAL REQUEST answers every device model gives: 5/24/00, 5/26/00 and 5/1A/00.
constexpr std::uint8_t kIllegalRequest = 0x05;
ScsiReply invalidFieldInCdb();
ScsiReply invalidFieldInParameterList();
ScsiReply parameterListLengthError();
// Copies an answer into the host's buffer, at most the allocation length.
ScsiReply dataIn(const ScsiRequest& request, const std::vector<std::uint8_t>& answer);

// A fault the unit answers instead of (or on top of) a command.
struct UnitFault {
    std::optional<std::uint8_t> opcode;           // only commands with this opcode; any when empty
    std::optional<std::uint8_t> status;           // answer this status (and sense) without running the command
    std::vector<std::uint8_t> sense;
    double seconds = 0;                           // added to the time the command takes
    std::optional<std::uint32_t> transferred;     // report this transferred length
    int times = 1;                                // how many commands it hits; negative: every one
};

class ScsiUnit {
public:
    virtual ~ScsiUnit() = default;

    ScsiReply execute(const ScsiRequest& request);

    // The standard INQUIRY data the port reports for the unit.
    virtual std::vector<std::uint8_t> inquiryData() const = 0;

    // The port that holds the unit was rescanned.
    virtual void busRescanned() {}

    void addFault(UnitFault fault) { faults_.push_back(std::move(fault)); }
    void clearFaults() { faults_.clear(); }

protected:
    // An answer that takes the place of every command for a time (as while the unit reboots);
    // none by default.
    virtual std::optional<ScsiReply> preempt(const ScsiRequest&) { return std::nullopt; }
    virtual ScsiReply handle(const ScsiRequest& request) = 0;

private:
    ScsiReply run(const ScsiRequest& request);

    std::deque<UnitFault> faults_;
};

// A unit that dispatches by opcode through a 256-entry table; opcodes without an entry are
// answered with ILLEGAL REQUEST, invalid command operation code.
class TableDrivenUnit : public ScsiUnit {
public:
    using Handler = std::function<ScsiReply(const ScsiRequest&)>;

protected:
    void on(std::uint8_t opcode, Handler handler) { table_[opcode] = std::move(handler); }
    ScsiReply handle(const ScsiRequest& request) override;

private:
    std::array<Handler, 256> table_{};
};

}  // namespace sim
