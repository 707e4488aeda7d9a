// Named values in a drive's vital product data image (the data of READ BUFFER in data mode):
// a chain of records, each with a length, a "NAME" tag, the name and a value.
#pragma once

#include <cstdint>
#include <string>

#include "platform/win.h"

// True when a named record of that name holds a value of at most 8 bytes; the value is its
// big-endian number, kept to the low 32 bits.
bool getVPDEntryAsULong(unsigned char* data, win::ULONG length, std::string name,
                        win::ULONG& value);
// True when a named record of that name holds a value; the text receives its bytes as they are.
bool getVPDEntryAsString(unsigned char* data, win::ULONG length, std::string name,
                         std::string& value);
