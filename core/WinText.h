// Small helpers over the Windows interface that several device operations share.
#pragma once

#include <cstdint>
#include <string>

#include "platform/win.h"

namespace zek {

// The system message text of a Windows error without its trailing blanks, carriage returns,
// form feeds, line feeds and tabs; empty when Windows has no text for the code.
std::string systemMessageText(std::uint32_t code);

// Opens a device path for read/write, shared, existing only, write-through.
win::HANDLE openDeviceReadWrite(const char* path);

}  // namespace zek
