// Starts many threads that allocate at the same time and prints how many allocator pools the
// process then has. Bounds the pools as the program does, unless started with "--unbounded".
// Prints -1 where the allocator has no such pools.
#include "host/allocator_arenas.h"

#include <barrier>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace {

#if defined(__GLIBC__)
int pools() {
  char* text = nullptr;
  size_t size = 0;
  FILE* out = open_memstream(&text, &size);
  if (!out) return 0;
  malloc_info(0, out);
  std::fclose(out);
  int count = 0;
  for (const char* at = text; (at = std::strstr(at, "<heap nr=")); ++at) ++count;
  std::free(text);
  return count;
}
#endif

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2 || std::strcmp(argv[1], "--unbounded") != 0) vantrel::host::boundAllocatorArenas();
#if defined(__GLIBC__)
  constexpr int kThreads = 12;
  std::barrier meet(kThreads + 1);
  std::vector<std::thread> threads;
  for (int i = 0; i < kThreads; ++i)
    threads.emplace_back([&meet] {
      auto* block = static_cast<volatile char*>(std::malloc(4096));
      block[0] = 1;
      meet.arrive_and_wait();  // every thread alive and holding memory
      meet.arrive_and_wait();  // counted
      std::free(const_cast<char*>(block));
    });
  meet.arrive_and_wait();
  const int count = pools();
  meet.arrive_and_wait();
  for (std::thread& t : threads) t.join();
  std::printf("%d\n", count);
#else
  std::printf("-1\n");
#endif
  return 0;
}
