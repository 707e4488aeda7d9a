/*
 * Builds PERSISTENT RESERVE OUT with a data-out buffer sized to match the CDB. The constructor
 * does not fill in the parameter list; the caller has to do that before sending.
 */
#include "tape/TapeCmdPersistentReserveOut.h"

#include "tape/TapeFields.h"

TapeCmdPersistentReserveOut::TapeCmdPersistentReserveOut(
    PersistReserveOutServiceAction serviceAction, PersistReserveOutReservationType reservationType,
    win::ULONG length)
    : GenericScsiCommand(CDB_LENGTH_10) {
    cdb_[0] = 0x5F;
    setServiceAction(serviceAction);
    setReservationType(reservationType);
    setAllocationLength(length);
    setTimeOut(60);
    setDataDirection(DATA_DIRECTION_OUT);
}

void TapeCmdPersistentReserveOut::setServiceAction(PersistReserveOutServiceAction serviceAction) {
    cdb_[1] = static_cast<unsigned char>(serviceAction);
}

void TapeCmdPersistentReserveOut::setReservationType(
    PersistReserveOutReservationType reservationType) {
    // Stores the whole byte, so the upper four bits, which hold the scope in the SPC standard,
    // come from the enum value too.
    cdb_[2] = static_cast<unsigned char>(reservationType);
}

ReturnCode TapeCmdPersistentReserveOut::setAllocationLength(unsigned int length) {
    std::uint32_t fitted = zek::fitLength16(length);
    cdb_[6] = 0;
    zek::putBe16(cdb_ + 7, fitted);
    return setIoDataLength(fitted);
}
