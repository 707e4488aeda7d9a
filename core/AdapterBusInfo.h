// Bounded reader of the inquiry data a SCSI port returns (IOCTL_SCSI_GET_INQUIRY_DATA): the bus
// count, each bus's logical unit count and its chain of unit records. Nothing is read outside
// the bytes the port returned, and a chain stops at an offset that does not move forward.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace zek {

struct InquiryRecord {
    std::uint32_t offset = 0;  // of the record, from the start of the answer
    std::uint8_t pathId = 0;
    std::uint8_t targetId = 0;
    std::uint8_t lun = 0;
    bool claimed = false;
    std::uint32_t inquiryDataLength = 0;  // as the record declares it
    const std::uint8_t* inquiryData = nullptr;
    std::uint32_t inquiryBytes = 0;  // of the declared length, those inside the answer

    // INQUIRY byte 0; FFh when the answer holds no byte of the inquiry data.
    std::uint8_t peripheralByte() const { return inquiryBytes != 0 ? inquiryData[0] : 0xFF; }
};

class AdapterBusInfo {
  public:
    AdapterBusInfo(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}

    unsigned numberOfBuses() const { return size_ != 0 ? data_[0] : 0; }
    // 0 for a bus whose entry lies outside the answer.
    unsigned numberOfLogicalUnits(unsigned bus) const;
    std::uint32_t inquiryDataOffset(unsigned bus) const;
    // The unit records of a bus in chain order.
    std::vector<InquiryRecord> records(unsigned bus) const;
    // The record at an offset; false when its fixed part lies outside the answer.
    bool recordAt(std::uint32_t offset, InquiryRecord& record) const;

  private:
    bool busEntryInside(unsigned bus) const;

    const std::uint8_t* data_;
    std::size_t size_;
};

}  // namespace zek
