// MODE SENSE(6) of the control data protection page (0Ah, subpage F0h): whether and how the
// drive protects logical blocks with a check code.
#pragma once

#include "core/ScsiCommand.h"

class TapeCmdQueryLogicalBlockProtection : public GenericScsiCommand {
public:
    ZEKScsiCommand* createZEKCommand() override;
    TapeCmdQueryLogicalBlockProtection();

    // Each reads 0 (false) when the data buffer does not hold its byte.
    // The low byte of the page length: not 0 when the drive returned the page.
    unsigned char getLbpCapable() const;
    unsigned char getLbpMethod() const;
    unsigned char getLbpInfoLength() const;
    bool getLbpWrite() const;
    bool getLbpRead() const;
    bool getLbpRBDP() const;
};
