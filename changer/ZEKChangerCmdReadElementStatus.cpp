/*
 * Answers READ ELEMENT STATUS by asking the Windows changer driver and rebuilding the SCSI reply
 * in the command's data buffer. doOperation clears the buffer, readRecords turns the CDB's range
 * into a driver request, and the records are then written as one page per element type, with the
 * overall header last. Driver addresses count from zero within a type and must be made absolute
 * before a record is translated. Writes are bounded by the buffer length, while the headers give
 * the sizes of the complete reply. Drives with device identifiers have a path of their own,
 * readElementStatusDVCID.
 */
#include "changer/ZEKChangerCmdReadElementStatus.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <new>

#include "changer/ChangerCmdReadElementStatus.h"
#include "changer/ZEKChangerDriver.h"
#include "core/Bytes.h"
#include "core/Logger.h"

namespace {

// A driver record's element type as the number it holds: the records come from outside, and a
// value that names no element type must not be read as the enumeration.
std::uint32_t elementTypeOf(const win::CHANGER_ELEMENT& element) {
    std::uint32_t type;
    static_assert(sizeof type == sizeof element.ElementType);
    std::memcpy(&type, &element.ElementType, sizeof type);
    return type;
}

// The overall header and the header of a page have the same length, so the first page header lies
// at offset 8 and the first descriptor at 16.
constexpr std::uint32_t kHeaderLength = 8;
constexpr std::uint32_t kScsiDescriptorLength = 12;
constexpr std::uint32_t kVolumeTagLength = 36;
// 02h ASCII, 01h vendor identification, reserved, length 36, then the identifier.
constexpr std::uint32_t kIdentifierBlockLength = 40;
constexpr std::uint32_t kIdentifierLength = 36;
constexpr std::uint32_t kSerialCharacters = 12;
// 12 + 36 + 40 = 88 bytes. The local descriptor arrays use this size, so the 48 bytes copied out
// of them lie inside the array whether or not a tag was written.
constexpr std::uint32_t kLargestDescriptor =
    kScsiDescriptorLength + kVolumeTagLength + kIdentifierBlockLength;

// Whether `length` bytes at `offset` lie inside a buffer of `size` bytes. The offset is compared
// with what the buffer leaves after it, in 64 bits, so that no offset near the top of the 32-bit
// range wraps round to the start of the buffer.
bool fitsAt(std::uint64_t offset, std::uint64_t length, std::uint64_t size) {
    // The first test must come first, since size - offset would wrap for an offset past the end.
    // With size 100 and offset 90, a length of 10 fits and 12 does not.
    return offset <= size && length <= size - offset;
}

// An offset for the 32-bit writers: one past their range stays past the end of every buffer.
std::uint32_t writerOffset(std::uint64_t offset) {
    return std::uint32_t(std::min<std::uint64_t>(offset, UINT32_MAX));
}

// Bits of descriptor byte 2. The import/export and enable bits are set for import/export elements
// alone.
constexpr std::uint8_t kFull = 0x01;
constexpr std::uint8_t kImpExp = 0x02;
constexpr std::uint8_t kExcept = 0x04;
constexpr std::uint8_t kAccess = 0x08;
constexpr std::uint8_t kExEnab = 0x10;
constexpr std::uint8_t kInEnab = 0x20;
// Byte 9.
constexpr std::uint8_t kSourceValid = 0x80;
constexpr std::uint8_t kInvert = 0x40;

// The except bit with the ASC (second lowest byte) and ASCQ (lowest byte) of an exception code.
void putException(std::uint8_t* descriptor, std::uint32_t code) {
    // The except bit is added with OR, so byte 2 must already hold its other bits: a later plain
    // assignment would lose it. A code of 3B12h puts 3Bh in byte 4 and 12h in byte 5.
    descriptor[2] |= kExcept;
    descriptor[4] = std::uint8_t(code >> 8);
    descriptor[5] = std::uint8_t(code);
}

// The volume tag field: blanks, with the first `length` bytes of `tag` over them when there is one.
void putVolumeTag(std::uint8_t* descriptor, const std::uint8_t* tag, std::uint32_t length) {
    // The blanks go in first, so a tag shorter than the field ends in blanks and not in zeros. The
    // length must not exceed 36; the callers pass 36 or a value capped to it.
    std::memset(descriptor + kScsiDescriptorLength, ' ', kVolumeTagLength);
    if (tag != nullptr) std::memcpy(descriptor + kScsiDescriptorLength, tag, length);
}

// Bytes 6 and 7 of a data transfer descriptor.
void putDriveBus(std::uint8_t* descriptor, bool notBus, bool idValid, bool lunValid,
                 std::uint8_t lun, std::uint8_t busAddress) {
    // Byte 6 is assigned whole, and the LUN is cut to three bits so that it cannot spill into the
    // flags. With both valid flags set, the same bus and LUN 2, the byte is 20h + 10h + 02h = 32h.
    descriptor[6] = std::uint8_t((notBus ? 0x80 : 0) | (idValid ? 0x20 : 0) |
                                 (lunValid ? 0x10 : 0) | (lun & 0x07));
    descriptor[7] = busAddress;
}

// A bit of descriptor byte 2 and the record flags that set it.
struct FlagBit {
    win::ULONG flags;
    std::uint8_t bit;
};

constexpr FlagBit kStorageBits[] = {{ELEMENT_STATUS_FULL, kFull}, {ELEMENT_STATUS_ACCESS, kAccess}};
// A transport counts as full when it is full or accessible.
constexpr FlagBit kTransportBits[] = {{ELEMENT_STATUS_FULL | ELEMENT_STATUS_ACCESS, kFull}};
constexpr FlagBit kImportExportBits[] = {{ELEMENT_STATUS_FULL, kFull},
                                         {ELEMENT_STATUS_IMPEXP, kImpExp},
                                         {ELEMENT_STATUS_ACCESS, kAccess},
                                         {ELEMENT_STATUS_EXENAB, kExEnab},
                                         {ELEMENT_STATUS_INENAB, kInEnab}};

// A bit is set when at least one flag of its entry is set, which is how the transport table joins
// two flags into one bit. The table length is deduced from the array, so an entry can be added
// without touching this loop.
template <std::size_t N>
std::uint8_t byte2Of(win::ULONG flags, const FlagBit (&bits)[N]) {
    std::uint8_t byte2 = 0;
    for (const FlagBit& entry : bits)
        if ((flags & entry.flags) != 0) byte2 |= entry.bit;
    return byte2;
}

std::uint8_t transportByte2(win::ULONG flags) {
    return byte2Of(flags, kTransportBits);
}
// Drives use this table too: translateStatus2DataTransfElement takes byte 2 from here and adds its
// bus fields separately.
std::uint8_t storageByte2(win::ULONG flags) {
    return byte2Of(flags, kStorageBits);
}
std::uint8_t importExportByte2(win::ULONG flags) {
    return byte2Of(flags, kImportExportBits);
}

// The byte records of the converters: flags are whole bytes (not 0: set), numbers little-endian.
constexpr std::uint32_t kRecordException = 4;  // u32
// These offsets hold for element and drive records alike. The groups below depend on the record's
// kind: byte 10 is the import/export flag in one and the "not same bus" flag in the other, so a
// record must go to the converter of its own type.
constexpr std::uint32_t kRecordAccess = 8;
constexpr std::uint32_t kRecordFull = 9;
constexpr std::uint32_t kRecordInEnab = 2;  // import/export records only
constexpr std::uint32_t kRecordExEnab = 3;
constexpr std::uint32_t kRecordImpExp = 10;
constexpr std::uint32_t kDriveNotBus = 10;  // data transfer records only
constexpr std::uint32_t kDriveIdValid = 11;
constexpr std::uint32_t kDriveBusAddress = 12;
constexpr std::uint32_t kDriveLunValid = 13;
constexpr std::uint32_t kDriveLun = 14;
// Zero can serve as the mark for "no such field" because offset 0 is taken by the address.
constexpr std::uint32_t kNoFlag = 0;  // byte 0 is the address, never a flag

// Pages in the order a changer reports them.
constexpr win::ELEMENT_TYPE kPageOrder[] = {win::ChangerTransport, win::ChangerIEPort,
                                            win::ChangerDrive, win::ChangerSlot};

// The copy avoids reading the structure through a byte pointer that may not be aligned for it. An
// extended record can be passed as well, since it starts with the same fields.
win::CHANGER_ELEMENT_STATUS statusOf(const std::uint8_t* record) {
    win::CHANGER_ELEMENT_STATUS status;
    std::memcpy(&status, record, sizeof status);
    return status;
}

// Where a byte record keeps the fields in which element and drive records differ.
struct ByteRecordLayout {
    std::uint32_t source;       // little-endian address
    std::uint32_t sourceValid;  // kNoFlag: the source address is always given
    std::uint32_t invert;       // kNoFlag: never inverted
    std::uint32_t tagPresent;
    std::uint32_t tagLength;  // at most 36 bytes are taken
    std::uint32_t tag;
};
// The two layouts disagree from byte 12 on: byte 15 says whether a tag is present in an element
// record, but whether the source address is valid in a drive record.
constexpr ByteRecordLayout kElementRecord = {12, kNoFlag, kNoFlag, 15, 16, 20};
constexpr ByteRecordLayout kDriveRecord = {16, 15, 18, 19, 20, 24};

// The descriptor fields every byte record gives; answers the bytes of the descriptor to write.
std::uint32_t convertRecord(const std::uint8_t* r, const ByteRecordLayout& layout, bool volumeTags,
                            std::uint8_t* d) {
    // The descriptor must arrive filled with zeros, because the flags are added with OR and absent
    // fields are not written.
    zek::putBe16(d, ZEKChangerCmdReadElementStatus::getAddress(r));
    std::uint32_t exception = zek::getLe32(r + kRecordException);
    if (exception != 0) putException(d, exception);
    if (r[kRecordAccess] != 0) d[2] |= kAccess;
    if (r[kRecordFull] != 0) d[2] |= kFull;
    // A layout without a validity flag has its source address copied unconditionally, while the
    // valid bit in byte 9 stays clear; that bit is set only from a flag in the record.
    bool sourceValid = layout.sourceValid == kNoFlag || r[layout.sourceValid] != 0;
    if (layout.sourceValid != kNoFlag && sourceValid) d[9] |= kSourceValid;
    if (layout.invert != kNoFlag && r[layout.invert] != 0) d[9] |= kInvert;
    if (sourceValid)
        zek::putBe16(d + 10, ZEKChangerCmdReadElementStatus::getAddress(r + layout.source));
    if (!volumeTags) return kScsiDescriptorLength;
    // The tag length is one byte from the record and may be as large as 255, so it is capped at
    // the 36 bytes of the field. When the record has no tag the pointer is null and the field
    // stays blank.
    putVolumeTag(d, r[layout.tagPresent] != 0 ? r + layout.tag : nullptr,
                 std::min<std::uint32_t>(r[layout.tagLength], kVolumeTagLength));
    return kScsiDescriptorLength + kVolumeTagLength;
}

}  // namespace

ZEKChangerCmdReadElementStatus::ZEKChangerCmdReadElementStatus()
    : ZEKTwinCommand(CDB_LENGTH_12, 0xB8, 900) {}

ZEKChangerCmdReadElementStatus::ZEKChangerCmdReadElementStatus(GenericScsiCommand* generic)
    : ZEKTwinCommand(generic) {}

ZEKScsiCommand* ChangerCmdReadElementStatus::createZEKCommand() {
    return new ZEKChangerCmdReadElementStatus(this);
}

// The low four bits of CDB byte 1 hold the element type, and their values 0 to 4 are those of the
// Windows enumeration, so they are compared with it directly. A CDB too short to hold the byte
// gives 0, which means all elements.
std::uint8_t ZEKChangerCmdReadElementStatus::getParamElemTypeCode() const {
    return cdbLength_ > 1 ? cdb_[1] & 0x0F : 0;
}
bool ZEKChangerCmdReadElementStatus::isParamVolTag() const {
    return cdbLength_ > 1 && (cdb_[1] & 0x10) != 0;
}
std::uint16_t ZEKChangerCmdReadElementStatus::getParamStartingElemAddress() const {
    return zek::cdbWord(*this, 2);
}
std::uint16_t ZEKChangerCmdReadElementStatus::getParamNumberElements() const {
    return zek::cdbWord(*this, 4);
}
bool ZEKChangerCmdReadElementStatus::getParamDVCID() const {
    return cdbLength_ > 6 && (cdb_[6] & 0x01) != 0;
}

// Types 1 to 4 have a 12-byte descriptor, without volume tag or identifier. Type 0 and types
// beyond the drive give 0.
int ZEKChangerCmdReadElementStatus::getSCSIDescriptorLength(std::uint16_t type) {
    return type >= win::ChangerTransport && type <= win::ChangerDrive ? int(kScsiDescriptorLength)
                                                                      : 0;
}

ReturnCode ZEKChangerCmdReadElementStatus::allocElemStatusBuffer() {
    return RC_CMD_OK;
}

std::uint16_t ZEKChangerCmdReadElementStatus::getAddress(const std::uint8_t* bytes) {
    return bytes == nullptr ? 0 : zek::getLe16(bytes);
}

// The length leaves out the volume tag field and four closing bytes, which the callers add. A
// drive with identifier takes 12 + 40 = 52, so with a tag its descriptor spans 52 + 4 + 36 = 92
// bytes.
std::uint16_t ZEKChangerCmdReadElementStatus::getDescriptorLength4Windows(std::uint16_t type,
                                                                          bool dvcid) {
    if (type != win::ChangerDrive) return std::uint16_t(getSCSIDescriptorLength(type));
    if (!dvcid) {
        logger->logDebug("SCSI", 19, "Calculated DLEngth%d", 48);
        return kScsiDescriptorLength;
    }
    logger->logDebug("SCSI", 19, "Calculated DLEngth%d IDENT %d", 52, 36);
    return 52;
}

void ZEKChangerCmdReadElementStatus::setHeader(std::uint16_t firstAddress,
                                               std::uint16_t numberOfElements,
                                               win::ULONG byteCount) {
    logger->logDebug("SCSI", 19,
                     "ZEKChangerCmdReadElementStatus::setHeader(), firstElemAddress %4.4Xh, nr "
                     "elems %d, datalength %d",
                     firstAddress, numberOfElements, static_cast<int>(byteCount));
    // A buffer too short for the whole header gets none of it. Byte 4 is not written, nor is the
    // byte count when there are no elements, so those keep what the buffer held before.
    if (ioData_ == nullptr || ioDataLength_ < kHeaderLength) return;
    zek::putBe16(ioData_, firstAddress);
    zek::putBe16(ioData_ + 2, numberOfElements);
    if (numberOfElements != 0) zek::putBe24(ioData_ + 5, byteCount);
}

bool ZEKChangerCmdReadElementStatus::setSubHeader(std::uint32_t offset, std::uint8_t type,
                                                  bool pVolTag, std::uint16_t descriptorLength,
                                                  win::ULONG byteCount) {
    // The whole page header must fit, or nothing of it is written.
    if (ioData_ == nullptr || !fitsAt(offset, kHeaderLength, ioDataLength_)) {
        logger->logDebug(
            "SCSI", 19,
            "ZEKChangerCmdReadElementStatus::setSubheader(), Did not write: elemDescSize %d, "
            "datalength %d",
            descriptorLength, static_cast<int>(byteCount));
        return false;
    }
    std::uint8_t* page = ioData_ + offset;
    page[0] = type;
    // The volume tag bit is added with OR and byte 4 is skipped, so the page header relies on a
    // buffer that was cleared beforehand.
    if (pVolTag) page[1] |= 0x80;
    zek::putBe16(page + 2, descriptorLength);
    zek::putBe24(page + 5, byteCount);
    logger->logDebug(
        "SCSI", 19,
        "ZEKChangerCmdReadElementStatus::setSubheader(), offset %d, elemDescSize %d, datalength %d",
        static_cast<int>(offset), descriptorLength, static_cast<int>(byteCount));
    return true;
}

void ZEKChangerCmdReadElementStatus::adjustRequestedInfo(win::GET_CHANGER_PARAMETERS& p) const {
    win::USHORT* counts[] = {&p.NumberTransportElements, &p.NumberStorageElements,
                             &p.NumberIEElements, &p.NumberDataTransferElements};
    std::uint8_t type = getParamElemTypeCode();
    // A request for all elements, type 0, keeps the four counts as they are, and so does a type
    // above 4.
    if (type < win::ChangerTransport || type > win::ChangerDrive) return;
    // counts[] is in type order 1, 2, 3, 4: keep only the requested one.
    for (std::uint8_t t = 1; t <= 4; ++t)
        if (t != type) *counts[t - 1] = 0;
}

ReturnCode ZEKChangerCmdReadElementStatus::getElemInfo(void* handle,
                                                       win::GET_CHANGER_PARAMETERS& parameters) {
    if (zek::queryChangerParameters(handle, parameters)) return RC_CMD_OK;
    logger->logError("SCSI", 19, "ZEKChangerCmdReadElementStatus::getElemInfo() failed");
    return RC_CMD_ERROR;
}

std::uint32_t ZEKChangerCmdReadElementStatus::absoluteAddress(const win::GET_CHANGER_PARAMETERS& p,
                                                              const win::CHANGER_ELEMENT& element) {
    // Adds the first number of the element's own type to the driver's index: slot 5 with a first
    // slot number of 1024 becomes 1029. An unknown type gives 0. Applying this twice to a record
    // would add the base twice.
    switch (elementTypeOf(element)) {
        case win::ChangerTransport:
            return element.ElementAddress + p.FirstTransportNumber;
        case win::ChangerSlot:
            return element.ElementAddress + p.FirstSlotNumber;
        case win::ChangerIEPort:
            return element.ElementAddress + p.FirstIEPortNumber;
        case win::ChangerDrive:
            return element.ElementAddress + p.FirstDriveNumber;
        default:
            return 0;
    }
}

unsigned ZEKChangerCmdReadElementStatus::findOccurence(const win::CHANGER_ELEMENT_STATUS* records,
                                                       unsigned count, win::ELEMENT_TYPE type,
                                                       unsigned& first) {
    // Gives the number of records of a type and the index of the first. When there is none, first
    // is left untouched, so the caller must look at the count before using it. doOperation reads
    // the records from first onwards as one unbroken run, so it relies on the driver listing a
    // type's elements together.
    unsigned found = 0;
    for (unsigned i = 0; i < count; ++i) {
        if (elementTypeOf(records[i].Element) != std::uint32_t(type)) continue;
        if (found++ == 0) first = i;
    }
    return found;
}

ZEKChangerCmdReadElementStatus::Range ZEKChangerCmdReadElementStatus::requestedRange(
    const win::GET_CHANGER_PARAMETERS& p) const {
    switch (getParamElemTypeCode()) {
        case win::ChangerTransport:
            return {p.FirstTransportNumber, p.NumberTransportElements};
        case win::ChangerSlot:
            return {p.FirstSlotNumber, p.NumberStorageElements};
        case win::ChangerIEPort:
            return {p.FirstIEPortNumber, p.NumberIEElements};
        case win::ChangerDrive:
            return {p.FirstDriveNumber, p.NumberDataTransferElements};
        case win::AllElements:
            // For all elements the range starts at the lowest first number and is as long as the
            // four counts together. With 1 transport from 1, 100 slots from 1024, 4 ports from 16
            // and 2 drives from 256 it is {1, 107}, so it counts elements and does not span the
            // gaps between the address ranges.
            return {std::min({p.FirstTransportNumber, p.FirstSlotNumber, p.FirstIEPortNumber,
                              p.FirstDriveNumber}),
                    std::uint32_t(p.NumberTransportElements) + p.NumberStorageElements +
                        p.NumberIEElements + p.NumberDataTransferElements};
        default:
            return {0, 0};
    }
}

void ZEKChangerCmdReadElementStatus::putBounded(std::uint32_t offset, const std::uint8_t* bytes,
                                                std::uint32_t length) {
    // Bytes past the end of the buffer are dropped, so a descriptor at the end may be cut short.
    // The offset test comes first because the subtraction below would wrap for an offset beyond
    // the end.
    if (ioData_ == nullptr || offset >= ioDataLength_) return;
    std::memcpy(ioData_ + offset, bytes, std::min(length, ioDataLength_ - offset));
}

void ZEKChangerCmdReadElementStatus::writeCommon(const win::CHANGER_ELEMENT_STATUS& s,
                                                 std::uint8_t byte2,
                                                 std::uint8_t* descriptor) const {
    // The addresses in the record must already be absolute; this only cuts them to 16 bits.
    zek::putBe16(descriptor, s.Element.ElementAddress & 0xFFFF);
    // Byte 2 is assigned before putException adds the except bit to it. In the opposite order the
    // bit would be lost.
    descriptor[2] = byte2;
    if ((s.Flags & ELEMENT_STATUS_EXCEPT) != 0) putException(descriptor, s.ExceptionCode);
    if ((s.Flags & ELEMENT_STATUS_SVALID) != 0) {
        descriptor[9] |= kSourceValid;
        zek::putBe16(descriptor + 10, s.SrcElementAddress.ElementAddress & 0xFFFF);
    }
    if ((s.Flags & ELEMENT_STATUS_INVERT) != 0) descriptor[9] |= kInvert;
    // Without the CDB's volume tag bit the field stays zero. With it, the field is filled with
    // blanks even when the record has no tag, so the descriptor's layout does not depend on the
    // element.
    if (!isParamVolTag()) return;
    putVolumeTag(descriptor, (s.Flags & ELEMENT_STATUS_PVOLTAG) != 0 ? s.PrimaryVolumeID : nullptr,
                 kVolumeTagLength);
}

bool ZEKChangerCmdReadElementStatus::writeDescriptor(const std::uint8_t* record,
                                                     std::uint32_t offset,
                                                     std::uint8_t (*byte2)(win::ULONG flags)) {
    if (record == nullptr) return false;
    win::CHANGER_ELEMENT_STATUS s = statusOf(record);
    std::uint8_t d[kLargestDescriptor] = {};
    writeCommon(s, byte2(s.Flags), d);
    // Copies 48 bytes even when no tags were asked for and descriptors lie 16 bytes apart. The
    // surplus zeros fall on the space of the following descriptors, so these must be written in
    // ascending order: a write at 16 reaches to byte 63, and the next one at 32 then fills its own
    // place. Going backwards would wipe finished descriptors.
    putBounded(offset, d, kScsiDescriptorLength + kVolumeTagLength);
    return true;
}

bool ZEKChangerCmdReadElementStatus::translateStatus2MediumTranspElement(const std::uint8_t* record,
                                                                         std::uint32_t offset) {
    return writeDescriptor(record, offset, transportByte2);
}

bool ZEKChangerCmdReadElementStatus::translateStatus2StorageElement(const std::uint8_t* record,
                                                                    std::uint32_t offset) {
    return writeDescriptor(record, offset, storageByte2);
}

bool ZEKChangerCmdReadElementStatus::translateStatus2IE_Element(const std::uint8_t* record,
                                                                std::uint32_t offset) {
    if (record == nullptr) return false;
    win::CHANGER_ELEMENT_STATUS s = statusOf(record);
    if ((s.Flags & ELEMENT_STATUS_EXCEPT) != 0) {
        logger->logDebug("SCSI", 0, "abnormal state: %X", static_cast<unsigned>(s.ExceptionCode));
        logger->logDebug("SCSI", 0, "asc/ascq %2.2Xh %2.2Xh",
                         static_cast<unsigned>((s.ExceptionCode >> 8) & 0xFF),
                         static_cast<unsigned>(s.ExceptionCode & 0xFF));
    }
    return writeDescriptor(record, offset, importExportByte2);
}

// With dvcid set the record must be a complete CHANGER_ELEMENT_STATUS_EX, since that many bytes
// are copied from it. With it clear the shorter record is enough.
bool ZEKChangerCmdReadElementStatus::translateStatus2DataTransfElement(const std::uint8_t* record,
                                                                       std::uint32_t offset,
                                                                       bool dvcid) {
    if (record == nullptr) return false;
    win::CHANGER_ELEMENT_STATUS s = statusOf(record);
    logger->logDebug(
        "SCSI", 19, "translateStatus2DataTransfElement offset:%d dvcid%d elementAddress:%d",
        static_cast<int>(offset), dvcid ? 1 : 0, static_cast<int>(s.Element.ElementAddress));
    std::uint8_t d[kLargestDescriptor] = {};
    writeCommon(s, storageByte2(s.Flags), d);
    putDriveBus(d, (s.Flags & ELEMENT_STATUS_NOT_BUS) != 0,
                (s.Flags & ELEMENT_STATUS_ID_VALID) != 0, (s.Flags & ELEMENT_STATUS_LUN_VALID) != 0,
                s.Lun, s.TargetId);
    // This must come before the identifier is written: without a volume tag the identifier starts
    // at byte 12 of the descriptor, inside the 48 bytes copied here, and would be overwritten with
    // zeros.
    putBounded(offset, d, kScsiDescriptorLength + kVolumeTagLength);
    if (dvcid) {
        win::CHANGER_ELEMENT_STATUS_EX extended;
        std::memcpy(&extended, record, sizeof extended);
        writeDeviceIdentifier(extended, offset);
    }
    return true;
}

void ZEKChangerCmdReadElementStatus::writeDeviceIdentifier(const win::CHANGER_ELEMENT_STATUS_EX& s,
                                                           std::uint32_t offset) {
    logger->logDebug("SCSI", 19, "ReadElementStatus: dvcid bit was set");
    // The identifier follows the volume tag field when there is one, else the fixed part directly.
    // A descriptor at 16 with a tag has it at 16 + 12 + 36 = 64, ending before 104. The sum is
    // made in 64 bits so that a large offset cannot wrap.
    std::uint64_t blockOffset =
        std::uint64_t(offset) + kScsiDescriptorLength + (isParamVolTag() ? kVolumeTagLength : 0);
    logger->logDebug("SCSI", 19, "io-length:%d tgtOffset:%d, length:%d, BL:%d, IDENT:%d",
                     static_cast<int>(ioDataLength_), static_cast<int>(offset),
                     int(kScsiDescriptorLength), int(kVolumeTagLength), int(kIdentifierLength));
    // The identifier is written whole or not at all, unlike the descriptor before it, which is cut
    // at the end of the buffer.
    if (!fitsAt(blockOffset, kIdentifierBlockLength, ioDataLength_)) {
        logger->logDebug("SCSI", 19, "DVCID data: can't copy device id");
        return;
    }
    std::uint8_t block[kIdentifierBlockLength];
    // Blanks first, so what the vendor, product and serial number leave open in the 36 characters
    // is padded.
    std::memset(block, ' ', sizeof block);
    block[0] = 0x02;
    block[1] = 0x01;
    block[2] = 0x00;
    block[3] = kIdentifierLength;
    std::uint8_t* identifier = block + 4;
    std::memcpy(identifier, s.VendorIdentification, sizeof s.VendorIdentification);
    std::memcpy(identifier + 8, s.ProductIdentification, sizeof s.ProductIdentification);
    // The serial number ends at its first zero byte or at the end of its array. At most 12
    // characters of it are taken, because it starts at 24 and the identifier ends at 36.
    const void* end = std::memchr(s.SerialNumber, 0, sizeof s.SerialNumber);
    std::size_t serialLength =
        end == nullptr ? sizeof s.SerialNumber
                       : std::size_t(static_cast<const std::uint8_t*>(end) - s.SerialNumber);
    std::memcpy(identifier + 24, s.SerialNumber,
                std::min<std::size_t>(serialLength, kSerialCharacters));
    putBounded(writerOffset(blockOffset), block, sizeof block);
}

bool ZEKChangerCmdReadElementStatus::translate2StorageElement(const std::uint8_t* record,
                                                              std::uint32_t offset) {
    if (record == nullptr) return false;
    std::uint8_t d[kLargestDescriptor] = {};
    // The conversion is an argument of the call, so the descriptor is filled before putBounded
    // reads it. Its result, 12 or 48, is the number of bytes to copy, so without tags nothing
    // beyond the fixed part is touched.
    putBounded(offset, d, convertRecord(record, kElementRecord, isParamVolTag(), d));
    return true;
}

// A transport record has the fields of a storage record, no more.
bool ZEKChangerCmdReadElementStatus::translate2MediumTranspElement(const std::uint8_t* record,
                                                                   std::uint32_t offset) {
    return translate2StorageElement(record, offset);
}

bool ZEKChangerCmdReadElementStatus::translate2IE_Element(const std::uint8_t* record,
                                                          std::uint32_t offset) {
    if (record == nullptr) return false;
    std::uint8_t d[kLargestDescriptor] = {};
    std::uint32_t length = convertRecord(record, kElementRecord, isParamVolTag(), d);
    // The enable and import/export flags exist in these records alone, so they are added after the
    // common conversion. They are joined with OR because byte 2 already holds the full, access and
    // except bits.
    if (record[kRecordInEnab] != 0) d[2] |= kInEnab;
    if (record[kRecordExEnab] != 0) d[2] |= kExEnab;
    if (record[kRecordImpExp] != 0) d[2] |= kImpExp;
    if ((d[2] & kExcept) != 0) {
        logger->logBinary("SCSI", 0, "abnormal state",
                          reinterpret_cast<const char*>(record + kRecordException), 4);
        logger->logDebug("SCSI", 0, "asc/ascq %2.2Xh %2.2Xh", d[4], d[5]);
    }
    putBounded(offset, d, length);
    return true;
}

bool ZEKChangerCmdReadElementStatus::translate2DataTransfElement(const std::uint8_t* record,
                                                                 std::uint32_t offset) {
    if (record == nullptr) return false;
    logger->logDebug(
        "SCSI", 19,
        "Access %d, full %d, abnormal %Xh, scsibus %d, bus id flag %d, lun flag %d, lun %Xh",
        record[kRecordAccess], record[kRecordFull],
        static_cast<unsigned>(zek::getLe32(record + kRecordException)), record[kDriveBusAddress],
        record[kDriveIdValid], record[kDriveLunValid], record[kDriveLun]);
    std::uint8_t d[kLargestDescriptor] = {};
    std::uint32_t length = convertRecord(record, kDriveRecord, isParamVolTag(), d);
    // The bus fields are filled in after the common conversion, which leaves bytes 6 and 7 at
    // zero.
    putDriveBus(d, record[kDriveNotBus] != 0, record[kDriveIdValid] != 0,
                record[kDriveLunValid] != 0, record[kDriveLun], record[kDriveBusAddress]);
    putBounded(offset, d, length);
    return true;
}

bool ZEKChangerCmdReadElementStatus::writeByType(const win::CHANGER_ELEMENT_STATUS& status,
                                                 std::uint32_t offset) {
    const auto* record = reinterpret_cast<const std::uint8_t*>(&status);
    // Picks the translator from the type in the record itself. An unknown type writes nothing and
    // answers false, and doOperation then keeps its offset in place.
    switch (elementTypeOf(status.Element)) {
        case win::ChangerTransport:
            return translateStatus2MediumTranspElement(record, offset);
        case win::ChangerSlot:
            return translateStatus2StorageElement(record, offset);
        case win::ChangerIEPort:
            return translateStatus2IE_Element(record, offset);
        case win::ChangerDrive:
            // The record here has the basic size, so the identifier must not be asked for: the
            // translator would read past its end.
            return translateStatus2DataTransfElement(record, offset, false);
        default:
            return false;
    }
}

// Returns an array made with new[] that the caller must release, or null on any failure. It also
// hands back the changer parameters and the number of records asked for. countLine is a log format
// that must take three integers: type, count and index.
unsigned char* ZEKChangerCmdReadElementStatus::readRecords(void* handle, std::uint8_t type,
                                                           std::uint32_t recordSize,
                                                           bool volumeTags, const char* countLine,
                                                           win::GET_CHANGER_PARAMETERS& p,
                                                           std::uint32_t& count) {
    if (getElemInfo(handle, p) != RC_CMD_OK) return nullptr;
    adjustRequestedInfo(p);
    Range range = requestedRange(p);
    std::uint16_t start = getParamStartingElemAddress();
    std::uint32_t index = 0;
    // A start one past the last element passes this test and leads to a request for no elements;
    // anything higher is refused.
    if (start > range.first + range.count) {
        logger->logError(
            "SCSI", 19,
            "ZEKChangerCmdReadElementStatus invalid requested first element address - %d", start);
        return nullptr;
    }
    // A start below the range begins with its first element. With 100 slots from 1024, a start of
    // 1030 and 50 elements asked for, the index is 6 and the count is the smaller of 94 and 50.
    if (start >= range.first) index = start - range.first;
    count = std::min<std::uint32_t>(range.count - index, getParamNumberElements());
    logger->logDebug("SCSI", 0, countLine, type, static_cast<int>(count), static_cast<int>(index));

    std::uint32_t size = count * recordSize;
    // The count stems from a 16-bit CDB field, which keeps the size well inside 32 bits. The
    // buffer is cleared so that a record the driver leaves unfilled has type 0, which none of
    // doOperation's pages collects.
    auto* records = new (std::nothrow) unsigned char[size == 0 ? 1 : size]();
    if (records == nullptr) return nullptr;
    win::CHANGER_READ_ELEMENT_STATUS request{};
    request.ElementList.Element.ElementType = static_cast<win::ELEMENT_TYPE>(type);
    // The driver expects an index within the type here, not the element address of the CDB.
    request.ElementList.Element.ElementAddress = index;
    request.ElementList.NumberOfElements = count;
    request.VolumeTagInfo = volumeTags ? 1 : 0;
    logger->logDebug("SCSI", 19, "Issuing ReadElement - EA:%d, NbrE:%d Volume%d Type:%d",
                     static_cast<int>(index), static_cast<int>(count), volumeTags ? 1 : 0, type);
    win::DWORD returned = 0;
    if (!win::DeviceIoControl(handle, IOCTL_CHANGER_GET_ELEMENT_STATUS, &request, sizeof request,
                              records, size, &returned, nullptr)) {
        logger->logError("SCSI", 19, "ReadElementStatus failed");
        logger->logDebug("SCSI", 19, "ReadElement failed with %d %d %d %d", type,
                         static_cast<int>(index), static_cast<int>(count), volumeTags ? 1 : 0);
        delete[] records;
        return nullptr;
    }
    return records;
}

void ZEKChangerCmdReadElementStatus::logPage(unsigned count, std::uint32_t offset,
                                             std::uint16_t descriptorLength) const {
    logger->logDebug("SCSI", 19, "Numbers:%d Offset:%d dLength:%d io-length%d",
                     static_cast<int>(count), static_cast<int>(offset), descriptorLength,
                     static_cast<int>(ioDataLength_));
}

ReturnCode ZEKChangerCmdReadElementStatus::doOperation(void* handle) {
    // Clearing comes first because the header writers add bits with OR and skip reserved bytes, so
    // old contents would show in the reply.
    if (ioData_ != nullptr && ioDataLength_ != 0) std::memset(ioData_, 0, ioDataLength_);
    std::uint8_t type = getParamElemTypeCode();
    std::uint16_t start = getParamStartingElemAddress();
    bool volTag = isParamVolTag();
    logger->logDebug("SCSI", 19,
                     "ZEKChangerCmdReadElementStatus, Required: type %d, first address %.4Xh, nbr "
                     "elem. %d, VolTag %d, DVCID %d, allocLength %d ",
                     type, start, getParamNumberElements(), volTag ? 1 : 0, getParamDVCID() ? 1 : 0,
                     static_cast<int>(ioDataLength_));
    // Device identifiers are not served on this path, so the descriptors below can be laid out
    // without them.
    if (getParamDVCID()) return RC_CMD_NOT_SUPPORTED;

    win::GET_CHANGER_PARAMETERS p;
    std::uint32_t n = 0;
    std::unique_ptr<unsigned char[]> buffer(readRecords(
        handle, type, sizeof(win::CHANGER_ELEMENT_STATUS), volTag,
        "ZEKChangerCmdReadElementStatus ElementCode:%d, ElementCount:%d Address:%d", p, n));
    if (!buffer) return RC_CMD_ERROR;
    auto* records = reinterpret_cast<win::CHANGER_ELEMENT_STATUS*>(buffer.get());

    // Two positions move along: headerOffset points to the next page header and descriptorOffset
    // to the next descriptor. Both have 64 bits so that sums over large counts do not wrap before
    // fitsAt sees them.
    std::uint64_t headerOffset = kHeaderLength;
    std::uint64_t descriptorOffset = 2 * kHeaderLength;
    // Starts at the highest address so that the first record written replaces it.
    std::uint16_t lowest = 0xFFFF;
    std::uint16_t descriptorLength =
        std::uint16_t(kScsiDescriptorLength + 4 + (volTag ? kVolumeTagLength : 0));
    unsigned pages = 0;
    unsigned total = 0;
    for (win::ELEMENT_TYPE pageType : kPageOrder) {
        unsigned first = 0;
        unsigned count = findOccurence(records, n, pageType, first);
        if (count == 0) continue;
        descriptorLength =
            std::uint16_t(getDescriptorLength4Windows(std::uint16_t(pageType), false) + 4 +
                          (volTag ? kVolumeTagLength : 0));
        // The page header gives the size for all elements of the type, even if the buffer holds
        // fewer descriptors, so the reader of a short reply can tell how much there is.
        setSubHeader(writerOffset(headerOffset),
                     std::uint8_t(elementTypeOf(records[first].Element)), volTag, descriptorLength,
                     std::uint32_t(descriptorLength) * count);
        logPage(count, writerOffset(descriptorOffset), descriptorLength);
        for (unsigned k = 0; k < count; ++k) {
            // Stops at the first descriptor that does not fit whole. As the pages share one
            // descriptor length here, nothing of the following pages fits either.
            if (!fitsAt(descriptorOffset, descriptorLength, ioDataLength_)) break;
            win::CHANGER_ELEMENT_STATUS& record = records[first + k];
            logger->logDebug("SCSI", 19, "Write at offset %d", static_cast<int>(descriptorOffset));
            // The record is changed in place, once, before it is translated, because writeCommon
            // copies the address as it finds it. The source element has its own type and so may
            // take another base than the element itself.
            record.Element.ElementAddress = absoluteAddress(p, record.Element);
            record.SrcElementAddress.ElementAddress = absoluteAddress(p, record.SrcElementAddress);
            logger->logDebug("SCSI", 19, "Translating status for EA:%d SRC-EA:%d",
                             static_cast<int>(record.Element.ElementAddress),
                             static_cast<int>(record.SrcElementAddress.ElementAddress));
            if (writeByType(record, writerOffset(descriptorOffset)))
                descriptorOffset += descriptorLength;
            auto address = static_cast<std::uint16_t>(record.Element.ElementAddress);
            if (address >= start)
                logger->logDebug("SCSI", 19, "List %d, Address %2.2Xh", static_cast<int>(k),
                                 address);
            // Pages are ordered by type and not by address, so the first address of the reply has
            // to be found as a minimum.
            lowest = std::min(lowest, address);
            logger->logDebug("SCSI", 19, "req1Element: %d EA:%d acutal1Element:%d", start, address,
                             lowest);
        }
        ++pages;
        total += count;
        // Makes room for the next page header. With one transport and ten slots without tags, the
        // descriptors lie at 16 and, after 16 bytes and this step, from 40; the slot page header
        // goes to 8 + 16 + 8 = 32.
        descriptorOffset += kHeaderLength;
        headerOffset += std::uint64_t(descriptorLength) * count + kHeaderLength;
    }
    // The header comes last since it needs the totals. The last page's descriptor length can stand
    // for all pages because they share it: eleven elements of 16 bytes on two pages give 11 * 16 +
    // 2 * 8 = 192 bytes after the header.
    setHeader(lowest, static_cast<std::uint16_t>(total),
              total * descriptorLength + kHeaderLength * pages);
    logger->logDebug("SCSI", 19, "Header size Available:%d dLength%d, nbrSubH:%d SHeaderSize:%d",
                     static_cast<int>(total), descriptorLength, static_cast<int>(pages),
                     int(kHeaderLength));
    return RC_CMD_OK;
}

ReturnCode ZEKChangerCmdReadElementStatus::readElementStatusDVCID(void* handle) {
    std::uint8_t type = getParamElemTypeCode();
    // Identifiers are built for drives alone, and the single page below depends on that.
    if (type != win::ChangerDrive) {
        logger->logWarning("SCSI", 19,
                           "ZEKChangerCmdReadElementStatus::readElementStatusDVCID()requested for "
                           "type code [%d] other than drive",
                           type);
        return RC_CMD_NOT_SUPPORTED;
    }
    win::GET_CHANGER_PARAMETERS p;
    std::uint32_t n = 0;
    // The records are of the extended kind, and volume tags are asked for whatever the CDB says.
    // The CDB's own tag bit decides further down whether they appear in the reply.
    std::unique_ptr<unsigned char[]> buffer(readRecords(
        handle, type, sizeof(win::CHANGER_ELEMENT_STATUS_EX), true,
        "ZEKChangerCmdReadElementStatus for Drives ElementCode:%d, ElementCount:%d Address:%d", p,
        n));
    if (!buffer) return RC_CMD_ERROR;
    auto* records = reinterpret_cast<win::CHANGER_ELEMENT_STATUS_EX*>(buffer.get());
    bool volTag = isParamVolTag();
    bool dvcid = getParamDVCID();
    auto descriptorLength = std::uint16_t(getDescriptorLength4Windows(win::ChangerDrive, dvcid) +
                                          4 + (volTag ? kVolumeTagLength : 0));
    // The header takes the start address of the CDB, not the lowest address found. Two drives with
    // tag and identifier give 2 * 92 + 8 = 192 bytes.
    setHeader(getParamStartingElemAddress(), static_cast<std::uint16_t>(n),
              n * descriptorLength + kHeaderLength);
    // With no records there is no first one to take the type from, so the page header is left out.
    if (n != 0)
        setSubHeader(kHeaderLength, std::uint8_t(elementTypeOf(records[0].Element)), volTag,
                     descriptorLength, n * descriptorLength);
    std::uint32_t offset = 2 * kHeaderLength;
    for (std::uint32_t i = 0; i < n; ++i) {
        if (!fitsAt(offset, descriptorLength, ioDataLength_)) break;
        win::CHANGER_ELEMENT_STATUS_EX& record = records[i];
        // The records are drives, so their base is added directly. The source may be an element of
        // another type and goes through absoluteAddress.
        record.Element.ElementAddress += p.FirstDriveNumber;
        record.SrcElementAddress.ElementAddress = absoluteAddress(p, record.SrcElementAddress);
        translateStatus2DataTransfElement(reinterpret_cast<const std::uint8_t*>(&record), offset,
                                          dvcid);
        // The step includes the four closing bytes, which the translator does not fill. Going
        // upwards also matters here, as a descriptor without tag and identifier is shorter than
        // the 48 bytes copied for it.
        offset += descriptorLength;
    }
    return RC_CMD_OK;
}
