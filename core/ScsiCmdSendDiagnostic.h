// SEND DIAGNOSTIC: a self-test, or a diagnostic page as data out.
#pragma once

#include "core/ScsiCommand.h"

class ScsiCmdSendDiagnostic : public GenericScsiCommand {
  public:
    ZEKScsiCommand* createZEKCommand() override;
    ScsiCmdSendDiagnostic(bool pageFormat, bool selfTest, unsigned short parameterListLength);

    void setSelfTestFlag(bool selfTest);
    void setPageFlag(bool pageFormat);
    // Patches the CDB and the direction only: the caller sizes the data buffer.
    void setParameterLength(unsigned char length);
};
