// The driver command of a parameter query: compression and block length through the Windows
// tape interface, the maker's and the standard subpage settings by MODE SENSE through the
// device object (whose MODE SENSE twin then applies).
#pragma once

#include <cstdint>
#include <string>

#include "core/ScsiCommand.h"
#include "tape/ParameterVector.h"

class ScsiTarget;

class ZEKTapeMetaCmdQueryParam : public ZEKScsiCommand {
  public:
    ZEKTapeMetaCmdQueryParam(ScsiTarget* target, ParamType type);

    void setType(ParamType newType) { type = newType; }
    std::uint32_t getValue() const { return value; }
    std::string getVolId() const { return volId; }
    ParameterVector& getAllParameters() { return allParameters; }

    // 0 when done, 2 when the driver could not answer, 12 for a type it does not handle.
    ReturnCode doOperation(void* handle) override;
    // The subpage settings by MODE SENSE; 8 for another type.
    ReturnCode doOperationCommon(void* handle);

  private:
    ReturnCode querySingle(void* handle);
    ReturnCode queryAll(void* handle);
    ReturnCode readSubpageSetting(ParamType setting);

    ScsiTarget* target;
    ParamType type;
    std::uint32_t value = 0;
    std::string volId;
    ParameterVector allParameters;
};
