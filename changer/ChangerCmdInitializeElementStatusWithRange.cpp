#include "changer/ChangerCmdInitializeElementStatusWithRange.h"

#include "core/Bytes.h"

ChangerCmdInitializeElementStatusWithRange::ChangerCmdInitializeElementStatusWithRange(
    std::uint16_t start, std::uint16_t count, std::uint16_t opcode)
    : GenericScsiCommand(CDB_LENGTH_10) {
    cdb_[0] = static_cast<unsigned char>(opcode);
    cdb_[1] = 0x01;  // RANGE: only the elements named
    zek::putBe16(cdb_ + 2, start);
    zek::putBe16(cdb_ + 6, count);
    setDataDirection(DATA_DIRECTION_NONE);
    setTimeOut(1800);
}

void ChangerCmdInitializeElementStatusWithRange::setStartingElementAddress(std::uint16_t address) {
    zek::putBe16(cdb_ + 2, address);
}

void ChangerCmdInitializeElementStatusWithRange::setNbrOfElements(std::uint16_t count) {
    zek::putBe16(cdb_ + 6, count);
}
