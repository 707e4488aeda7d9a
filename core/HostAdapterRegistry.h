// Readers of a host adapter's device setup properties and driver key values.
#pragma once

#include <cstdint>
#include <string>

#include "platform/setupapi.h"

// A device registry property (SPDRP_...) as text, its first string for a multi-string; 0 when
// not empty, 2 when empty or unreadable, 6 when a buffer cannot be allocated.
std::uint32_t getDeviceRegistryProperty(void* deviceInfoSet, win::SP_DEVINFO_DATA* element,
                                        win::ULONG property, std::string& text);
// A REG_SZ value of the element's driver key; 0 when not empty, else 2.
std::uint32_t getDeviceDriverRegistryProperty(void* deviceInfoSet, win::SP_DEVINFO_DATA* element,
                                              const char* valueName, std::string& text);
