#include "update/UpdateFirmware.h"

#include <cstdlib>

UpdateFirmware::UpdateFirmware() : allocate_(std::malloc) {}
UpdateFirmware::UpdateFirmware(BufferAllocator allocate) : allocate_(allocate) {}
UpdateFirmware::~UpdateFirmware() = default;
