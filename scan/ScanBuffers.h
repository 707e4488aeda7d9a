// The buffers of the bus scanners come from one replaceable allocator, so that a scan's way out
// of a failed allocation can be exercised.
#pragma once

#include <cstddef>
#include <cstdlib>
#include <memory>

namespace zek {

// Returns `size` bytes released with std::free, or null.
using ScanBufferAllocator = void* (*)(std::size_t size);

// Null restores std::malloc.
void setScanBufferAllocator(ScanBufferAllocator allocate);

struct FreeScanBuffer {
    void operator()(void* memory) const { std::free(memory); }
};
using ScanBuffer = std::unique_ptr<unsigned char[], FreeScanBuffer>;

// A zeroed buffer of `size` bytes; empty when the allocation failed.
ScanBuffer allocateScanBuffer(std::size_t size);

}  // namespace zek
