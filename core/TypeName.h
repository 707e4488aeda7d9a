// The name of an object's class for log lines: the run-time type information's name with the
// compiler's mangling undone ("ScsiTarget" where GCC and MinGW give "10ScsiTarget").
#pragma once

#include <string>
#include <typeinfo>

namespace zek {

std::string readableTypeName(const std::type_info& type);

}  // namespace zek
