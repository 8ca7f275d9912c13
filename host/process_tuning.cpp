#include "host/process_tuning.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <system_error>
#include <thread>

#if defined(__GLIBC__)
#include <malloc.h>
#include <sys/mman.h>
#include <unistd.h>
#endif

#if defined(VANTREL_HAS_FONTCONFIG)
#include <fontconfig/fontconfig.h>
#endif

namespace vantrel::host {

namespace {

bool userSetTunables() { return std::getenv("GLIBC_TUNABLES") != nullptr; }

void boundAllocator() {
#if defined(__GLIBC__)
  const char* tunables = std::getenv("GLIBC_TUNABLES");
  if (!tunables || !std::strstr(tunables, "glibc.malloc.arena_max")) mallopt(M_ARENA_MAX, kAllocatorArenas);
  // The ceilings glibc's dynamic thresholds rise to: the backing store and the pictures come from the
  // heap, and freeing them does not hand the pages back at once.
  mallopt(M_MMAP_THRESHOLD, 32 << 20);
  mallopt(M_TRIM_THRESHOLD, 64 << 20);
#endif
}

void handTheModuleItsTuning() {
  // ffmpeg takes a new buffer for every raw frame it reads; with glibc's per-thread pools that memory
  // keeps going back to the system and being faulted in again 4 KiB at a time, which took about a
  // fifth of the part encoders' processor time. One pool on huge pages keeps it.
  if (!userSetTunables()) setenv(kEncoderTunablesVariable, "glibc.malloc.arena_max=1:glibc.malloc.hugetlb=1", 1);
  // 10 nicer than the UI thread weighs a tenth of its share when the two share a processor.
  setenv(kWorkerNicenessVariable, "10", 1);
}

std::future<void> readFontConfigurationAhead() {
#if defined(VANTREL_HAS_FONTCONFIG)
  auto done = std::make_shared<std::promise<void>>();
  std::future<void> read = done->get_future();
  const auto readIt = [done] {
    FcInit();
    done->set_value();
  };
  try {
    std::thread(readIt).detach();  // nobody needs to wait for it at the end
  } catch (const std::system_error&) {
    readIt();
  }
  return read;
#else
  std::promise<void> done;
  done.set_value();
  return done.get_future();
#endif
}

}  // namespace

bool tuningOn() {
  const char* off = std::getenv(kNoTuningVariable);
  return !off || !*off || std::strcmp(off, "0") == 0;
}

std::future<void> tuneProcess() {
  if (!tuningOn()) {
    std::promise<void> none;
    none.set_value();
    return none.get_future();
  }
  boundAllocator();
  handTheModuleItsTuning();
  return readFontConfigurationAhead();
}

bool warmHeap(std::size_t bytes) {
#if defined(__GLIBC__) && defined(MADV_POPULATE_WRITE)
  static bool warmed = false;
  if (!tuningOn() || warmed || bytes == 0) return false;
  warmed = true;
  void* block = std::malloc(bytes);
  if (!block) return false;
  const auto at = reinterpret_cast<std::uintptr_t>(block);
  std::free(block);  // joins the top of the heap, which the trim threshold keeps
  const auto end = reinterpret_cast<std::uintptr_t>(sbrk(0));
  // Only a block the heap grew for lies at its top; one the allocator mapped apart, or placed below
  // memory in use, is not ours to advise.
  if (at + bytes > end || end - at > bytes + (1 << 20)) return false;
  const auto page = std::uintptr_t(sysconf(_SC_PAGESIZE));
  const std::uintptr_t begin = (at + page - 1) & ~(page - 1);
  std::thread([begin, end] {
    // Huge pages where the system lends them: a few faults in place of thousands.
    madvise(reinterpret_cast<void*>(begin), end - begin, MADV_HUGEPAGE);
    // Touching a page keeps its contents, so the UI thread may use the pages meanwhile. In steps: the
    // UI thread waits for each step when it starts a thread.
    constexpr std::uintptr_t step = 1 << 20;
    for (std::uintptr_t from = begin; from < end; from += step)
      madvise(reinterpret_cast<void*>(from), std::min(step, end - from), MADV_POPULATE_WRITE);
  }).detach();
  return true;
#else
  (void)bytes;
  return false;
#endif
}

std::size_t firstScreenHeapBytes(double pixels) {
  return (4 << 20) + std::size_t(std::clamp(pixels * 4, 0.0, double(24 << 20)));
}

}  // namespace vantrel::host
