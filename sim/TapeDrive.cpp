/*
 * Simulates a SCSI tape drive whose medium is held in memory: each partition of a cartridge is a
 * list of objects, either data blocks or filemarks. The constructor ties opcodes to member
 * functions, and handle() lets a command through to them only after it has dealt with a pending
 * unit attention and a foreign reservation. Handlers check readiness first, because the tape
 * commands then work on the inserted cartridge through partition_ and position_. position_ is an
 * index into the current partition's objects and must stay between 0 and their count, where the
 * count itself means end of data. Writing cuts off what lies behind the position, while mode data
 * is rebuilt from this state just before the host reads or changes it.
 */
#include "sim/TapeDrive.h"

#include <algorithm>
#include <cstring>
#include <utility>

#include "core/Bytes.h"
#include "sim/Machine.h"
#include "sim/TapeVpd.h"

namespace sim {

namespace {

using zek::getBe16;
using zek::getBe24;
using zek::getBe32;
using zek::getBe64;
using zek::putBe16;
using zek::putBe32;
using zek::putBe64;

// Sense keys, which occupy the low four bits of sense byte 2. kNoSense still travels with CHECK
// CONDITION here: it reports a filemark, an odd block length or early warning rather than a
// failure.
constexpr std::uint8_t kNoSense = 0x00;
constexpr std::uint8_t kNotReady = 0x02;
constexpr std::uint8_t kUnitAttention = 0x06;
constexpr std::uint8_t kDataProtect = 0x07;
constexpr std::uint8_t kBlankCheck = 0x08;
constexpr std::uint8_t kAbortedCommand = 0x0B;
constexpr std::uint8_t kVolumeOverflow = 0x0D;

// These bits share sense byte 2 with the sense key, so they are ORed in and never assigned.
constexpr std::uint8_t kFilemarkFlag = 0x80;
constexpr std::uint8_t kEomFlag = 0x40;
constexpr std::uint8_t kIliFlag = 0x20;

constexpr std::uint8_t kStatusReservationConflict = 0x18;

// CHECK CONDITION with the tape flags of sense byte 2 and, when given, the INFORMATION field
// (the residue of the command); `transferred` bytes of data went to the host all the same.
ScsiReply tapeCondition(std::uint8_t key, std::uint8_t asc, std::uint8_t ascq, std::uint8_t flags,
                        std::optional<std::int64_t> information = std::nullopt,
                        std::uint32_t transferred = 0) {
    ScsiReply reply = checkCondition(key, asc, ascq);
    // ORed so that the sense key checkCondition() has put in the low bits survives.
    reply.sense[2] |= flags;
    if (information) {
        // This bit marks the INFORMATION field as valid; without it a host ignores bytes 3 to 6.
        // The cast keeps a negative residue as two's complement, so -500 is sent as FFFFFE0Ch.
        reply.sense[0] |= 0x80;
        putBe32(&reply.sense[3], static_cast<std::uint32_t>(*information));
    }
    reply.transferred = transferred;
    return reply;
}

// Blank check 00h/05h. Readers and spacers return it without moving beyond the last object, so a
// repeated command meets the same end again.
ScsiReply endOfData(std::int64_t residue, std::uint32_t transferred = 0) {
    return tapeCondition(kBlankCheck, 0x00, 0x05, 0, residue, transferred);
}
// Reported when a read or a block-wise space runs into a mark. The residue counts the requested
// units not done, for example 2 when a read of 4 blocks finds the mark after 2.
ScsiReply filemarkDetected(std::int64_t residue, std::uint32_t transferred = 0) {
    return tapeCondition(kNoSense, 0x00, 0x01, kFilemarkFlag, residue, transferred);
}
// The backward counterpart of endOfData(): position_ is 0 and `residue` steps are still owed.
ScsiReply beginningOfPartition(std::int64_t residue) {
    return tapeCondition(kNoSense, 0x00, 0x04, kEomFlag, residue);
}
ScsiReply reservationConflict() {
    ScsiReply reply;
    reply.status = kStatusReservationConflict;
    return reply;
}

// Answers at most the allocation length of the CDB and of the host's buffer.
ScsiReply answer(const ScsiRequest& request, std::vector<std::uint8_t> bytes,
                 std::uint32_t allocationLength) {
    // Callers fill in the length fields of the data before they call, so a shortened answer still
    // tells the host how much there was to fetch.
    if (bytes.size() > allocationLength) bytes.resize(allocationLength);
    return dataIn(request, bytes);
}

// Extends the sign of a 24-bit two's complement count: FFFFFEh has bit 23 set, becomes FFFFFFFEh
// and so -2, while 000002h stays 2.
std::int32_t signed24(const std::uint8_t* p) {
    std::uint32_t value = getBe24(p);
    return static_cast<std::int32_t>(value & 0x800000 ? value | 0xFF000000u : value);
}

// Writes a fixed-width text field: longer text is cut, shorter text is padded with spaces, and no
// terminating zero is stored. The vector must already reach offset + width.
void putText(std::vector<std::uint8_t>& bytes, std::size_t offset, std::size_t width,
             const char* text) {
    std::size_t length = std::strlen(text);
    for (std::size_t i = 0; i < width; ++i)
        bytes[offset + i] = i < length ? std::uint8_t(text[i]) : ' ';
}

// One row of the density report. densityDescriptor() gives bitsPerMm 24 bits, name 8 characters
// and description 20, so longer values would be cut.
struct Density {
    std::uint8_t code;
    std::uint32_t bitsPerMm;
    std::uint16_t tracks;
    std::uint32_t capacityMegabytes;
    const char* name;
    const char* description;
};

// Densities the drive writes, oldest first; the last one is its default.
const Density kDensities[] = {
    {0x42, 12000, 1024, 800000, "ZEK-D2", "Simulated density 2"},
    {0x44, 16000, 2048, 1600000, "ZEK-D4", "Simulated density 4"},
};

// 16 bytes of numbers followed by text fields of 8, 8 and 20 characters.
constexpr std::size_t kDensityDescriptorLength = 52;

std::vector<std::uint8_t> densityDescriptor(const Density& density, bool writable, bool isDefault) {
    std::vector<std::uint8_t> d(kDensityDescriptorLength, 0);
    d[0] = density.code;
    d[1] = density.code;
    // 80h says the drive can write this density, 20h that it is the default one.
    d[2] = static_cast<std::uint8_t>((writable ? 0x80 : 0) | (isDefault ? 0x20 : 0));
    zek::putBe24(&d[5], density.bitsPerMm);
    putBe16(&d[8], 127);  // media width, tenths of millimetres
    putBe16(&d[10], density.tracks);
    putBe32(&d[12], density.capacityMegabytes);
    putText(d, 16, 8, "ZEK");
    putText(d, 24, 8, density.name);
    putText(d, 32, 20, density.description);
    return d;
}

// Mode pages a drive starts with: control, data compression (enabled), device configuration
// and medium partition (both kept up to date with the cartridge), the device configuration
// extension (data safe mode off), power condition (idle C after 600 s), the control data
// protection subpage (no logical block protection) and the maker's subpages 40h (skip sync
// off) and 43h (archive mode unthread off) of page 30h.
constexpr std::uint8_t kDeviceConfigurationPage = 0x10;
constexpr std::uint8_t kMediumPartitionPage = 0x11;
// The partition page has 16 bytes with its sizes starting at byte 8, which leaves room for four
// sizes of two bytes. Raising this number needs a longer page in kDefaultModePages, or
// refreshModeData() would write past its end.
constexpr std::size_t kMaximumPartitions = 4;
constexpr std::size_t kPartitionSizes = 8;  // offset of the sizes in the partition page
// Decimal, not 1,048,576. refreshModeData() reports sizes in this unit and partitionsOf() reads
// them in it when the host picks size unit 2.
constexpr std::uint64_t kMegabyte = 1000000;

// Builds a zeroed page in subpage format. Bit 40h of byte 0 announces that format, which moves the
// length into two bytes at offset 2 and makes the header 4 bytes instead of 2; modeSelect6() tells
// the two layouts apart by the same bit.
std::vector<std::uint8_t> subpage(std::uint8_t code, std::uint8_t subpageCode,
                                  std::size_t bodyLength) {
    std::vector<std::uint8_t> page(4 + bodyLength, 0);
    page[0] = static_cast<std::uint8_t>(0x40 | code);
    page[1] = subpageCode;
    putBe16(&page[2], static_cast<std::uint32_t>(bodyLength));
    return page;
}

// The second byte holds the number of bytes after the two-byte header, 26h or 38, so the page is
// 40 bytes long.
std::vector<std::uint8_t> powerConditionPage() {
    std::vector<std::uint8_t> page(2 + 0x26, 0);
    page[0] = 0x1A;
    page[1] = 0x26;
    page[3] = 0x08;            // idle C condition enabled
    putBe32(&page[16], 6000);  // idle C condition timer, 100 ms units
    return page;
}

// In the pages written out here byte 1 must equal the page size less 2; 0Eh belongs to 16 bytes.
// In the partition page, byte 2 is the number of additional partitions allowed, and the 30h in
// byte 4 holds size unit 2 in bits 3 and 4, matching the megabytes that refreshModeData() stores.
const std::vector<std::uint8_t> kDefaultModePages[] = {
    {0x0A, 0x0A, 0x02, 0, 0, 0, 0, 0, 0xFF, 0xFF, 0, 0},
    {0x0F, 0x0E, 0xC0, 0x80, 0, 0, 0, 0x01, 0, 0, 0, 0x01, 0, 0, 0, 0},
    {kDeviceConfigurationPage, 0x0E, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
    {kMediumPartitionPage, 0x0E, kMaximumPartitions - 1, 0, 0x30, 0x03, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
    subpage(kDeviceConfigurationPage, 0x01, 0x1C),
    powerConditionPage(),
    subpage(0x0A, 0xF0, 0x1C),
    subpage(0x30, 0x40, 0x0C),
    subpage(0x30, 0x43, 0x0C),
};

// Medium auxiliary memory attributes below this identifier belong to the drive and are read only.
constexpr std::uint16_t kFirstHostAttribute = 0x0800;
// The parameter list must have exactly this length: the reservation key is read from offset 0 and
// the service action key from offset 8.
constexpr std::uint32_t kPersistentReserveParameterLength = 24;

}  // namespace

// Sums the data sizes in front of `position`, which may lie beyond the end. The cost grows with
// the number of objects, so appendObjects() asks once and then keeps its own running total.
std::uint64_t TapePartition::bytesBefore(std::size_t position) const {
    std::uint64_t bytes = 0;
    for (std::size_t i = 0; i < position && i < objects.size(); ++i)
        bytes += objects[i].data.size();
    return bytes;
}

// A new cartridge has one partition of full native capacity, the same layout that formatMedium()
// produces for format type 0. There must be at least one, since the drive starts in partition 0.
TapeCartridge::TapeCartridge() {
    partitions.resize(1);
    partitions[0].capacity = nativeCapacity;
}

TapeDrive::TapeDrive(UnitIdentity identity) : SpcUnit(std::move(identity)) {
    struct Command {
        std::uint8_t opcode;
        std::size_t cdbLength;  // shorter CDBs are refused before the handler reads them
        Member member;
    };
    // The length beside each opcode has to cover the highest CDB byte its handler indexes, as the
    // handlers do not test the size themselves. READ ATTRIBUTE, for instance, reads an allocation
    // length from bytes 10 to 13 and is listed with 16.
    static const Command kCommands[] = {
        {0x01, 6, &TapeDrive::rewind},
        {0x04, 6, &TapeDrive::formatMedium},
        {0x05, 6, &TapeDrive::readBlockLimits},
        {0x08, 6, &TapeDrive::read},
        {0x0A, 6, &TapeDrive::write},
        {0x0B, 6, &TapeDrive::setCapacity},
        {0x10, 6, &TapeDrive::writeFilemarks},
        {0x11, 6, &TapeDrive::space},
        {0x13, 6, &TapeDrive::verify},
        {0x15, 6, &TapeDrive::modeSelect6},
        {0x16, 6, &TapeDrive::reserve},
        {0x17, 6, &TapeDrive::release},
        {0x19, 6, &TapeDrive::erase},
        {0x1A, 6, &TapeDrive::modeSense6},
        {0x1B, 6, &TapeDrive::loadUnload},
        {0x1E, 6, &TapeDrive::preventAllowMediumRemoval},
        {0x2B, 10, &TapeDrive::locate10},
        {0x34, 10, &TapeDrive::readPosition},
        {0x44, 10, &TapeDrive::reportDensitySupport},
        {0x4C, 10, &TapeDrive::logSelect},
        {0x5E, 10, &TapeDrive::persistentReserveIn},
        {0x5F, 10, &TapeDrive::persistentReserveOut},
        {0x8C, 16, &TapeDrive::readAttribute},
        {0x8D, 16, &TapeDrive::writeAttribute},
        {0x92, 16, &TapeDrive::locate16},
        {0xA2, 12, &TapeDrive::securityProtocolIn},
        {0xA3, 12, &TapeDrive::maintenanceIn},
        {0xB5, 12, &TapeDrive::securityProtocolOut},
        {0xC0, 6, &TapeDrive::displayMessage},
        {0xD1, 12, &TapeDrive::reportDynamicRuntimeInformation},
    };
    // The lambda copies the table row but holds the drive by pointer, so the handlers are usable
    // only while this object stays at the address where it was built.
    for (const Command& command : kCommands)
        on(command.opcode, [this, command](const ScsiRequest& r) {
            return r.cdb.size() < command.cdbLength ? invalidFieldInCdb()
                                                    : (this->*command.member)(r);
        });
    // The pages must be installed before refreshModeData(), which writes into their bytes by
    // index.
    for (const auto& page : kDefaultModePages) setModePage(page);
    refreshModeData();
    giveTapeVpd(*this, false, kFirstLoadId);
}

// Refuses a second cartridge, even when the one inside has been unloaded in place. An ejected
// cartridge that nobody collected is dropped.
bool TapeDrive::insertCartridge(TapeCartridge cartridge) {
    if (cartridge_) return false;
    cartridge_ = std::move(cartridge);
    ejected_.reset();
    loaded_ = true;
    rewindTo(0);
    // 28h/00h tells the host that the medium may have changed. handle() delivers it once, in place
    // of the next command that is not exempt.
    unitAttention_ = fixedSense(kUnitAttention, 0x28, 0x00);
    return true;
}

// Hands out the ejected cartridge, or one that was unloaded but kept in the drive. A loaded
// cartridge stays where it is and the result is empty.
std::optional<TapeCartridge> TapeDrive::removeCartridge() {
    std::optional<TapeCartridge> taken;
    if (ejected_) {
        // Swapping with an empty optional also clears the member. Moving from it would leave it
        // engaged with a hollow cartridge, and the drive would still seem to hold one.
        taken.swap(ejected_);
    } else if (cartridge_ && !loaded_) {
        taken.swap(cartridge_);
    }
    return taken;
}

// Gate in front of the command table. A pending unit attention is checked first and uses up the
// command: it is not executed and the host has to send it again. Only then does a reservation held
// by another host matter.
ScsiReply TapeDrive::handle(const ScsiRequest& request) {
    std::uint8_t opcode = request.opcode();
    // REQUEST SENSE, INQUIRY and REPORT LUNS are carried out despite a unit attention and leave it
    // pending here for a later command.
    bool answersThroughAttention = opcode == 0x03 || opcode == 0x12 || opcode == 0xA0;
    if (unitAttention_ && !answersThroughAttention) {
        ScsiReply reply;
        reply.status = kStatusCheckCondition;
        reply.sense = std::move(*unitAttention_);
        // Needed because an optional that was moved from still counts as set; the attention would
        // otherwise come back with empty sense data.
        unitAttention_.reset();
        return reply;
    }
    // Commands another host may still send: those that identify the unit or read its sense, log
    // and maintenance data, and those that deal with reservations. Any other opcode ends in a
    // reservation conflict.
    static const std::uint8_t kAllowedWhileReserved[] = {0x03, 0x12, 0x17, 0x4D,
                                                         0x5E, 0x5F, 0xA0, 0xA3};
    if (reservedByOther_ &&
        std::find(std::begin(kAllowedWhileReserved), std::end(kAllowedWhileReserved), opcode) ==
            std::end(kAllowedWhileReserved))
        return reservationConflict();
    return SpcUnit::handle(request);
}

// Empty when the tape can be used. Without a cartridge the answer is 3Ah/00h, medium not present;
// with an unloaded one it is 04h/02h, which asks for a LOAD. Handlers that touch partitions call
// this first because they dereference cartridge_.
std::optional<ScsiReply> TapeDrive::notReady() const {
    if (!cartridge_) return checkCondition(kNotReady, 0x3A, 0x00);
    if (!loaded_) return checkCondition(kNotReady, 0x04, 0x02);
    return std::nullopt;
}

std::optional<ScsiReply> TapeDrive::notWritable() const {
    // Readiness has to come first, since the next test reads the cartridge.
    if (auto failure = notReady()) return failure;
    if (cartridge_->writeProtected) return checkCondition(kDataProtect, 0x27, 0x00);
    return std::nullopt;
}

// Tells whether the data in front of the position reaches into the last earlyWarningSize bytes of
// the partition. With a capacity of 1000 and a zone of 100 it is true from 901 bytes on. A
// partition no larger than the zone warns from its first byte. Needs a cartridge in the drive.
bool TapeDrive::pastEarlyWarning() const {
    const TapePartition& p = cartridge_->partitions[partition_];
    std::uint64_t warning =
        p.capacity > cartridge_->earlyWarningSize ? p.capacity - cartridge_->earlyWarningSize : 0;
    return p.bytesBefore(position_) > warning;
}

// Sets both fields together, because a position means nothing in another partition and might lie
// beyond its end.
void TapeDrive::rewindTo(std::uint32_t partition) {
    partition_ = partition;
    position_ = 0;
}

ScsiReply TapeDrive::testUnitReady(const ScsiRequest& request) {
    ScsiReply unit = SpcUnit::testUnitReady(request);
    if (unit.status != kStatusGood) return unit;
    if (auto failure = notReady()) return *failure;
    return good();
}

ScsiReply TapeDrive::rewind(const ScsiRequest&) {
    if (auto failure = notReady()) return *failure;
    // Returns to the start of the current partition, not to partition 0 as loading does.
    position_ = 0;
    return good();
}

// Bit 0 of byte 4 chooses load or unload. Loading a cartridge that is already loaded is accepted
// and simply rewinds it to partition 0.
ScsiReply TapeDrive::loadUnload(const ScsiRequest& request) {
    bool load = (request.cdb[4] & 0x01) != 0;
    if ((request.cdb[4] & 0x04) != 0) return invalidFieldInCdb();  // end-of-tape positioning
    if (!cartridge_) return checkCondition(kNotReady, 0x3A, 0x00);
    if (load) {
        loaded_ = true;
        rewindTo(0);
        return good();
    }
    // The cartridge was checked above, so a refusal at this point can only come from removal being
    // prevented.
    if (!unloadCartridge()) return checkCondition(kIllegalRequest, 0x53, 0x02);
    return good();
}

// Takes the cartridge out of use. Depending on unloadKeepsCartridge_ it stays in the drive, where
// a LOAD can bring it back, or moves to ejected_, where only removeCartridge() finds it.
bool TapeDrive::unloadCartridge() {
    if (!cartridge_ || removalPrevented_) return false;
    loaded_ = false;
    rewindTo(0);
    // The swap leaves cartridge_ empty, because insertCartridge() cleared ejected_ when this
    // cartridge came in.
    if (!unloadKeepsCartridge_) ejected_.swap(cartridge_);
    return true;
}

// Takes effect in unloadCartridge(), which refuses while the flag is set. The flag belongs to the
// drive and is kept whether or not a cartridge is present.
ScsiReply TapeDrive::preventAllowMediumRemoval(const ScsiRequest& request) {
    removalPrevented_ = (request.cdb[4] & 0x01) != 0;
    return good();
}

ScsiReply TapeDrive::readBlockLimits(const ScsiRequest& request) {
    // Byte 0 stays zero; the maximum takes three bytes from offset 1 and the minimum two from
    // offset 4.
    std::vector<std::uint8_t> limits(6, 0);
    zek::putBe24(&limits[1], kMaxBlockLength);
    putBe16(&limits[4], kMinBlockLength);
    return dataIn(request, limits);
}

ScsiReply TapeDrive::read(const ScsiRequest& request) {
    if (auto failure = notReady()) return *failure;
    bool fixed = (request.cdb[1] & 0x01) != 0;
    bool sili = (request.cdb[1] & 0x02) != 0;
    // Fixed mode needs a block length set earlier by MODE SELECT, and suppressing the length check
    // is accepted only for variable blocks.
    if (fixed && (sili || descriptorBlockLength_ == 0)) return invalidFieldInCdb();
    // A request without an input buffer still moves the tape: readObjects() then gets null and
    // size 0, and reports 0 bytes transferred.
    std::uint8_t* data = request.direction == Direction::In ? request.data : nullptr;
    return readObjects(getBe24(&request.cdb[2]), fixed, sili, data,
                       data == nullptr ? 0 : request.length);
}

ScsiReply TapeDrive::verify(const ScsiRequest& request) {
    if (auto failure = notReady()) return *failure;
    bool fixed = (request.cdb[1] & 0x01) != 0;
    bool byFilemarks = (request.cdb[1] & 0x08) != 0;
    bool toEndOfData = (request.cdb[1] & 0x20) != 0;
    std::uint32_t length = getBe24(&request.cdb[2]);
    // Going to the end of data takes precedence over the other flags and ignores the length.
    if (toEndOfData) {
        position_ = current().objects.size();
        return good();
    }
    // The length is an unsigned 24-bit number here, so this moves forward only, unlike SPACE,
    // which reads the same width as signed.
    if (byFilemarks) return spaceFilemarks(static_cast<std::int32_t>(length));
    if (fixed && descriptorBlockLength_ == 0) return invalidFieldInCdb();
    return readObjects(length, fixed, false, nullptr, 0);
}

// Reads `count` blocks (fixed) or one block of `count` bytes (variable) from the current
// position into data (null: only checks them, as VERIFY does).
ScsiReply TapeDrive::readObjects(std::uint32_t count, bool fixed, bool sili, std::uint8_t* data,
                                 std::uint32_t size) {
    const std::vector<TapeObject>& objects = current().objects;
    std::uint32_t blocks = fixed ? count : (count == 0 ? 0 : 1);
    // In variable mode the count is the block size the host expects, and a count of 0 reads
    // nothing and leaves the position alone.
    std::uint32_t blockSize = fixed ? descriptorBlockLength_ : count;
    std::uint32_t transferred = 0;
    for (std::uint32_t i = 0; i < blocks; ++i) {
        // Blocks not yet read in fixed mode, including the one about to be tried, or the whole
        // byte count in variable mode.
        std::int64_t residue = fixed ? std::int64_t(count - i) : std::int64_t(count);
        if (position_ >= objects.size()) return endOfData(residue, transferred);
        // The position moves on before the object is examined, so the tape ends up behind a
        // filemark or a block of unexpected length and the next read continues after it.
        const TapeObject& object = objects[position_++];
        if (object.filemark) return filemarkDetected(residue, transferred);
        std::uint64_t offset = std::uint64_t(i) * blockSize;
        // A host buffer smaller than the request limits what is copied, not how far the tape
        // moves. Once `offset` has reached `size` there is no room left, and the test keeps the
        // subtraction from wrapping.
        std::uint64_t room = offset < size ? size - offset : 0;
        auto copied = static_cast<std::uint32_t>(
            std::min<std::uint64_t>({object.data.size(), blockSize, room}));
        if (data != nullptr && copied != 0) std::memcpy(data + offset, object.data.data(), copied);
        if (copied != 0) transferred = static_cast<std::uint32_t>(offset + copied);
        // Only a block of exactly the expected size lets the loop go on. With 512-byte blocks and
        // a count of 4, a third block of 100 bytes stops it with residue 2 and 1024 + 100 = 1124
        // bytes transferred.
        if (object.data.size() == blockSize) continue;
        // SILI hides only blocks that are too short. One that is too long is still reported,
        // because part of its data did not reach the host.
        if (!fixed && sili && object.data.size() < blockSize) return good(transferred);
        // Expected less actual length, negative for a block that is too long: asking for 1000
        // bytes of a 1500-byte block gives -500, with the first 1000 bytes transferred.
        if (!fixed) residue = std::int64_t(blockSize) - std::int64_t(object.data.size());
        return tapeCondition(kNoSense, 0x00, 0x00, kIliFlag, residue, transferred);
    }
    return good(transferred);
}

ScsiReply TapeDrive::write(const ScsiRequest& request) {
    if (auto failure = notWritable()) return *failure;
    bool fixed = (request.cdb[1] & 0x01) != 0;
    std::uint32_t count = getBe24(&request.cdb[2]);
    if (fixed && descriptorBlockLength_ == 0) return invalidFieldInCdb();
    std::uint32_t blockSize = fixed ? descriptorBlockLength_ : count;
    std::uint32_t blocks = fixed ? count : (count == 0 ? 0 : 1);
    if (blockSize > kMaxBlockLength) return invalidFieldInCdb();
    // Computed in 64 bits because the product can exceed 32: 1,048,576 blocks of 4,096 bytes make
    // 2^32, which would wrap to 0 and pass the buffer test below.
    std::uint64_t needed = std::uint64_t(blockSize) * blocks;
    // The buffer must cover the entire request before the tape is touched; a short one ends in an
    // aborted command with the old data still in place.
    if (request.direction != Direction::Out || request.data == nullptr || request.length < needed)
        return needed == 0 ? good() : checkCondition(kAbortedCommand, 0x4B, 0x00);
    std::vector<TapeObject> objects;
    for (std::uint32_t i = 0; i < blocks; ++i) {
        // Widened before multiplying, for the same reason as the total above. Each block gets its
        // own copy of the host's bytes.
        const std::uint8_t* block = request.data + std::size_t(i) * blockSize;
        objects.push_back(TapeObject::block({block, block + blockSize}));
    }
    return appendObjects(std::move(objects), fixed, count);
}

ScsiReply TapeDrive::writeFilemarks(const ScsiRequest& request) {
    if (auto failure = notWritable()) return *failure;
    std::uint32_t count = getBe24(&request.cdb[2]);
    // Must return before appendObjects(), which cuts the tape at the position even when it is
    // given no objects.
    if (count == 0) return good();
    return appendObjects(std::vector<TapeObject>(count, TapeObject::mark()), true, count);
}

// Writes objects at the current position, which becomes the new end of data. A residue counts
// objects when `countsObjects`, else the bytes of the one block requested.
ScsiReply TapeDrive::appendObjects(std::vector<TapeObject> objects, bool countsObjects,
                                   std::uint32_t requested) {
    TapePartition& p = current();
    // Drops what followed the position, before it is known whether the first new object fits. This
    // relies on the position not exceeding the object count, as resize() would otherwise add empty
    // objects.
    p.objects.resize(position_);
    std::uint64_t used = p.bytesBefore(position_);
    for (std::size_t i = 0; i < objects.size(); ++i) {
        // Filling a partition exactly is allowed. With capacity 1000, 900 bytes used and three
        // blocks of 60, the first is stored (960), the second would reach 1020, and the residue is
        // 2. Objects stored before the overflow remain and the position stands behind them.
        if (used + objects[i].data.size() > p.capacity) {
            std::int64_t residue =
                countsObjects ? std::int64_t(objects.size() - i) : std::int64_t(requested);
            return tapeCondition(kVolumeOverflow, 0x00, 0x02, kEomFlag, residue);
        }
        used += objects[i].data.size();
        p.objects.push_back(std::move(objects[i]));
        ++position_;
    }
    // Here everything has been written, hence residue 0 with no sense key. The end-of-medium flag
    // only warns the host that space is running out, and further writes are still accepted.
    if (pastEarlyWarning()) return tapeCondition(kNoSense, 0x00, 0x02, kEomFlag, 0);
    return good();
}

ScsiReply TapeDrive::erase(const ScsiRequest&) {
    if (auto failure = notWritable()) return *failure;
    // Makes the current position the end of data. At position 0 this empties the partition; other
    // partitions keep their contents.
    current().objects.resize(position_);
    return good();
}

// Replaces the partitions and with them all data on the cartridge, whatever the position was.
// Format type 0 makes a single partition; types 1 and 2 are treated alike and use the layout left
// by modeSelect6(), or a single partition when there is none.
ScsiReply TapeDrive::formatMedium(const ScsiRequest& request) {
    if (auto failure = notWritable()) return *failure;
    std::uint8_t formatType = request.cdb[2] & 0x0F;
    if (formatType > 2) return invalidFieldInCdb();
    std::vector<std::uint64_t> capacities{cartridge_->nativeCapacity};
    if (formatType != 0 && !partitionLayout_.empty()) capacities = partitionLayout_;
    cartridge_->partitions.assign(capacities.size(), TapePartition{});
    for (std::size_t i = 0; i < capacities.size(); ++i)
        cartridge_->partitions[i].capacity = capacities[i];
    rewindTo(0);
    return good();
}

ScsiReply TapeDrive::setCapacity(const ScsiRequest& request) {
    if (auto failure = notWritable()) return *failure;
    // Accepted only at the very beginning of partition 0, since it discards all partitions and
    // their data.
    if (partition_ != 0 || position_ != 0) return checkCondition(kIllegalRequest, 0x2C, 0x00);
    std::uint16_t proportion = getBe16(&request.cdb[3]);
    cartridge_->partitions.assign(1, TapePartition{});
    // FFFFh stands for the full native capacity. Multiplying before dividing keeps the precision:
    // 1,000,000 bytes with 8000h give 500,007, whereas dividing first would give 15 * 32,768 =
    // 491,520.
    cartridge_->partitions[0].capacity = cartridge_->nativeCapacity * proportion / 0xFFFF;
    return good();
}

ScsiReply TapeDrive::space(const ScsiRequest& request) {
    if (auto failure = notReady()) return *failure;
    std::int32_t count = signed24(&request.cdb[2]);
    switch (request.cdb[1] & 0x07) {
        case 0:
            return spaceBlocks(count);
        case 1:
            return spaceFilemarks(count);
        case 3:
            position_ = current().objects.size();
            return good();
        default:
            return invalidFieldInCdb();
    }
}

// Moves over blocks but stops at a filemark, going forward just behind it and going backward just
// in front of it. Spacing 5 over block, block, filemark ends at position 3 with residue 3, so the
// mark itself is not counted as done. A count of 0 does not move.
ScsiReply TapeDrive::spaceBlocks(std::int32_t count) {
    const std::vector<TapeObject>& objects = current().objects;
    std::int64_t steps = count < 0 ? -std::int64_t(count) : count;
    for (std::int64_t i = 0; i < steps; ++i) {
        std::int64_t residue = steps - i;
        if (count > 0) {
            if (position_ >= objects.size()) return endOfData(residue);
            if (objects[position_++].filemark) return filemarkDetected(residue);
        } else {
            if (position_ == 0) return beginningOfPartition(residue);
            if (objects[--position_].filemark) return filemarkDetected(residue);
        }
    }
    return good();
}

// Skips blocks until `count` marks are crossed, ending behind the last one going forward and in
// front of it going backward. For block, mark, block, mark, a count of -1 from position 4 leads to
// 3, and another to 1. If the marks run out, the position stays at the end of data or at 0.
ScsiReply TapeDrive::spaceFilemarks(std::int32_t count) {
    const std::vector<TapeObject>& objects = current().objects;
    std::int64_t steps = count < 0 ? -std::int64_t(count) : count;
    for (std::int64_t i = 0; i < steps; ++i) {
        std::int64_t residue = steps - i;
        if (count > 0) {
            while (position_ < objects.size() && !objects[position_].filemark) ++position_;
            if (position_ >= objects.size()) return endOfData(residue);
            ++position_;
        } else {
            while (position_ > 0 && !objects[position_ - 1].filemark) --position_;
            if (position_ == 0) return beginningOfPartition(residue);
            --position_;
        }
    }
    return good();
}

ScsiReply TapeDrive::locate10(const ScsiRequest& request) {
    if (auto failure = notReady()) return *failure;
    bool changePartition = (request.cdb[1] & 0x02) != 0;
    // Without the change-partition bit the partition byte of the CDB is ignored and the search
    // stays in the current partition.
    return locate(changePartition ? request.cdb[8] : partition_, getBe32(&request.cdb[3]));
}

ScsiReply TapeDrive::locate16(const ScsiRequest& request) {
    if (auto failure = notReady()) return *failure;
    bool changePartition = (request.cdb[1] & 0x02) != 0;
    std::uint8_t destinationType = (request.cdb[1] >> 3) & 0x07;
    // Only destination type 0, a plain object number, is supported.
    if (destinationType != 0) return invalidFieldInCdb();
    return locate(changePartition ? request.cdb[3] : partition_, getBe64(&request.cdb[4]));
}

ScsiReply TapeDrive::locate(std::uint32_t partition, std::uint64_t objectId) {
    // Checked before anything changes, so a partition that does not exist leaves the position as
    // it was.
    if (partition >= cartridge_->partitions.size()) return invalidFieldInCdb();
    partition_ = partition;
    // Has to follow the assignment above, because current() depends on partition_.
    std::size_t endOfDataPosition = current().objects.size();
    // An object number equal to the count is valid and means end of data. A larger one moves the
    // tape there and reports blank check without INFORMATION, as a locate has no residue.
    if (objectId > endOfDataPosition) {
        position_ = endOfDataPosition;
        return tapeCondition(kBlankCheck, 0x00, 0x05, 0);
    }
    position_ = objectId;
    return good();
}

ScsiReply TapeDrive::readPosition(const ScsiRequest& request) {
    if (auto failure = notReady()) return *failure;
    std::uint8_t serviceAction = request.cdb[1] & 0x1F;
    // 80h marks the beginning of the partition, 40h a position in the early warning zone.
    std::uint8_t flags =
        static_cast<std::uint8_t>((position_ == 0 ? 0x80 : 0) | (pastEarlyWarning() ? 0x40 : 0));
    if (serviceAction == 0 || serviceAction == 1) {
        std::vector<std::uint8_t> shortForm(20, 0);
        shortForm[0] = flags;
        shortForm[1] = static_cast<std::uint8_t>(partition_);
        putBe32(&shortForm[4], static_cast<std::uint32_t>(position_));
        // First and last object location are the same, since written objects go straight into the
        // partition and none wait in a buffer.
        putBe32(&shortForm[8], static_cast<std::uint32_t>(position_));
        return dataIn(request, shortForm);
    }
    if (serviceAction == 6) {
        const std::vector<TapeObject>& objects = current().objects;
        // Counts the marks in front of the position by walking the objects. The end iterator is
        // valid only because the position does not exceed the object count.
        auto filemarks = std::count_if(objects.begin(), objects.begin() + std::ptrdiff_t(position_),
                                       [](const TapeObject& o) { return o.filemark; });
        std::vector<std::uint8_t> longForm(32, 0);
        longForm[0] = flags;
        putBe32(&longForm[4], partition_);
        putBe64(&longForm[8], position_);
        putBe64(&longForm[16], static_cast<std::uint64_t>(filemarks));
        return dataIn(request, longForm);
    }
    return invalidFieldInCdb();
}

// With the media bit set, only the density of the inserted cartridge is listed, and its write
// protection decides the writable flag. Otherwise the whole table is listed, without needing a
// cartridge.
ScsiReply TapeDrive::reportDensitySupport(const ScsiRequest& request) {
    bool media = (request.cdb[1] & 0x01) != 0;
    if (media && !cartridge_) return checkCondition(kNotReady, 0x3A, 0x00);
    std::vector<std::uint8_t> data(4, 0);
    for (const Density& density : kDensities) {
        // Compares addresses, so the loop variable must remain a reference into kDensities; a copy
        // would never match.
        bool isDefault = &density == &kDensities[std::size(kDensities) - 1];
        if (media && density.code != cartridge_->densityCode) continue;
        bool writable = !media || !cartridge_->writeProtected;
        auto descriptor = densityDescriptor(density, writable, isDefault);
        data.insert(data.end(), descriptor.begin(), descriptor.end());
    }
    // The length does not count its own two bytes: both densities give 4 + 2 * 52 = 108 bytes and
    // a length of 106.
    putBe16(&data[0], static_cast<std::uint32_t>(data.size() - 2));
    return answer(request, std::move(data), getBe16(&request.cdb[7]));
}

ScsiReply TapeDrive::reserve(const ScsiRequest&) {
    // handle() tests reservedByOther_ and not this flag, so a reservation made here does not lock
    // out the host that made it.
    reserved_ = true;
    return good();
}

ScsiReply TapeDrive::release(const ScsiRequest&) {
    reserved_ = false;
    return good();
}

ScsiReply TapeDrive::persistentReserveIn(const ScsiRequest& request) {
    std::uint8_t serviceAction = request.cdb[1] & 0x1F;
    std::vector<std::uint8_t> data(8, 0);
    putBe32(&data[0], reservationGeneration_);
    if (serviceAction == 0x00) {
        for (std::uint64_t key : registeredKeys_) {
            // Each key adds 8 bytes at the end. The length set after the loop leaves out the
            // 8-byte header, so two keys give 16.
            data.resize(data.size() + 8);
            putBe64(&data[data.size() - 8], key);
        }
        putBe32(&data[4], static_cast<std::uint32_t>(data.size() - 8));
    } else if (serviceAction == 0x01) {
        if (reservationType_ && !registeredKeys_.empty()) {
            data.resize(24, 0);
            // Only the reservation type is stored, not which key made it; the first key in the
            // list is reported as the holder.
            putBe64(&data[8], registeredKeys_.front());
            data[21] = *reservationType_;
            putBe32(&data[4], 16);
        }
    } else if (serviceAction == 0x02) {
        // Replaces the header filled in above, as this answer starts with its own two-byte length
        // instead of the generation.
        data.assign(8, 0);
        putBe16(&data[0], 8);
        data[3] = 0x80;  // type mask valid
        putBe16(&data[4], 0xEA00);
    } else {
        return invalidFieldInCdb();
    }
    return answer(request, std::move(data), getBe16(&request.cdb[7]));
}

ScsiReply TapeDrive::persistentReserveOut(const ScsiRequest& request) {
    std::uint8_t serviceAction = request.cdb[1] & 0x1F;
    std::uint32_t parameterLength = getBe32(&request.cdb[5]);
    if (parameterLength != kPersistentReserveParameterLength ||
        request.direction != Direction::Out || request.data == nullptr ||
        request.length < kPersistentReserveParameterLength)
        return parameterListLengthError();
    std::uint64_t key = getBe64(request.data);
    std::uint64_t serviceActionKey = getBe64(request.data + 8);
    auto ours = std::find(registeredKeys_.begin(), registeredKeys_.end(), key);
    // A key of 0 means the host presents no registration, so it does not count as registered.
    bool registered = key != 0 && ours != registeredKeys_.end();
    switch (serviceAction) {
        case 0x00:  // register
        case 0x06:  // register and ignore existing key
            // A plain register has to name the host's current key or none; the variant that
            // ignores the existing key skips this test.
            if (serviceAction == 0x00 && key != 0 && !registered) return reservationConflict();
            // The old key goes before the new one is added, so registering replaces it: with key A
            // listed, A and B turn the list into B. A service action key of 0 adds nothing and
            // thus unregisters. When the last key goes, the reservation goes with it.
            if (registered) registeredKeys_.erase(ours);
            if (serviceActionKey != 0) registeredKeys_.push_back(serviceActionKey);
            if (registeredKeys_.empty()) reservationType_.reset();
            // Advances when registrations change, which lets a host notice that its copy of the
            // key list is out of date. Reserve and release do not advance it.
            ++reservationGeneration_;
            return good();
        case 0x01:  // reserve
            if (!registered) return reservationConflict();
            reservationType_ = request.cdb[2] & 0x0F;
            return good();
        case 0x02:  // release
            if (!registered) return reservationConflict();
            reservationType_.reset();
            return good();
        case 0x03:  // clear
            if (!registered) return reservationConflict();
            registeredKeys_.clear();
            reservationType_.reset();
            ++reservationGeneration_;
            return good();
        case 0x04:  // preempt
        case 0x05:  // preempt and abort
            if (!registered) return reservationConflict();
            registeredKeys_.erase(
                std::remove(registeredKeys_.begin(), registeredKeys_.end(), serviceActionKey),
                registeredKeys_.end());
            ++reservationGeneration_;
            return good();
        default:
            return invalidFieldInCdb();
    }
}

ScsiReply TapeDrive::readAttribute(const ScsiRequest& request) {
    // Asks only for a cartridge, not for a loaded one, so attributes can also be read after an
    // unload that kept it in the drive.
    if (!cartridge_) return checkCondition(kNotReady, 0x3A, 0x00);
    std::uint8_t serviceAction = request.cdb[1] & 0x1F;
    std::uint16_t first = getBe16(&request.cdb[8]);
    const auto& attributes = cartridge_->attributes;
    std::vector<std::uint8_t> data(4, 0);
    if (serviceAction == 0x00) {
        // Reading values requires the first identifier to exist, while the listing below starts at
        // the next one present.
        if (attributes.find(first) == attributes.end()) return invalidFieldInCdb();
        for (auto it = attributes.lower_bound(first); it != attributes.end(); ++it) {
            // An index rather than a pointer, because the resize can move the buffer. An entry is
            // a 2-byte identifier, a format byte, a 2-byte length and the value, hence 5 bytes
            // plus the value.
            std::size_t at = data.size();
            data.resize(at + 5 + it->second.value.size());
            putBe16(&data[at], it->first);
            data[at + 2] = static_cast<std::uint8_t>(it->second.format |
                                                     (it->first < kFirstHostAttribute ? 0x80 : 0));
            putBe16(&data[at + 3], static_cast<std::uint32_t>(it->second.value.size()));
            std::copy(it->second.value.begin(), it->second.value.end(),
                      data.begin() + std::ptrdiff_t(at + 5));
        }
    } else if (serviceAction == 0x01) {
        for (auto it = attributes.lower_bound(first); it != attributes.end(); ++it) {
            data.resize(data.size() + 2);
            putBe16(&data[data.size() - 2], it->first);
        }
    } else {
        return invalidFieldInCdb();
    }
    putBe32(&data[0], static_cast<std::uint32_t>(data.size() - 4));
    return answer(request, std::move(data), getBe32(&request.cdb[10]));
}

// Works in two passes: the list is first parsed into `updates` and only then applied, so an error
// in a later entry leaves the attributes unchanged.
ScsiReply TapeDrive::writeAttribute(const ScsiRequest& request) {
    if (!cartridge_) return checkCondition(kNotReady, 0x3A, 0x00);
    std::uint32_t parameterLength = getBe32(&request.cdb[10]);
    if (request.direction != Direction::Out || request.data == nullptr || parameterLength < 4 ||
        request.length < parameterLength)
        return parameterListLengthError();
    const std::uint8_t* data = request.data;
    // Kept in 64 bits, since adding 4 to a large 32-bit length could wrap to a small number and
    // pass the next test.
    std::uint64_t declaredEnd = 4ull + getBe32(data);
    if (declaredEnd > parameterLength) return parameterListLengthError();
    std::vector<std::pair<std::uint16_t, TapeAttribute>> updates;
    for (std::uint64_t offset = 4; offset < declaredEnd;) {
        // The five header bytes must lie within the list before the length inside them is read. An
        // entry at offset 4 with a 3-byte value ends at 4 + 5 + 3 = 12, where the next one starts.
        if (offset + 5 > declaredEnd) return parameterListLengthError();
        std::uint64_t valueEnd = offset + 5 + getBe16(data + offset + 3);
        if (valueEnd > declaredEnd) return parameterListLengthError();
        std::uint16_t id = getBe16(data + offset);
        if (id < kFirstHostAttribute) return invalidFieldInParameterList();
        updates.push_back({id,
                           {static_cast<std::uint8_t>(data[offset + 2] & 0x03),
                            {data + offset + 5, data + valueEnd}}});
        offset = valueEnd;
    }
    for (auto& [id, attribute] : updates) {
        // An attribute sent with no value is deleted; otherwise it is created or overwritten.
        if (attribute.value.empty())
            cartridge_->attributes.erase(id);
        else
            cartridge_->attributes[id] = std::move(attribute);
    }
    return good();
}

ScsiReply TapeDrive::securityProtocolIn(const ScsiRequest& request) {
    std::uint8_t protocol = request.cdb[1];
    std::uint16_t specific = getBe16(&request.cdb[2]);
    std::uint32_t allocation = getBe32(&request.cdb[6]);
    std::vector<std::uint8_t> data;
    if (protocol == 0x00 && specific == 0x0000) {
        data = {0, 0,    0,    0,    0,
                0, 0x00, 0x02, 0x00, 0x20};  // supported: information, tape data encryption
    } else if (protocol == 0x20 && specific == 0x0000) {
        data = {0x00, 0x00, 0x00, 0x04,
                0x00, 0x00, 0x00, 0x20};  // encryption pages: support, status
    } else if (protocol == 0x20 && specific == 0x0020) {
        data.assign(24, 0);
        putBe16(&data[0], 0x0020);
        // 20 is the length of the page after its 4-byte header; the zeros that follow report both
        // modes as off.
        putBe16(&data[2], 20);  // encryption and decryption disabled
    } else {
        return invalidFieldInCdb();
    }
    return answer(request, std::move(data), allocation);
}

ScsiReply TapeDrive::securityProtocolOut(const ScsiRequest& request) {
    return request.cdb[1] == 0x20 ? good() : invalidFieldInCdb();
}

ScsiReply TapeDrive::maintenanceIn(const ScsiRequest& request) {
    constexpr std::uint8_t kReportTimestamp = 0x0F;
    if ((request.cdb[1] & 0x1F) != kReportTimestamp) return invalidFieldInCdb();
    std::vector<std::uint8_t> data(12, 0);
    putBe16(&data[0], 10);
    // The time is sent as a 48-bit number: the upper 16 bits at offset 4 and the lower 32 at
    // offset 6. For 1,700,000,000,000 ms the upper part is 395.
    auto milliseconds = static_cast<std::uint64_t>(Machine::instance().nowMilliseconds());
    putBe16(&data[4], static_cast<std::uint32_t>(milliseconds >> 32));
    putBe32(&data[6], static_cast<std::uint32_t>(milliseconds));
    return answer(request, std::move(data), getBe32(&request.cdb[6]));
}

ScsiReply TapeDrive::logSelect(const ScsiRequest&) {
    return good();
}

ScsiReply TapeDrive::displayMessage(const ScsiRequest& request) {
    constexpr std::uint32_t kMessageData = 24;
    if (request.cdb[4] != kMessageData || request.direction != Direction::Out ||
        request.data == nullptr || request.length < kMessageData)
        return parameterListLengthError();
    // Two texts of 8 characters follow an 8-byte header that is not interpreted. The explicit
    // length keeps padding and zero bytes and needs no terminator.
    message1_.assign(reinterpret_cast<const char*>(request.data + 8), 8);
    message2_.assign(reinterpret_cast<const char*>(request.data + 16), 8);
    return good();
}

ScsiReply TapeDrive::reportDynamicRuntimeInformation(const ScsiRequest& request) {
    std::vector<std::uint8_t> header(8, 0);  // no runtime attributes to report
    return answer(request, std::move(header), getBe32(&request.cdb[6]));
}

// Copies the drive's state into the mode data. The constructor, modeSense6() and modeSelect6()
// call it, so code that changes the partition, the cartridge or its protection need not update the
// pages itself.
void TapeDrive::refreshModeData() {
    bool writeProtected = cartridge_ && cartridge_->writeProtected;
    // Write protection is bit 7 and the buffered mode bits 4 to 6: a protected cartridge with mode
    // 1 gives 90h.
    deviceSpecificParameter_ = static_cast<std::uint8_t>((writeProtected ? 0x80 : 0) | (bufferedMode_ & 0x07) << 4);
    densityCode_ = cartridge_ ? cartridge_->densityCode : 0;
    modePages_[kDeviceConfigurationPage].current[3] = static_cast<std::uint8_t>(partition_);
    std::vector<std::uint8_t>& partitionPage = modePages_[kMediumPartitionPage].current;
    std::size_t count = cartridge_ ? cartridge_->partitions.size() : 1;
    partitionPage[3] = static_cast<std::uint8_t>(count - 1);
    // Clears sizes left from an earlier layout, which may have had more partitions.
    std::fill(partitionPage.begin() + kPartitionSizes, partitionPage.end(), 0);
    for (std::size_t i = 0; cartridge_ && i < count && i < kMaximumPartitions; ++i) {
        // Capped at FFFEh because FFFFh in this field means the remaining space, as partitionsOf()
        // reads it. A partition of 100,000 MB is therefore reported as 65,534.
        std::uint64_t megabytes = std::min<std::uint64_t>(cartridge_->partitions[i].capacity / kMegabyte, 0xFFFE);
        putBe16(&partitionPage[kPartitionSizes + 2 * i], static_cast<std::uint32_t>(megabytes));
    }
}

bool TapeDrive::selectBlockDescriptor(const std::uint8_t* descriptor) {
    // The density is the cartridge's; only the block length is the host's to choose.
    descriptorBlockLength_ = getBe24(descriptor + 5);
    return true;
}

ScsiReply TapeDrive::modeSense6(const ScsiRequest& request) {
    refreshModeData();
    return modeSense(request);
}

// MODE SELECT as the unit does it, plus what only a tape drive takes from it: the buffered
// mode of the header and the partitions of page 11h, which the next FORMAT MEDIUM applies.
ScsiReply TapeDrive::modeSelect6(const ScsiRequest& request) {
    refreshModeData();
    // Limited by both the CDB and the buffer. It is 0 when there is no data, and the code below
    // then never dereferences `list`.
    std::uint32_t length = request.direction == Direction::Out && request.data != nullptr
                               ? std::min<std::uint32_t>(request.cdb[4], request.length)
                               : 0;
    const std::uint8_t* list = request.data;
    std::optional<std::vector<std::uint64_t>> layout;
    // Pages start behind the 4-byte header and the block descriptors, whose total length is in
    // byte 3: one descriptor of 8 bytes puts the first page at 12. A list shorter than the header
    // skips the loop.
    for (std::size_t at = length >= 4 ? 4 + std::size_t(list[3]) : length; at + 2 <= length;) {
        bool subpageFormat = (list[at] & 0x40) != 0;
        if (subpageFormat && at + 4 > length) break;  // the unit refuses the list
        // The length field does not count the page header, which has 4 bytes in subpage format and
        // 2 otherwise. Page 11h with length 0Eh thus takes 16 bytes.
        std::size_t size =
            subpageFormat ? 4 + std::size_t(getBe16(list + at + 2)) : 2 + std::size_t(list[at + 1]);
        if (at + size > length) break;
        if (!subpageFormat && (list[at] & 0x3F) == kMediumPartitionPage) {
            // A layout that does not fit is refused before modeSelect() runs, so no other page of
            // the same list takes effect either.
            layout = partitionsOf(list + at, size);
            if (!layout) return invalidFieldInParameterList();
        }
        at += size;
    }
    ScsiReply reply = modeSelect(request);
    // The buffered mode and the layout are stored only once the unit has accepted the whole list.
    // The length test also covers the read of byte 2 that follows.
    if (reply.status != kStatusGood || length < 4) return reply;
    bufferedMode_ = (list[2] >> 4) & 0x07;
    if (layout) partitionLayout_ = std::move(*layout);
    return reply;
}

// The partition capacities a medium partition page asks for; none when they do not fit.
std::optional<std::vector<std::uint64_t>> TapeDrive::partitionsOf(const std::uint8_t* page, std::size_t length) const {
    // Byte 3 counts additional partitions, so 0 asks for one. The page must be long enough for all
    // sizes: two partitions need 8 + 4 = 12 bytes.
    std::size_t count = std::size_t(page[3]) + 1;
    if (length < kPartitionSizes || count > kMaximumPartitions || length < kPartitionSizes + 2 * count)
        return std::nullopt;
    // 0 means bytes, 1 thousands, 2 megabytes, and 3 a power of ten taken from byte 6. That
    // exponent is at most 15, so the unit fits in 64 bits.
    std::uint8_t sizeUnit = (page[4] >> 3) & 0x03;
    std::uint64_t unit = 1;
    if (sizeUnit == 1) unit = 1000;
    if (sizeUnit == 2) unit = kMegabyte;
    for (int i = 0; sizeUnit == 3 && i < (page[6] & 0x0F); ++i) unit *= 10;
    std::uint64_t native = cartridge_ ? cartridge_->nativeCapacity : TapeCartridge::kDefaultCapacity;
    std::vector<std::uint64_t> capacities;
    std::uint64_t assigned = 0;
    for (std::size_t i = 0; i < count; ++i) {
        std::uint16_t size = getBe16(page + kPartitionSizes + 2 * i);
        // Dividing the capacity instead of multiplying the size keeps a large unit from
        // overflowing the product on the next line.
        if (size != 0xFFFF && size > native / unit) return std::nullopt;
        // FFFFh counts as 0 for now, as its share is known only after the other sizes are added
        // up. With 800 GB native and sizes of 100 MB and FFFFh, the second partition later gets
        // 799,900,000,000 bytes.
        capacities.push_back(size == 0xFFFF ? 0 : size * unit);
        assigned += capacities.back();
    }
    // Must precede the subtraction below, which would wrap if the sizes together exceeded the
    // native capacity.
    if (assigned > native) return std::nullopt;
    // A size of FFFFh takes what the others leave.
    for (std::size_t i = 0; i < count; ++i)
        if (getBe16(page + kPartitionSizes + 2 * i) == 0xFFFF) capacities[i] = native - assigned;
    return capacities;
}

}  // namespace sim
