// The storage-port device interface class that the host adapter lookup enumerates.
#pragma once

#include "platform/setupapi.h"

extern "C" {
extern win::GUID testHost;
}
