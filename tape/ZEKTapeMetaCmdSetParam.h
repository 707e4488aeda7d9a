// The driver command of a parameter change: compression and block length through the Windows
// tape interface, the maker's and the standard subpage settings by MODE SENSE and MODE SELECT
// through the device object.
#pragma once

#include <cstdint>
#include <string>
#include <utility>

#include "core/ScsiCommand.h"
#include "tape/ParameterValue.h"

class ScsiTarget;

class ZEKTapeMetaCmdSetParam : public ZEKScsiCommand {
  public:
    ZEKTapeMetaCmdSetParam(ScsiTarget* target, ParamType type, unsigned int value);
    // The value starts at 0.
    ZEKTapeMetaCmdSetParam(ScsiTarget* target, ParamType type, std::string volId);

    void setType(ParamType newType) { type = newType; }
    void setValue(unsigned int newValue) { value = newValue; }
    void setVolId(std::string id) { volId = std::move(id); }

    // 0 when done, 2 when the driver refused, 12 for a type it does not handle.
    ReturnCode doOperation(void* handle) override;
    // The subpage settings by MODE SENSE / MODE SELECT; 8 for another type.
    ReturnCode doOperationCommon(void* handle);

  private:
    ReturnCode setThroughTapeInterface(void* handle);

    ScsiTarget* target;
    ParamType type;
    std::uint32_t value;
    std::string volId;
};
