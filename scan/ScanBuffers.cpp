/*
 * Allocates zeroed scan buffers through a process-wide replaceable function that starts as malloc.
 */
#include "scan/ScanBuffers.h"

#include <cstring>

namespace zek {

namespace {

void* systemAllocate(std::size_t size) {
    return std::malloc(size);
}

ScanBufferAllocator allocator = &systemAllocate;

}  // namespace

void setScanBufferAllocator(ScanBufferAllocator allocate) {
    allocator = allocate != nullptr ? allocate : &systemAllocate;
}

ScanBuffer allocateScanBuffer(std::size_t size) {
    // The buffer is released with std::free, so a replacement allocator must return memory
    // std::free accepts.
    ScanBuffer buffer(static_cast<unsigned char*>(allocator(size)));
    if (buffer) std::memset(buffer.get(), 0, size);
    return buffer;
}

}  // namespace zek
