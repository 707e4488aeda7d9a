#include "core/ScsiCmdInquiry.h"

#include "core/Bytes.h"

namespace {

constexpr unsigned char kOpcode = 0x12;
constexpr unsigned char kEvpdBit = 0x01;
constexpr std::uint32_t kTimeout = 300;

}  // namespace

ScsiCmdInquiry::ScsiCmdInquiry(unsigned char pageCode, bool evpd, unsigned short allocationLength)
    : GenericScsiCommand(CDB_LENGTH_6) {
    cdb_[0] = kOpcode;
    if (pageCode != 0 || evpd) {
        cdb_[1] = kEvpdBit;
        cdb_[2] = pageCode;
    }
    zek::putBe16(cdb_ + 3, allocationLength);
    setIoDataLength(allocationLength);
    setTimeOut(kTimeout);
    setDataDirection(DATA_DIRECTION_IN);
}

void ScsiCmdInquiry::setPageCode(unsigned char pageCode) {
    cdb_[2] = pageCode;
    cdb_[1] = pageCode != 0 ? kEvpdBit : 0;
}

void ScsiCmdInquiry::setEnableVitalProductDataFlag(bool evpd) {
    cdb_[1] = evpd ? kEvpdBit : 0;
}

void ScsiCmdInquiry::setTransferLength(unsigned short length) {
    zek::putBe16(cdb_ + 3, length);
    setIoDataLength(length);
}

bool ScsiCmdInquiry::isStandardInquiry() const {
    return (cdb_[1] & kEvpdBit) == 0 && cdb_[2] == 0;
}

std::string ScsiCmdInquiry::dataText(std::uint32_t offset, std::uint32_t width) const {
    std::string text;
    if (!isStandardInquiry()) return text;
    for (std::uint32_t i = offset; i < offset + width && i < ioDataLength_ && ioData_[i] != 0; ++i)
        text.push_back(static_cast<char>(ioData_[i]));
    return text;
}

std::string ScsiCmdInquiry::getVendorId() const {
    return dataText(8, 8);
}
std::string ScsiCmdInquiry::getProductId() const {
    return dataText(16, 16);
}
std::string ScsiCmdInquiry::getRevisionLevel() const {
    return dataText(32, 4);
}

unsigned char ScsiCmdInquiry::getPeripheralDeviceType() const {
    if (!isStandardInquiry() || ioDataLength_ == 0) return 0;
    return ioData_[0] & 0x1F;
}
