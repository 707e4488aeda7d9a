// REQUEST SENSE: the sense data of the last failed command, into a data buffer of the
// allocation length.
#pragma once

#include "core/ScsiCommand.h"

class ScsiCmdRequestSense : public GenericScsiCommand {
  public:
    explicit ScsiCmdRequestSense(unsigned char allocationLength);

    void setTransferLength(unsigned char length);

    ZEKScsiCommand* createZEKCommand() override;
};
