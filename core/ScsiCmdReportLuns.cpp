#include "core/ScsiCmdReportLuns.h"

#include "core/Bytes.h"

namespace {

constexpr std::uint32_t kHeaderLength = 8;
constexpr std::uint32_t kEntryLength = 8;

enum AddressMethod : unsigned char { kPeripheral = 0, kFlatSpace = 1, kLogicalUnit = 2 };

}  // namespace

ScsiCmdReportLuns::ScsiCmdReportLuns(std::uint32_t allocationLength)
    : GenericScsiCommand(CDB_LENGTH_12) {
    cdb_[0] = 0xA0;
    setAllocationLength(allocationLength);
    setDataDirection(DATA_DIRECTION_IN);
}

void ScsiCmdReportLuns::setAllocationLength(win::ULONG length) {
    zek::putBe32(cdb_ + 6, length);
    setIoDataLength(length);
}

const unsigned char* ScsiCmdReportLuns::entry(std::uint32_t index) const {
    std::uint64_t offset = kHeaderLength + std::uint64_t(index) * kEntryLength;
    if (offset + kEntryLength > ioDataLength_) return nullptr;
    return ioData_ + offset;
}

std::uint32_t ScsiCmdReportLuns::getNumberOfAttachedLuns() const {
    return ioDataLength_ >= 4 ? zek::getBe32(ioData_) / kEntryLength : 0;
}

unsigned long long ScsiCmdReportLuns::getAttachedLun(win::ULONG index) const {
    const unsigned char* lun = entry(index);
    return lun != nullptr ? zek::getBe64(lun) : 0;
}

unsigned char ScsiCmdReportLuns::getAddressMethod(win::ULONG index) const {
    const unsigned char* lun = entry(index);
    return lun != nullptr ? lun[0] >> 6 : 0;
}

unsigned long long ScsiCmdReportLuns::getLunViaAddressMethod(win::ULONG index) const {
    const unsigned char* lun = entry(index);
    if (lun == nullptr) return 0;
    switch (lun[0] >> 6) {
        case kPeripheral:
            return lun[1];
        case kFlatSpace:
            return ((lun[0] & 0x3Fu) << 8) + lun[1];
        case kLogicalUnit:
            return lun[1] & 0x1Fu;
        default:
            return 0;
    }
}
