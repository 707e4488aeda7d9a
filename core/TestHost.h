// The storage-port device interface class that the host adapter lookup enumerates; defined with
// the other process-wide objects (update/ProcessObjects.cpp).
#pragma once

#include "platform/setupapi.h"

extern "C" {
extern win::GUID testHost;
}
