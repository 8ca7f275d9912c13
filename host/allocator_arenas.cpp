/*
 * Caps glibc's malloc arenas through mallopt unless GLIBC_TUNABLES already sets a bound; elsewhere
 * it reports nothing set.
 */
#include "host/allocator_arenas.h"

#include <cstdlib>
#include <cstring>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace vantrel::host {

bool boundAllocatorArenas() {
#if defined(__GLIBC__)
  const char* tunables = std::getenv("GLIBC_TUNABLES");
  if (tunables && std::strstr(tunables, "glibc.malloc.arena_max")) return false;
  // mallopt answers 1 on success, so any other answer comes back as false.
  return mallopt(M_ARENA_MAX, kAllocatorArenas) == 1;
#else
  return false;
#endif
}

}  // namespace vantrel::host
