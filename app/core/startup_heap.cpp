#include "app/core/startup_heap.h"

#include <QThreadPool>

#if defined(__GLIBC__)
#include <malloc.h>
#include <sys/mman.h>
#include <unistd.h>
#endif

#include <algorithm>
#include <cstdint>
#include <cstdlib>

namespace vantrel {

void warmHeapForStartup(std::size_t bytes) {
#if defined(__GLIBC__) && defined(MADV_POPULATE_WRITE)
  static bool warmed = false;
  if (warmed || bytes == 0) return;
  warmed = true;
  // The ceilings glibc's dynamic thresholds rise to: the backing store and the pictures come from the
  // heap, and freeing them does not hand the pages back at once.
  mallopt(M_MMAP_THRESHOLD, 32 << 20);
  mallopt(M_TRIM_THRESHOLD, 64 << 20);
  void* block = std::malloc(bytes);
  if (!block) return;
  std::free(block);  // joins the top of the heap, which is kept
  const auto page = std::uintptr_t(sysconf(_SC_PAGESIZE));
  const auto end = reinterpret_cast<std::uintptr_t>(sbrk(0));
  const std::uintptr_t begin = (end - bytes + page - 1) & ~(page - 1);
  QThreadPool::globalInstance()->start([begin, end] {
    // Huge pages where the system lends them: a few faults in place of thousands.
    madvise(reinterpret_cast<void*>(begin), end - begin, MADV_HUGEPAGE);
    // Touching a page keeps its contents, so the UI thread may use the pages meanwhile. In steps: the
    // UI thread waits for each step when it starts a thread.
    constexpr std::uintptr_t step = 1 << 20;
    for (std::uintptr_t at = begin; at < end; at += step) {
      madvise(reinterpret_cast<void*>(at), std::min(step, end - at), MADV_POPULATE_WRITE);
    }
  });
#else
  (void)bytes;
#endif
}

}  // namespace vantrel
