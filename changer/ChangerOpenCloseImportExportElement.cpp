#include "changer/ChangerOpenCloseImportExportElement.h"

#include "core/Bytes.h"

ChangerOpenCloseImportExportElement::ChangerOpenCloseImportExportElement(std::uint16_t address,
                                                                         std::uint8_t actionCode)
    : GenericScsiCommand(CDB_LENGTH_6) {
    cdb_[0] = 0x1B;
    zek::putBe16(cdb_ + 2, address);
    cdb_[4] = actionCode & 0x1F;
    setDataDirection(DATA_DIRECTION_NONE);
    setTimeOut(600);
}

void ChangerOpenCloseImportExportElement::setIOElementAddress(std::uint16_t address) {
    zek::putBe16(cdb_ + 2, address);
}

void ChangerOpenCloseImportExportElement::setActionCode(std::uint8_t actionCode) {
    cdb_[4] = actionCode & 0x1F;
}
