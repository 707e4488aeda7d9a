/*
 * Reads a SCSI port's raw answer by offsets, testing each against the answer's size first. A bus
 * entry yields the offset of its first record, recordAt decodes one record, and records follows
 * the links from there. The decoded records point into the caller's buffer instead of copying it,
 * so the buffer must outlive both the reader and its records.
 */
#include "core/AdapterBusInfo.h"

#include <algorithm>
#include <cstring>

#include "platform/scsi.h"

namespace zek {

namespace {

// Offsets come from the data and may be unaligned, so the value is copied out rather than read
// through a cast pointer.
std::uint32_t readUlong(const std::uint8_t* p) {
    win::ULONG value;
    std::memcpy(&value, p, sizeof value);
    return value;
}

constexpr std::size_t kBusDataStart = offsetof(win::SCSI_ADAPTER_BUS_INFO, BusData);
constexpr std::size_t kRecordHeader = offsetof(win::SCSI_INQUIRY_DATA, InquiryData);

}  // namespace

bool AdapterBusInfo::busEntryInside(unsigned bus) const {
    // The entry must fit as a whole: with BusData at 4 and entries of 8 bytes, bus 1 needs 20
    // bytes.
    return bus < numberOfBuses() && kBusDataStart + (bus + 1) * sizeof(win::SCSI_BUS_DATA) <= size_;
}

unsigned AdapterBusInfo::numberOfLogicalUnits(unsigned bus) const {
    if (!busEntryInside(bus)) return 0;
    return data_[kBusDataStart + bus * sizeof(win::SCSI_BUS_DATA) +
                 offsetof(win::SCSI_BUS_DATA, NumberOfLogicalUnits)];
}

std::uint32_t AdapterBusInfo::inquiryDataOffset(unsigned bus) const {
    if (!busEntryInside(bus)) return 0;
    return readUlong(data_ + kBusDataStart + bus * sizeof(win::SCSI_BUS_DATA) +
                     offsetof(win::SCSI_BUS_DATA, InquiryDataOffset));
}

bool AdapterBusInfo::recordAt(std::uint32_t offset, InquiryRecord& record) const {
    // Offset 0 means no record, which is also what inquiryDataOffset returns for a bus outside the
    // answer. Testing offset > size_ first keeps the unsigned subtraction from wrapping.
    if (offset == 0 || offset > size_ || size_ - offset < kRecordHeader) return false;
    const std::uint8_t* p = data_ + offset;
    record.offset = offset;
    record.pathId = p[offsetof(win::SCSI_INQUIRY_DATA, PathId)];
    record.targetId = p[offsetof(win::SCSI_INQUIRY_DATA, TargetId)];
    record.lun = p[offsetof(win::SCSI_INQUIRY_DATA, Lun)];
    record.claimed = p[offsetof(win::SCSI_INQUIRY_DATA, DeviceClaimed)] != 0;
    record.inquiryDataLength = readUlong(p + offsetof(win::SCSI_INQUIRY_DATA, InquiryDataLength));
    record.inquiryData = p + kRecordHeader;
    // A record declaring 36 bytes with 20 left gets inquiryBytes 20, while inquiryDataLength stays
    // 36.
    record.inquiryBytes = static_cast<std::uint32_t>(
        std::min<std::size_t>(record.inquiryDataLength, size_ - offset - kRecordHeader));
    return true;
}

std::vector<InquiryRecord> AdapterBusInfo::records(unsigned bus) const {
    std::vector<InquiryRecord> chain;
    std::uint32_t offset = inquiryDataOffset(bus);
    InquiryRecord record;
    while (recordAt(offset, record)) {
        chain.push_back(record);
        std::uint32_t next =
            readUlong(data_ + offset + offsetof(win::SCSI_INQUIRY_DATA, NextInquiryDataOffset));
        // The closing 0 of a chain ends here too; since offsets must grow, the answer's size
        // bounds the loop.
        if (next <= offset) break;
        offset = next;
    }
    return chain;
}

}  // namespace zek
