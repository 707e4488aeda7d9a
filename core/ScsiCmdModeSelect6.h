// MODE SELECT(6): mode pages as data out, in page format.
#pragma once

#include "core/ScsiCommand.h"

class ScsiCmdModeSelect6 : public GenericScsiCommand {
  public:
    ZEKScsiCommand* createZEKCommand() override;
    // A parameter list length of 0 sends 255 bytes.
    explicit ScsiCmdModeSelect6(unsigned char parameterListLength);

    void setSavePageFlag(bool savePages);
    void setTransferLength(unsigned char length);
};
