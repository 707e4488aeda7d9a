#include "changer/ChangerCmdPositionToElement.h"

#include "core/Bytes.h"

ChangerCmdPositionToElement::ChangerCmdPositionToElement(std::uint16_t transport,
                                                         std::uint16_t destination)
    : GenericScsiCommand(CDB_LENGTH_10) {
    cdb_[0] = 0x2B;
    zek::putBe16(cdb_ + 2, transport);
    zek::putBe16(cdb_ + 4, destination);
    setDataDirection(DATA_DIRECTION_NONE);
    setTimeOut(600);
}

void ChangerCmdPositionToElement::setTransportElementAddress(std::uint16_t address) {
    zek::putBe16(cdb_ + 2, address);
}

void ChangerCmdPositionToElement::setDestinationAddress(std::uint16_t address) {
    zek::putBe16(cdb_ + 4, address);
}
