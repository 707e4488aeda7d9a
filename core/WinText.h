// Small helpers over the Windows interface that several device operations share.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/win.h"

namespace zek {

// The system message text of a Windows error without its trailing blanks, carriage returns,
// form feeds, line feeds and tabs; empty when Windows has no text for the code.
std::string systemMessageText(std::uint32_t code);

// The names of a DOS device list of `size` characters (as QueryDosDeviceA fills it), in list
// order; the walk ends at an empty name or at the end of the size, whichever comes first, so a
// list without its closing NULs is read no further than its size.
std::vector<std::string> dosDeviceNames(const char* list, int size);

// Opens a device path for read/write, shared, existing only, write-through.
win::HANDLE openDeviceReadWrite(const char* path);

}  // namespace zek
