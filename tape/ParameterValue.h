// Typed, named values of tape drive settings as a parameter query hands them to the host.
#pragma once

#include <cstdint>
#include <string>
#include <utility>

#include "platform/win.h"

// The drive setting a parameter entry or a parameter request concerns.
enum ParamType : std::int32_t {
    PARAM_COMPRESSION = 0,
    PARAM_BLOCK_SIZE = 1,
    PARAM_BUFFERED_MODE = 2,
    PARAM_IMMEDIATE_MODE = 3,
    PARAM_SILI_MODE = 4,
    PARAM_ALL = 31,  // every parameter at once; queries only
    PARAM_DATA_SAFE_MODE = 36,
    PARAM_SKIP_SYNC = 37,
    PARAM_SLEEP_MODE_TIMER = 38,  // seconds
    PARAM_ARCHIVE_MODE_UNTHREAD = 39,
    PARAM_NOT_SET = 255,
};

// How getDecodedValue() renders a value; any other number renders bool values as
// "true"/"false" and integers in decimal.
enum OutputFormat : std::int32_t {
    OUTPUT_HEX = 1,
    OUTPUT_YES_NO = 2,
    OUTPUT_PERCENT = 3,
    OUTPUT_MODE = 4,
    OUTPUT_ON_OFF = 6,
};

class ParameterValue {
  public:
    ParameterValue(const char* parameterName, ParamType parameterType, bool canChange,
                   OutputFormat format)
        : type(parameterType), changeable(canChange), name(parameterName), outputFormat(format) {}
    virtual ~ParameterValue() = default;

    std::string getParameterName() const { return name; }
    void setParameterName(std::string newName) { name = std::move(newName); }
    ParamType getParameterType() const { return type; }
    bool isChangeable() const { return changeable; }
    OutputFormat getParameterOutputFormat() const { return outputFormat; }

    virtual std::string getDecodedValue() = 0;

  protected:
    ParamType type;
    bool changeable;
    std::string name;
    OutputFormat outputFormat;
};

namespace zek {
std::string decodeParameter(bool value, OutputFormat format);
std::string decodeParameter(win::LONG value, OutputFormat format);
inline std::string decodeParameter(const std::string& value, OutputFormat) {
    return value;
}
}  // namespace zek

// An entry holding a bool, a 32-bit signed integer (long on Windows) or a text.
template <typename T>
class ParameterValueTemplate : public ParameterValue {
  public:
    ParameterValueTemplate(T initialValue, const char* parameterName, ParamType parameterType,
                           bool canChange, OutputFormat format)
        : ParameterValue(parameterName, parameterType, canChange, format),
          value(std::move(initialValue)) {}

    T getValue() const { return value; }
    std::string getDecodedValue() override { return zek::decodeParameter(value, outputFormat); }

  protected:
    T value;
};

using BoolParameterValue = ParameterValueTemplate<bool>;
using IntegerParameterValue = ParameterValueTemplate<win::LONG>;
using TextParameterValue = ParameterValueTemplate<std::string>;
