#pragma once

#include <cstddef>

namespace vantrel {

// The UI thread's start-up takes a few megabytes of heap for its widgets and then the window's first
// backing store, and on a virtual machine each first touch of a fresh page costs it about 10 µs. Call
// this on the UI thread before that work: it grows the heap by `bytes` at once and has a worker touch
// those pages first. Blocks of up to 32 MB then come from the heap, as the allocator's own rule has
// them once the first large block has been freed. Does nothing where the allocator is not glibc's.
void warmHeapForStartup(std::size_t bytes);

}  // namespace vantrel
