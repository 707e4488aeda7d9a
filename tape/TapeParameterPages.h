// Where each tape drive setting lives in the mode pages, how a read page is recognised and
// decoded, and how the settings of the maker's and the standard subpages are written back.
// Shared by the generic parameter operations and their driver commands.
#pragma once

#include <cstdint>

#include "core/ScsiCommand.h"
#include "tape/ModePageSteps.h"
#include "tape/ParameterValue.h"

class ScsiTarget;

namespace zek {

class DataView;

struct ParameterPage {
    ParamType type;
    const char* name;
    bool isBool;
    ModePageAddress address;
    // Whether the returned data hold the setting's page; the sleep mode timer page is told by
    // its page length byte being above the road's limit.
    bool (*recognises)(const DataView& data, std::uint8_t sleepPageLengthAbove);
    std::int32_t (*decode)(const DataView& data);  // 1 or 0 for a bool setting
};

// The page of a setting, or null for a setting no mode page holds.
const ParameterPage* parameterPage(ParamType type);

// The sleep mode timer page is recognised by its page length byte being above this value.
constexpr std::uint8_t kGenericSleepPageLength = 37;
constexpr std::uint8_t kDriverSleepPageLength = 25;

// Whether a MODE SENSE of the setting's page succeeded with the page the setting is read from.
bool isParameterPage(const ParameterPage& page, const ScsiCommand& sense,
                     std::uint8_t sleepPageLengthAbove);
// The setting's value in a recognised page: 1 or 0 for a bool setting.
std::int32_t parameterValue(const ParameterPage& page, const ScsiCommand& sense);
// A new changeable entry of the setting, output format 2.
ParameterValue* newParameterEntry(const ParameterPage& page, std::int32_t value);

// How a road writes the settings of the subpage rows (data safe mode, skip sync, sleep mode
// timer, archive mode unthread).
struct SubpageChangeRoad {
    const char* failureModule;       // module of the failure dumps and the old timer line
    bool everyStepTakesSenseLength;  // else only the sleep timer's commands
    bool copiesEveryStep;            // else only the sleep timer's commands
    const char* archiveSenseTitle;   // dump of the archive mode unthread page
    const char* archiveSelectTitle;
};

extern const SubpageChangeRoad kGenericSubpageRoad;
extern const SubpageChangeRoad kDriverSubpageRoad;

bool isSubpageSetting(ParamType type);
// Reads the setting's page, changes it and writes it back with save pages. `value` is the
// requested value; the sleep timer multiplies it by 10 in place. The copied steps go into
// `copyInto`. The result is that of the last command sent.
ReturnCode changeSubpageSetting(ScsiTarget& target, ParamType type, std::uint32_t& value,
                                unsigned char senseLength, const SubpageChangeRoad& road,
                                ScsiCommand& copyInto);

}  // namespace zek
