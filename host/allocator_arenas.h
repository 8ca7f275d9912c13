#pragma once

namespace vantrel::host {

// The allocator pools the whole process may use.
inline constexpr int kAllocatorArenas = 2;

// Bounds the C library's per-thread allocator pools (arenas) for the whole process. Unbounded, each
// thread that allocates while others do gets a pool of its own, and a pool keeps its pages after its
// threads end, so an export's peak memory grew with its number of parts. Call it first thing in
// main: pools made before the call stay, and later threads are spread over them. A bound the user
// set in GLIBC_TUNABLES is kept. Returns whether this call set the bound; it does nothing where the
// allocator has no such pools (other platforms).
bool boundAllocatorArenas();

}  // namespace vantrel::host
