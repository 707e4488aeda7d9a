#include "tape/ParameterValue.h"

#include <iterator>
#include <sstream>

namespace zek {

namespace {

struct BoolTexts {
    OutputFormat format;
    const char* on;
    const char* off;
};

const BoolTexts kBoolTexts[] = {
    {OUTPUT_YES_NO, "Yes", "No"},
    {OUTPUT_ON_OFF, "On", "Off"},
};

// Value texts of the formats that name integers; a value beyond its table renders empty.
const char* const kPercentTexts[] = {"100%", "75%", "50%", "25%", "VALUE"};
const char* const kModeTexts[] = {"N/A", "Manual", "System", "Auto", "Accum.", "Random"};

template <std::size_t N>
std::string namedValue(const char* const (&texts)[N], std::int32_t value) {
    return value >= 0 && static_cast<std::size_t>(value) < N ? texts[value] : "";
}

}  // namespace

std::string decodeParameter(bool value, OutputFormat format) {
    for (const BoolTexts& texts : kBoolTexts)
        if (texts.format == format) return value ? texts.on : texts.off;
    return value ? "true" : "false";
}

std::string decodeParameter(win::LONG value, OutputFormat format) {
    if (format == OUTPUT_PERCENT) return namedValue(kPercentTexts, value);
    if (format == OUTPUT_MODE) return namedValue(kModeTexts, value);
    std::ostringstream text;
    if (format == OUTPUT_HEX) text << std::hex;
    text << value;
    return text.str();
}

}  // namespace zek
