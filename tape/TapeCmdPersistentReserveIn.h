// PERSISTENT RESERVE IN: reads the registered keys, the reservation or the capabilities.
#pragma once

#include <cstdint>
#include <vector>

#include "core/ScsiCommand.h"
#include "tape/PersistentReserve.h"

class TapeCmdPersistentReserveIn : public GenericScsiCommand {
  public:
    ZEKScsiCommand* createZEKCommand() override;
    // A length above 65535 is cut to 65535, the most the CDB's length field holds.
    TapeCmdPersistentReserveIn(PersistReserveInServiceAction serviceAction, win::ULONG length);

    void setServiceAction(PersistReserveInServiceAction serviceAction);
    // CDB bytes 7-8 and the data buffer get the same length (at most 65535).
    ReturnCode setAllocationLength(unsigned int length);

    // The keys of a READ KEYS answer that lie wholly inside both the data buffer and the
    // additional length the drive declared; empty for any other service action.
    std::vector<unsigned long long> getReservationsKeys() const;
};
