// Text from a device or a configuration file, made safe for an XML attribute value.
#pragma once

#include <string>

namespace zek {

// Replaces & < > " ' by their entities; every other byte stays as it is.
std::string xmlEscape(const std::string& text);

}  // namespace zek
