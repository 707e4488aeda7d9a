#include "core/TypeName.h"

#include <cxxabi.h>

#include <cstdlib>
#include <memory>

std::string zek::readableTypeName(const std::type_info& type) {
    const char* name = type.name();
    // A type local to its translation unit may carry a leading '*'.
    if (name[0] == '*') ++name;
    int status = 0;
    std::unique_ptr<char, void (*)(void*)> demangled(
        abi::__cxa_demangle(name, nullptr, nullptr, &status), std::free);
    return status == 0 && demangled != nullptr ? std::string(demangled.get()) : std::string(name);
}
