#pragma once

#include <cstddef>
#include <future>

namespace vantrel::host {

// Set to anything but "0", this environment variable leaves the process as the system starts it: no
// tuning below, for diagnosis.
inline constexpr char kNoTuningVariable[] = "VANTREL_NO_TUNING";

// What the host hands the module through the environment, since both reach the module's threads and
// children: the C library tunables for the encoder, and how much nicer than the UI thread the
// module's workers run.
inline constexpr char kEncoderTunablesVariable[] = "VANTREL_ENCODER_TUNABLES";
inline constexpr char kWorkerNicenessVariable[] = "VANTREL_WORKER_NICENESS";

// The allocator pools the whole process may use.
inline constexpr int kAllocatorArenas = 2;

bool tuningOn();

// Tunes the process for the program; call it first thing in main, before any thread exists, or the
// threads' pools escape the bound:
// - bounds the C library's per-thread allocator pools: unbounded, each thread that allocates while
//   others do gets a pool of its own that keeps its pages after the thread ends, so an export's peak
//   memory grew with its number of parts (a bound the user set in GLIBC_TUNABLES is kept);
// - keeps blocks of up to 32 MB on the heap and its top once freed, for the warming below;
// - hands the module the encoder's tunables and its workers' niceness;
// - starts reading the system's font configuration on a thread, which the first text would
//   otherwise read on the UI thread. The future is ready once it is read; wait for it before the
//   first text.
// With the tuning off, it does none of it and returns a finished future.
std::future<void> tuneProcess();

// The UI thread's start-up takes a few megabytes of heap for its widgets and then the window's first
// backing store, and on a virtual machine each first touch of a fresh page costs it about 10 µs. Call
// this on the UI thread before that work: it grows the heap by `bytes` and has a worker touch those
// pages first. Does nothing with the tuning off or where the allocator is not glibc's. Returns
// whether it warmed.
bool warmHeap(std::size_t bytes);

// What the first screen takes of the heap on a screen of `pixels` (device pixels): the widgets' few
// megabytes and the window's first backing store, as large as the screen (a window restored maximised
// fills it).
std::size_t firstScreenHeapBytes(double pixels);

}  // namespace vantrel::host
