// A simulated SSC tape drive with a simulated cartridge: records and filemarks per partition,
// end of data, early warning, write protection and medium removal prevention, answered with
// the status and sense data of a real drive. Every command it receives is in the machine's
// pass-through record; vendor commands and diagnostics are answered without being interpreted.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "sim/SpcUnit.h"

namespace sim {

// One logical object on the medium: a data block or a filemark.
struct TapeObject {
    bool filemark = false;
    std::vector<std::uint8_t> data;

    static TapeObject block(std::vector<std::uint8_t> bytes) { return {false, std::move(bytes)}; }
    static TapeObject mark() { return {true, {}}; }
};

struct TapePartition {
    std::vector<TapeObject> objects;  // end of data follows the last one
    std::uint64_t capacity = 0;       // bytes of block data the partition holds

    std::uint64_t bytesBefore(std::size_t position) const;
};

// A medium auxiliary memory attribute: its format byte and value.
struct TapeAttribute {
    std::uint8_t format = 0;
    std::vector<std::uint8_t> value;
};

struct TapeCartridge {
    static constexpr std::uint64_t kDefaultCapacity = 64ull << 20;
    static constexpr std::uint64_t kDefaultEarlyWarning = 1ull << 20;

    TapeCartridge();

    std::vector<TapePartition> partitions;
    std::uint64_t nativeCapacity = kDefaultCapacity;
    // Bytes before the end of a partition at which the drive starts to warn of its end.
    std::uint64_t earlyWarningSize = kDefaultEarlyWarning;
    bool writeProtected = false;
    std::uint8_t densityCode = 0x44;
    std::map<std::uint16_t, TapeAttribute> attributes;
};

class TapeDrive : public SpcUnit {
public:
    static constexpr std::uint32_t kMaxBlockLength = 0x800000;
    static constexpr std::uint32_t kMinBlockLength = 1;

    explicit TapeDrive(UnitIdentity identity = {});

    // An operator (or a library's picker) inserts a cartridge: the drive loads it and reports
    // the medium change as a unit attention. False when a cartridge is already in the drive.
    bool insertCartridge(TapeCartridge cartridge);
    // Unloads as UNLOAD does (and a library through its own path to the drive, past what the
    // host is told first): false without a cartridge or while its removal is prevented.
    bool unloadCartridge();
    // Takes out the cartridge that an UNLOAD ejected (or, while not loaded, the one inside).
    std::optional<TapeCartridge> removeCartridge();
    // With true, UNLOAD leaves the cartridge in the drive, unloaded, until removeCartridge.
    void setUnloadKeepsCartridge(bool keep) { unloadKeepsCartridge_ = keep; }

    bool hasCartridge() const { return cartridge_.has_value(); }
    bool isLoaded() const { return loaded_; }
    TapeCartridge* cartridge() { return cartridge_ ? &*cartridge_ : nullptr; }
    const std::optional<TapeCartridge>& ejectedCartridge() const { return ejected_; }
    std::uint32_t partition() const { return partition_; }
    std::uint64_t position() const { return position_; }
    bool isMediumRemovalPrevented() const { return removalPrevented_; }

    // The block length of fixed-block mode; 0 is variable-block mode.
    std::uint32_t blockLength() const { return descriptorBlockLength_; }
    void setBlockLength(std::uint32_t length) { descriptorBlockLength_ = length; }
    std::uint8_t bufferedMode() const { return bufferedMode_; }
    // Partition capacities in bytes that FORMAT MEDIUM with a partitioning format type applies;
    // MODE SELECT of the medium partition page sets them too.
    void setPartitionLayout(std::vector<std::uint64_t> capacities) { partitionLayout_ = std::move(capacities); }
    const std::vector<std::uint64_t>& partitionLayout() const { return partitionLayout_; }
    // The control data protection page (0Ah, subpage F0h) as MODE SENSE returns it. The mode
    // pages are the unit's; the header, the block descriptor and pages 10h and 11h follow the
    // drive's state.
    void setDataProtectionPage(std::vector<std::uint8_t> page) { setModePage(std::move(page)); }

    // Another initiator holds a reservation: commands that need access answer RESERVATION CONFLICT.
    void setReservedByOtherInitiator(bool reserved) { reservedByOther_ = reserved; }
    bool isReserved() const { return reserved_; }
    const std::vector<std::uint64_t>& registeredKeys() const { return registeredKeys_; }
    std::optional<std::uint8_t> persistentReservationType() const { return reservationType_; }

    // The two 8-character texts the last DISPLAY MESSAGE showed.
    const std::string& displayedMessage1() const { return message1_; }
    const std::string& displayedMessage2() const { return message2_; }

protected:
    ScsiReply handle(const ScsiRequest& request) override;
    ScsiReply testUnitReady(const ScsiRequest& request) override;
    bool selectBlockDescriptor(const std::uint8_t* descriptor) override;

private:
    using Member = ScsiReply (TapeDrive::*)(const ScsiRequest&);

    std::optional<ScsiReply> notReady() const;
    std::optional<ScsiReply> notWritable() const;
    TapePartition& current() { return cartridge_->partitions[partition_]; }
    bool pastEarlyWarning() const;
    void rewindTo(std::uint32_t partition);

    ScsiReply rewind(const ScsiRequest& request);
    ScsiReply formatMedium(const ScsiRequest& request);
    ScsiReply readBlockLimits(const ScsiRequest& request);
    ScsiReply read(const ScsiRequest& request);
    ScsiReply write(const ScsiRequest& request);
    ScsiReply setCapacity(const ScsiRequest& request);
    ScsiReply writeFilemarks(const ScsiRequest& request);
    ScsiReply space(const ScsiRequest& request);
    ScsiReply verify(const ScsiRequest& request);
    ScsiReply reserve(const ScsiRequest& request);
    ScsiReply release(const ScsiRequest& request);
    ScsiReply erase(const ScsiRequest& request);
    ScsiReply loadUnload(const ScsiRequest& request);
    ScsiReply preventAllowMediumRemoval(const ScsiRequest& request);
    ScsiReply locate10(const ScsiRequest& request);
    ScsiReply readPosition(const ScsiRequest& request);
    ScsiReply reportDensitySupport(const ScsiRequest& request);
    ScsiReply logSelect(const ScsiRequest& request);
    ScsiReply persistentReserveIn(const ScsiRequest& request);
    ScsiReply persistentReserveOut(const ScsiRequest& request);
    ScsiReply readAttribute(const ScsiRequest& request);
    ScsiReply writeAttribute(const ScsiRequest& request);
    ScsiReply locate16(const ScsiRequest& request);
    ScsiReply securityProtocolIn(const ScsiRequest& request);
    ScsiReply maintenanceIn(const ScsiRequest& request);
    ScsiReply securityProtocolOut(const ScsiRequest& request);
    ScsiReply displayMessage(const ScsiRequest& request);
    ScsiReply reportDynamicRuntimeInformation(const ScsiRequest& request);
    ScsiReply modeSense6(const ScsiRequest& request);
    ScsiReply modeSelect6(const ScsiRequest& request);

    // Brings the mode data the unit answers up to the drive's state.
    void refreshModeData();
    std::optional<std::vector<std::uint64_t>> partitionsOf(const std::uint8_t* page, std::size_t length) const;

    ScsiReply readObjects(std::uint32_t count, bool fixed, bool sili, std::uint8_t* data, std::uint32_t size);
    ScsiReply appendObjects(std::vector<TapeObject> objects, bool countsObjects, std::uint32_t requested);
    ScsiReply spaceBlocks(std::int32_t count);
    ScsiReply spaceFilemarks(std::int32_t count);
    ScsiReply locate(std::uint32_t partition, std::uint64_t objectId);

    std::optional<TapeCartridge> cartridge_;
    std::optional<TapeCartridge> ejected_;
    bool loaded_ = false;
    bool unloadKeepsCartridge_ = false;
    std::uint32_t partition_ = 0;
    std::uint64_t position_ = 0;
    bool removalPrevented_ = false;
    std::uint8_t bufferedMode_ = 1;
    std::vector<std::uint64_t> partitionLayout_;
    std::optional<std::vector<std::uint8_t>> unitAttention_;
    bool reservedByOther_ = false;
    bool reserved_ = false;
    std::vector<std::uint64_t> registeredKeys_;
    std::optional<std::uint8_t> reservationType_;
    std::uint32_t reservationGeneration_ = 0;
    std::string message1_;
    std::string message2_;
};

}  // namespace sim
