#include "changer/ChangerCmdExchangeMedium.h"

#include "core/Bytes.h"

ChangerCmdExchangeMedium::ChangerCmdExchangeMedium(std::uint16_t transport, std::uint16_t source,
                                                   std::uint16_t firstDestination,
                                                   std::uint16_t secondDestination)
    : GenericScsiCommand(CDB_LENGTH_12) {
    cdb_[0] = 0xA6;
    zek::putBe16(cdb_ + 2, transport);
    zek::putBe16(cdb_ + 4, source);
    zek::putBe16(cdb_ + 6, firstDestination);
    zek::putBe16(cdb_ + 8, secondDestination);
    setDataDirection(DATA_DIRECTION_NONE);
    setTimeOut(840);
}

void ChangerCmdExchangeMedium::setTransportElementAddress(std::uint16_t address) {
    zek::putBe16(cdb_ + 2, address);
}

void ChangerCmdExchangeMedium::setSourceAddress(std::uint16_t address) {
    zek::putBe16(cdb_ + 4, address);
}

void ChangerCmdExchangeMedium::setFirstDestinationAddress(std::uint16_t address) {
    zek::putBe16(cdb_ + 6, address);
}

void ChangerCmdExchangeMedium::setSecondDestinationAddress(std::uint16_t address) {
    zek::putBe16(cdb_ + 8, address);
}
