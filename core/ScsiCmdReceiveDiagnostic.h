// RECEIVE DIAGNOSTIC RESULTS: the result page of the last SEND DIAGNOSTIC.
#pragma once

#include "core/ScsiCommand.h"

class ScsiCmdReceiveDiagnostic : public GenericScsiCommand {
  public:
    ZEKScsiCommand* createZEKCommand() override;
    explicit ScsiCmdReceiveDiagnostic(unsigned short allocationLength);

    void setParameterLength(unsigned short length);
};
