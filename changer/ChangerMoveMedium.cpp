#include "changer/ChangerMoveMedium.h"

#include "core/Bytes.h"

ChangerMoveMedium::ChangerMoveMedium(std::uint16_t transport, std::uint16_t source,
                                     std::uint16_t destination)
    : GenericScsiCommand(CDB_LENGTH_12) {
    cdb_[0] = 0xA5;
    zek::putBe16(cdb_ + 2, transport);
    zek::putBe16(cdb_ + 4, source);
    zek::putBe16(cdb_ + 6, destination);
    setDataDirection(DATA_DIRECTION_NONE);
    setTimeOut(840);
}

void ChangerMoveMedium::setSourceAddress(std::uint16_t address) { zek::putBe16(cdb_ + 4, address); }

void ChangerMoveMedium::setDestinationAddress(std::uint16_t address) {
    zek::putBe16(cdb_ + 6, address);
}
