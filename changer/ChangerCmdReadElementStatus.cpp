#include "changer/ChangerCmdReadElementStatus.h"

#include "core/Bytes.h"

namespace {

constexpr unsigned char kVolTagBit = 0x10;
constexpr unsigned char kDvcIdBit = 0x01;
constexpr std::uint32_t kReportHeaderLength = 8;

}  // namespace

ChangerCmdReadElementStatus::ChangerCmdReadElementStatus(ChangerElementTypeCode type,
                                                         std::uint16_t start, std::uint16_t count,
                                                         std::uint8_t volTag, std::uint8_t dvcId,
                                                         win::ULONG allocationLength)
    : GenericScsiCommand(CDB_LENGTH_12) {
    cdb_[0] = 0xB8;
    cdb_[1] = static_cast<unsigned char>(type & 0x0F) | (volTag != 0 ? kVolTagBit : 0);
    zek::putBe16(cdb_ + 2, start);
    zek::putBe16(cdb_ + 4, count);
    cdb_[6] = dvcId != 0 ? kDvcIdBit : 0;
    zek::putBe24(cdb_ + 7, allocationLength);
    setDataDirection(DATA_DIRECTION_IN);
    setIoDataLength(allocationLength);
    setTimeOut(900);
}

void ChangerCmdReadElementStatus::setElementTypeCode(ChangerElementTypeCode type) {
    cdb_[1] = static_cast<unsigned char>((cdb_[1] & kVolTagBit) | (type & 0x0F));
}

void ChangerCmdReadElementStatus::setElementAddress(std::uint16_t address) {
    zek::putBe16(cdb_ + 2, address);
}

void ChangerCmdReadElementStatus::setNbrOfElements(std::uint16_t count) {
    zek::putBe16(cdb_ + 4, count);
}

void ChangerCmdReadElementStatus::setPVolTag(std::uint8_t volTag) {
    cdb_[1] = static_cast<unsigned char>((cdb_[1] & ~kVolTagBit) | (volTag != 0 ? kVolTagBit : 0));
}

void ChangerCmdReadElementStatus::setDvcId(std::uint8_t dvcId) {
    cdb_[6] = static_cast<unsigned char>((cdb_[6] & ~kDvcIdBit) | (dvcId != 0 ? kDvcIdBit : 0));
}

ReturnCode ChangerCmdReadElementStatus::setAllocLength(win::ULONG length) {
    zek::putBe24(cdb_ + 7, length);
    return setIoDataLength(length);
}

void ChangerCmdReadElementStatus::setLunId(std::uint8_t lun) {
    cdb_[1] = static_cast<unsigned char>((lun << 5) | (cdb_[1] & 0x1F));
}

bool ChangerCmdReadElementStatus::getParamPVolTag() const {
    return (cdb_[1] & kVolTagBit) != 0;
}

bool ChangerCmdReadElementStatus::getParamDevID() const {
    return (cdb_[6] & kDvcIdBit) != 0;
}

std::uint16_t ChangerCmdReadElementStatus::getFirstElementAddressReported() const {
    return ioDataLength_ < kReportHeaderLength ? 0 : zek::getBe16(ioData_);
}

std::uint16_t ChangerCmdReadElementStatus::getNumberElementsAvail() const {
    return ioDataLength_ < kReportHeaderLength ? 0 : zek::getBe16(ioData_ + 2);
}

std::uint32_t ChangerCmdReadElementStatus::getByteCntReportAvail() const {
    return ioDataLength_ < kReportHeaderLength ? 0 : zek::getBe24(ioData_ + 5);
}
