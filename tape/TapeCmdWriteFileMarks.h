// WRITE FILEMARKS(6): writes filemarks at the current position; a count of 0 only flushes the
// drive's buffer to the medium.
#pragma once

#include <cstdint>

#include "core/ScsiCommand.h"

class TapeCmdWriteFileMarks : public GenericScsiCommand {
  public:
    ZEKScsiCommand* createZEKCommand() override;
    TapeCmdWriteFileMarks(bool immed, win::ULONG count);

    void setImmedFlag(bool immed);
    void setFileMarkCount(win::ULONG count);
};
