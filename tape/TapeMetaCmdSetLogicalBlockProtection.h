// Switches logical block protection: through the maker's driver on a driver device object,
// else by rewriting the control data protection mode page (0Ah, subpage F0h).
#pragma once

#include "tape/TapeMetaCommands.h"

class ZEKScsiTarget;

class TapeMetaCmdSetLogicalBlockProtection : public TapeMetaCommands {
  public:
    TapeMetaCmdSetLogicalBlockProtection(ScsiTarget* target, unsigned char senseLength);

    void setLbpMethod(unsigned char method) { lbpMethod = method; }
    void setLbpInfoLength(unsigned char length) { lbpInfoLength = length; }
    // Any value but 0 switches the flag on.
    void setLbpWrite(unsigned char on) { lbpWrite = on; }
    void setLbpRead(unsigned char on) { lbpRead = on; }
    void setLbpRBDP(unsigned char on) { lbpRBDP = on; }

    // Without a device object: 9.
    ReturnCode setLBP();

  private:
    ReturnCode setThroughDriver(ZEKScsiTarget& driverTarget);
    ReturnCode setByModeSelect();

    unsigned char lbpMethod = 0;
    unsigned char lbpInfoLength = 0;
    unsigned char lbpWrite = 0;
    unsigned char lbpRead = 0;
    unsigned char lbpRBDP = 0;
};
