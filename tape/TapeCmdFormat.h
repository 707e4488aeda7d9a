// FORMAT MEDIUM: formats the loaded medium, by format type with or without partitions.
#pragma once

#include "core/ScsiCommand.h"

class TapeCmdFormat : public GenericScsiCommand {
public:
    ZEKScsiCommand* createZEKCommand() override;
    TapeCmdFormat(unsigned char formatType, bool immed);

    // The low four bits of CDB byte 2; its high four bits keep their values.
    void setFormatType(unsigned char formatType);
    void setImmedFlag(bool immed);
};
