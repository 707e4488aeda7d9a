// The base of the tape operations over several commands: it is never sent itself, it sends the
// commands of its steps through a device object and copies each copied step into itself, so
// that the caller reads the CDB, data, sense data and status of the last one here.
#pragma once

#include "core/ScsiCommand.h"

class ScsiTarget;

class TapeMetaCommands : public GenericScsiCommand {
  public:
    // senseLength becomes the length of this command's sense buffer and of every step's.
    TapeMetaCommands(ScsiTarget* target, unsigned char senseLength);

    void setScsiDevice(ScsiTarget* device) { target = device; }

  protected:
    // Gives a step the operation's sense-data length.
    void prepareStep(ScsiCommand& step) const;
    // Sends a step through the device object's pass-through road (or its twin there).
    ReturnCode sendStep(GenericScsiCommand& step);

    ScsiTarget* target;
    unsigned char stepSenseLength;
};
