// Changes one tape drive setting: through the maker's driver on a driver device object, else
// by reading its mode page with MODE SENSE and writing it back with MODE SELECT.
#pragma once

#include <cstdint>
#include <string>
#include <utility>

#include "tape/ParameterValue.h"
#include "tape/TapeMetaCommands.h"

class ZEKScsiTarget;

class TapeMetaCmdSetParam : public TapeMetaCommands {
  public:
    TapeMetaCmdSetParam(ScsiTarget* target, unsigned char senseLength);
    TapeMetaCmdSetParam(ScsiTarget* target, ParamType type, unsigned int value,
                        unsigned char senseLength);
    // The volume identifier is carried to the driver command; the value starts at 0.
    TapeMetaCmdSetParam(ScsiTarget* target, ParamType type, std::string volId,
                        unsigned char senseLength);

    void setType(ParamType newType) { type = newType; }
    void setValue(unsigned int newValue) { value = newValue; }
    void setVolId(std::string id) { volId = std::move(id); }

    // Writes `value` into the setting `type`; a bool setting is switched on only by 1. Without
    // a device object: 9.
    ReturnCode setParameter();

    ReturnCode setCompression(bool on);
    ReturnCode setWriteCache(bool on);
    ReturnCode setImmediateMode(win::ULONG mode);
    ReturnCode setSILIMode(bool on);
    // `previous`, when given, receives the length the drive used before (the requested one on
    // the driver road).
    ReturnCode setBlockLength(win::ULONG length, win::ULONG* previous);

  private:
    struct GenericChange {
        ParamType type;
        ReturnCode (TapeMetaCmdSetParam::*change)();
    };
    static const GenericChange kGenericChanges[];

    ReturnCode setThroughDriver(ZEKScsiTarget& driverTarget);
    ReturnCode setByModeSelect();
    ReturnCode changeCompression();
    ReturnCode changeCompressionAlgorithm();
    ReturnCode changeBlockLength();
    ReturnCode changeWriteCache();
    ReturnCode changeSubpageSetting();
    // Sets the type and value, then setParameter().
    ReturnCode setSingle(ParamType newType, std::uint32_t newValue);
    // setSingle, then the failed or succeeded line (each takes the value as %d).
    ReturnCode setAndLog(ParamType newType, std::uint32_t newValue, const char* failed,
                         const char* succeeded);

    ParamType type;
    std::uint32_t value;
    std::string volId;
};
