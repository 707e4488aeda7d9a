// The Windows tape interface and ReadFile / WriteFile on the maker's driver's handles: each call
// becomes SCSI commands to the unit behind the driver device.
#include <algorithm>
#include <cstring>

#include "core/Bytes.h"
#include "platform/tape.h"
#include "sim/DriverDevice.h"

namespace sim {

namespace {

constexpr std::uint8_t kTestUnitReady = 0x00;
constexpr std::uint8_t kRewind = 0x01;
constexpr std::uint8_t kReadBlockLimits = 0x05;
constexpr std::uint8_t kRead6 = 0x08;
constexpr std::uint8_t kWrite6 = 0x0A;
constexpr std::uint8_t kWriteFilemarks = 0x10;
constexpr std::uint8_t kSpace = 0x11;
constexpr std::uint8_t kErase = 0x19;
constexpr std::uint8_t kLoadUnload = 0x1B;
constexpr std::uint8_t kLocate10 = 0x2B;
constexpr std::uint8_t kAllPages = 0x3F;
constexpr std::uint8_t kCompressionPage = 0x0F;
constexpr std::uint8_t kPartitionPage = 0x11;
// The largest count the three-byte length field of READ(6) and WRITE(6) can hold, 16,777,215; it
// bounds bytes in variable mode and blocks in fixed mode.
constexpr std::uint32_t kMaxTransfer = 0xFFFFFF;

// Sense keys sit in the low four bits of sense byte 2, and the filemark, end-of-medium and
// incorrect-length flags in its top three, so one byte can carry a key and several flags.
constexpr std::uint8_t kNoSense = 0x0;
constexpr std::uint8_t kNotReady = 0x2;
constexpr std::uint8_t kDataProtect = 0x7;
constexpr std::uint8_t kBlankCheck = 0x8;
constexpr std::uint8_t kFilemarkBit = 0x80;
constexpr std::uint8_t kEndOfMediumBit = 0x40;
constexpr std::uint8_t kIncorrectLengthBit = 0x20;

// Missing sense bytes read as zero. A CHECK CONDITION without sense data therefore looks like key
// 0 with no flags, which tapeError turns into ERROR_IO_DEVICE.
std::uint8_t senseByte(const ScsiReply& reply, std::size_t index) {
    return index < reply.sense.size() ? reply.sense[index] : 0;
}

// The residue of a CHECK CONDITION: requested minus actual length, signed.
std::int32_t residue(const ScsiReply& reply) {
    // The information field fills bytes 3 to 6, hence the need for seven bytes. 00 00 01 00 means
    // the block was 256 bytes shorter than asked, FF FF FF 00 that it was 256 bytes longer.
    if (reply.sense.size() < 7) return 0;
    return static_cast<std::int32_t>(zek::getBe32(&reply.sense[3]));
}

// The count goes big-endian into bytes 2 to 4; byte 5, the control byte, stays zero.
std::vector<std::uint8_t> sixByteCdb(std::uint8_t opcode, std::uint8_t byte1, std::uint32_t count) {
    std::vector<std::uint8_t> cdb(6, 0);
    cdb[0] = opcode;
    cdb[1] = byte1;
    zek::putBe24(&cdb[2], count);
    return cdb;
}

// Follows the Windows size convention: with no buffer or one too small nothing is copied, and
// call.size returns the size needed, so the caller can ask again with enough room. On success it
// returns the size written.
template <typename Record>
std::uint32_t fillRecord(TapeCall& call, const Record& record) {
    if (call.information == nullptr || call.size < sizeof record) {
        call.size = sizeof record;
        return ERROR_MORE_DATA;
    }
    std::memcpy(call.information, &record, sizeof record);
    call.size = sizeof record;
    return win::NO_ERROR_;
}

}  // namespace

// The order of the tests matters. A port error comes first because the command then has no usable
// status, and the sense key goes before the flags: byte 2 of 0x48 is blank check with end of
// medium and reports ERROR_NO_DATA_DETECTED, while 0x80 has key 0 and reports the filemark.
std::uint32_t DriverDevice::tapeError(const ScsiReply& reply) {
    if (reply.portError != 0) return reply.portError;
    if (reply.status == kStatusGood) return win::NO_ERROR_;
    if (reply.status == kStatusBusy) return ERROR_BUSY;
    std::uint8_t flags = senseByte(reply, 2);
    std::uint8_t key = flags & 0x0F;
    // Byte 12 is the additional sense code; 0x3A means that no medium is present, which callers
    // must be able to tell from a drive that is still loading.
    if (key == kNotReady)
        return senseByte(reply, 12) == 0x3A ? ERROR_NO_MEDIA_IN_DRIVE : ERROR_NOT_READY;
    if (key == kDataProtect) return ERROR_WRITE_PROTECT;
    if (key == kBlankCheck) return ERROR_NO_DATA_DETECTED;
    if ((flags & kFilemarkBit) != 0) return ERROR_FILEMARK_DETECTED;
    // The same flag serves both ends of the tape. Qualifier 0x04 in byte 13 marks the beginning,
    // and other values count as the end.
    if ((flags & kEndOfMediumBit) != 0)
        return senseByte(reply, 13) == 0x04 ? ERROR_BEGINNING_OF_MEDIA : ERROR_END_OF_MEDIA;
    return ERROR_IO_DEVICE;
}

// The kind is tested before the unit, so a changer or foreign device reports an unsupported
// function even when its unit is gone. On success `error` is left untouched.
UnitSlot* DriverDevice::tapeUnit(std::uint32_t& error) const {
    UnitSlot* slot = kind_ == DriverKind::Tape ? unitSlot() : nullptr;
    if (kind_ != DriverKind::Tape)
        error = ERROR_INVALID_FUNCTION;
    else if (slot == nullptr)
        error = ERROR_DEVICE_NOT_CONNECTED;
    return slot;
}

std::uint32_t DriverDevice::tapeCall(TapeCall& call) {
    std::uint32_t error = 0;
    UnitSlot* slot = tapeUnit(error);
    if (slot == nullptr) return error;
    switch (call.function) {
        case TapeFunction::SetTapePosition:
            return tapePosition(call, *slot);
        case TapeFunction::WriteTapemark:
            return tapeMark(call, *slot);
        case TapeFunction::EraseTape:
            return tapeErase(call, *slot);
        case TapeFunction::PrepareTape:
            return tapePrepare(call, *slot);
        case TapeFunction::GetTapeParameters:
            return tapeGetParameters(call, *slot);
        case TapeFunction::SetTapeParameters:
            return tapeSetParameters(call, *slot);
        // Reads and writes are not dispatched here; they have their own methods, read and write.
        default:
            return ERROR_INVALID_FUNCTION;
    }
}

std::uint32_t DriverDevice::tapePosition(const TapeCall& call, UnitSlot& slot) {
    // With the immediate bit set the unit answers before the motion has finished. Only REWIND and
    // LOCATE take it here: in SPACE, the low bits of byte 1 select what is counted.
    std::uint8_t immed = call.immediate ? 0x01 : 0x00;
    switch (call.operation) {
        case TAPE_REWIND:
            return tapeError(runOnUnit(slot, {kRewind, immed, 0, 0, 0, 0}));
        case TAPE_ABSOLUTE_BLOCK:
        case TAPE_LOGICAL_BLOCK: {
            std::vector<std::uint8_t> cdb(10, 0);
            cdb[0] = kLocate10;
            cdb[1] = immed;
            // The block address takes bytes 3 to 6 of the ten-byte LOCATE, so it keeps all 32
            // bits, unlike the counts of the six-byte commands.
            zek::putBe32(&cdb[3], call.offsetLow);
            return tapeError(runOnUnit(slot, cdb));
        }
        case TAPE_SPACE_RELATIVE_BLOCKS:
            // SPACE reads its 24-bit count as two's complement: FF FF FF moves one block back. The
            // same holds for the filemarks below.
            return tapeError(runOnUnit(slot, sixByteCdb(kSpace, 0x00, call.offsetLow)));
        case TAPE_SPACE_FILEMARKS:
            return tapeError(runOnUnit(slot, sixByteCdb(kSpace, 0x01, call.offsetLow)));
        case TAPE_SPACE_END_OF_DATA:
            // Code 3 runs to the end of the recorded data and ignores the count.
            return tapeError(runOnUnit(slot, sixByteCdb(kSpace, 0x03, 0)));
        default:
            return ERROR_INVALID_FUNCTION;
    }
}

std::uint32_t DriverDevice::tapeMark(const TapeCall& call, UnitSlot& slot) {
    if (call.operation != TAPE_FILEMARKS) return ERROR_INVALID_FUNCTION;
    // A count of zero writes no mark but still makes the unit flush its buffered data to the tape.
    return tapeError(
        runOnUnit(slot, sixByteCdb(kWriteFilemarks, call.immediate ? 0x01 : 0x00, call.offsetLow)));
}

std::uint32_t DriverDevice::tapeErase(const TapeCall& call, UnitSlot& slot) {
    if (call.operation != TAPE_ERASE_SHORT && call.operation != TAPE_ERASE_LONG)
        return ERROR_INVALID_FUNCTION;
    // In ERASE, bit 0 means long and the immediate bit is bit 1, one place higher than in the
    // other commands: a long immediate erase gives 0x03.
    std::uint8_t byte1 = std::uint8_t((call.operation == TAPE_ERASE_LONG ? 0x01 : 0x00) |
                                      (call.immediate ? 0x02 : 0x00));
    return tapeError(runOnUnit(slot, {kErase, byte1, 0, 0, 0, 0}));
}

std::uint32_t DriverDevice::tapePrepare(const TapeCall& call, UnitSlot& slot) {
    if (call.operation != TAPE_LOAD && call.operation != TAPE_UNLOAD) return ERROR_INVALID_FUNCTION;
    // The load bit belongs in byte 4 and the immediate bit in byte 1; a clear load bit unloads.
    std::uint8_t load = call.operation == TAPE_LOAD ? 0x01 : 0x00;
    return tapeError(
        runOnUnit(slot, {kLoadUnload, std::uint8_t(call.immediate ? 0x01 : 0x00), 0, 0, load, 0}));
}

std::uint32_t DriverDevice::tapeGetParameters(TapeCall& call, UnitSlot& slot) {
    if (call.operation == GET_TAPE_MEDIA_INFORMATION) return mediaParameters(call, slot);
    if (call.operation == GET_TAPE_DRIVE_INFORMATION) return driveParameters(call, slot);
    return ERROR_INVALID_FUNCTION;
}

// Block size and write protection from the mode header and block descriptor, the partition
// count from the medium partition page; the capacities are not known to this driver.
std::uint32_t DriverDevice::mediaParameters(TapeCall& call, UnitSlot& slot) {
    // Asked first so that an empty or unready drive reports its own error; a failed mode sense
    // below can only say ERROR_IO_DEVICE.
    if (std::uint32_t error = tapeError(runOnUnit(slot, {kTestUnitReady, 0, 0, 0, 0, 0})))
        return error;
    std::optional<Bytes> data = modeSense(slot, kAllPages, 0, true);
    if (!data) return ERROR_IO_DEVICE;
    win::TAPE_GET_MEDIA_PARAMETERS record{};
    record.WriteProtected = ((*data)[2] & 0x80) != 0;
    // An eight-byte block descriptor follows the four-byte header, with the block length in bytes
    // 9 to 11, so twelve bytes must be there. Without them BlockSize stays 0, which stands for
    // variable blocks.
    if ((*data)[3] >= 8 && data->size() >= 12) record.BlockSize = zek::getBe24(&(*data)[9]);
    std::optional<Bytes> partitions = modeSense(slot, kPartitionPage, 0, false);
    // Without a descriptor the page starts at byte 4, so byte 7 is its count of additional
    // partitions. The first partition is not counted there: a value of 1 means two partitions. A
    // drive without the page has one.
    record.PartitionCount = partitions && partitions->size() > 7 ? (*partitions)[7] + 1u : 1u;
    return fillRecord(call, record);
}

std::uint32_t DriverDevice::driveParameters(TapeCall& call, UnitSlot& slot) {
    Bytes limits(6, 0);
    // The answer holds the maximum in bytes 1 to 3 and the minimum in bytes 4 and 5. This command
    // must succeed, whereas a missing mode page below only means no compression or a single
    // partition.
    ScsiReply reply =
        runOnUnit(slot, {kReadBlockLimits, 0, 0, 0, 0, 0}, Direction::In, limits.data(), 6);
    if (std::uint32_t error = tapeError(reply)) return error;
    win::TAPE_GET_DRIVE_PARAMETERS record{};
    record.MaximumBlockSize = zek::getBe24(&limits[1]);
    record.MinimumBlockSize = zek::getBe16(&limits[4]);
    std::optional<Bytes> compression = modeSense(slot, kCompressionPage, 0, false);
    // Bit 7 of the page's third byte switches data compression on.
    record.Compression = compression && compression->size() > 6 && ((*compression)[6] & 0x80) != 0;
    std::optional<Bytes> partitions = modeSense(slot, kPartitionPage, 0, false);
    record.MaximumPartitionCount =
        partitions && partitions->size() > 6 ? (*partitions)[6] + 1u : 1u;
    return fillRecord(call, record);
}

std::uint32_t DriverDevice::tapeSetParameters(const TapeCall& call, UnitSlot& slot) {
    if (call.information == nullptr) return ERROR_INVALID_PARAMETER;
    if (call.operation == SET_TAPE_MEDIA_INFORMATION) {
        win::TAPE_SET_MEDIA_PARAMETERS record;
        std::memcpy(&record, call.information, sizeof record);
        // Four header bytes and one eight-byte descriptor, whose length goes into byte 3. A block
        // size of 65536 becomes 01 00 00 in bytes 9 to 11; 0 selects variable blocks.
        Bytes parameters(12, 0);
        parameters[3] = 8;
        zek::putBe24(&parameters[9], record.BlockSize);
        return modeSelect(slot, parameters) ? win::NO_ERROR_ : ERROR_INVALID_PARAMETER;
    }
    if (call.operation != SET_TAPE_DRIVE_INFORMATION) return ERROR_INVALID_FUNCTION;
    win::TAPE_SET_DRIVE_PARAMETERS record;
    std::memcpy(&record, call.information, sizeof record);
    std::optional<Bytes> data = modeSense(slot, kCompressionPage, 0, false);
    if (!data || data->size() < 7) return ERROR_NOT_SUPPORTED;
    // The page is sent back as it was read, behind a fresh zero header, so settings other than
    // compression keep their values.
    Bytes parameters(4, 0);
    parameters.insert(parameters.end(), data->begin() + 4, data->end());
    // Clears the top two bits of the page code byte, since the saveable bit that MODE SENSE may
    // return is reserved in MODE SELECT: 0x8F becomes 0x0F.
    parameters[4] &= 0x3F;
    parameters[6] = std::uint8_t((parameters[6] & 0x7F) | (record.Compression ? 0x80 : 0x00));
    return modeSelect(slot, parameters) ? win::NO_ERROR_ : ERROR_INVALID_PARAMETER;
}

// The CDB byte 1, count and byte length of a READ or WRITE of `size` bytes: variable blocks,
// or whole fixed blocks of the unit's block length; none (with the error) for a size that is not
// a multiple of the fixed block length.
std::optional<DriverDevice::Transfer> DriverDevice::transferFor(UnitSlot& slot, std::uint32_t size,
                                                                std::uint32_t& error) {
    // The block length is asked anew for each transfer, so a change of mode counts from the next
    // one. A failed mode sense is treated as variable blocks.
    std::optional<Bytes> data = modeSense(slot, kAllPages, 0, true);
    std::uint32_t blockLength =
        data && (*data)[3] >= 8 && data->size() >= 12 ? zek::getBe24(&(*data)[9]) : 0;
    if (blockLength == 0) {
        std::uint32_t length = std::min(size, kMaxTransfer);
        return Transfer{0x00, length, length};
    }
    // With 512-byte blocks, 1536 bytes give a count of 3, while 1000 leave a remainder of 488 and
    // are refused before any READ or WRITE is sent.
    if (size % blockLength != 0) {
        error = ERROR_INVALID_BLOCK_LENGTH;
        return std::nullopt;
    }
    std::uint32_t count = std::min(size / blockLength, kMaxTransfer);
    // The product cannot overflow, as it is never greater than `size`.
    return Transfer{0x01, count, count * blockLength};
}

// A variable-block READ: a shorter block is a good read of its length; a longer one fills the
// buffer and reports more data. A fixed-block READ reads whole blocks.
bool DriverDevice::read(void* buffer, std::uint32_t size, std::uint32_t& done,
                        std::uint32_t& error) {
    done = 0;
    UnitSlot* slot = tapeUnit(error);
    if (slot == nullptr) return false;
    std::optional<Transfer> transfer = transferFor(*slot, size, error);
    if (!transfer) return false;
    std::uint32_t length = transfer->length;
    ScsiReply reply = runOnUnit(*slot, sixByteCdb(kRead6, transfer->byte1, transfer->count),
                                Direction::In, static_cast<std::uint8_t*>(buffer), length);
    error = tapeError(reply);
    // Fixed blocks read before an error still count: when a filemark stops the read, the call
    // fails but `done` tells how many bytes arrived.
    if (transfer->byte1 != 0x00) {
        done = std::min(reply.transferred, length);
        return error == win::NO_ERROR_;
    }
    // Matches an incorrect length with key 0 and no filemark, whatever the end-of-medium flag
    // says: 0x20 and 0x60 match, 0xA0 does not.
    bool incorrectLength =
        reply.status == kStatusCheckCondition && (senseByte(reply, 2) & 0x0F) == kNoSense &&
        (senseByte(reply, 2) & (kFilemarkBit | kIncorrectLengthBit)) == kIncorrectLengthBit;
    if (incorrectLength) {
        // A block of another length is an ordinary outcome here, so its sense must not turn up in
        // the driver's next REQUEST SENSE.
        heldSense_.reset();
        bool shorter = residue(reply) > 0;
        // Reading 65536 bytes from a 1024-byte block leaves a residue of 64512, so `done` is 1024.
        // A residue of zero or below is taken as a longer block.
        done = shorter ? std::min<std::uint32_t>(
                             length - static_cast<std::uint32_t>(residue(reply)), reply.transferred)
                       : length;
        error = shorter ? win::NO_ERROR_ : ERROR_MORE_DATA;
        return shorter;
    }
    done = error == win::NO_ERROR_ ? std::min(reply.transferred, length) : 0;
    return error == win::NO_ERROR_;
}

// A WRITE of the whole buffer in variable or fixed blocks; at the early warning the data are
// written and the end of the medium is reported.
bool DriverDevice::write(const void* buffer, std::uint32_t size, std::uint32_t& done,
                         std::uint32_t& error) {
    done = 0;
    UnitSlot* slot = tapeUnit(error);
    if (slot == nullptr) return false;
    std::optional<Transfer> transfer = transferFor(*slot, size, error);
    if (!transfer) return false;
    std::uint32_t length = transfer->length;
    // Copied because runOnUnit takes a writable pointer while the caller's buffer is const.
    Bytes data(static_cast<const std::uint8_t*>(buffer),
               static_cast<const std::uint8_t*>(buffer) + length);
    ScsiReply reply = runOnUnit(*slot, sixByteCdb(kWrite6, transfer->byte1, transfer->count),
                                Direction::Out, data.data(), length);
    error = tapeError(reply);
    // Key 0 with the end-of-medium flag means the data reached the tape. The call still returns
    // false, so a caller has to look at `done` to tell this from a lost write.
    bool earlyWarning = reply.status == kStatusCheckCondition &&
                        (senseByte(reply, 2) & 0x0F) == kNoSense &&
                        (senseByte(reply, 2) & kEndOfMediumBit) != 0;
    if (error == win::NO_ERROR_ || earlyWarning) done = length;
    return error == win::NO_ERROR_;
}

}  // namespace sim
