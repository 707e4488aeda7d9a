// PERSISTENT RESERVE OUT: registers, reserves, releases, clears or preempts a persistent
// reservation; the parameter list (reservation key, service action key, ...) is the data out.
#pragma once

#include <cstdint>

#include "core/ScsiCommand.h"
#include "tape/PersistentReserve.h"

class TapeCmdPersistentReserveOut : public GenericScsiCommand {
  public:
    ZEKScsiCommand* createZEKCommand() override;
    // A length above 65535 is cut to 65535, the most the CDB's length field holds.
    TapeCmdPersistentReserveOut(PersistReserveOutServiceAction serviceAction,
                                PersistReserveOutReservationType reservationType,
                                win::ULONG length);

    void setServiceAction(PersistReserveOutServiceAction serviceAction);
    void setReservationType(PersistReserveOutReservationType reservationType);
    // CDB bytes 7-8 and the data buffer get the same length (at most 65535).
    ReturnCode setAllocationLength(unsigned int length);
};
