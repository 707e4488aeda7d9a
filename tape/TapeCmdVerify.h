// VERIFY(6): reads blocks back from the medium and checks them, without transferring them.
#pragma once

#include <cstdint>

#include "core/ScsiCommand.h"

class TapeCmdVerify : public GenericScsiCommand {
  public:
    ZEKScsiCommand* createZEKCommand() override;
    TapeCmdVerify(bool fixed, bool bytcmp, bool immed, bool vbf, bool vlbpm, bool vte,
                  win::ULONG length);

    void setFixedFlag(bool fixed);
    void setBytcmpFlag(bool bytcmp);
    void setImmedFlag(bool immed);
    void setVbfFlag(bool vbf);
    void setVlbmpmFlag(bool vlbpm);
    void setVteFlag(bool vte);
    void setVerifyLength(win::ULONG length);
};
