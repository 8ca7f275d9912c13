// Tunes itself as the program does, starts many threads that allocate at the same time, and prints
// on one line: how many allocator pools the process then has (-1 where the allocator has none), the
// encoder's tunables and the workers' niceness handed to the module ("-" for none), and, when started
// with "--warm BYTES", whether the heap was warmed (1 or 0).
#include "host/process_tuning.h"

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

int pools() {
#if defined(__GLIBC__)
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
#else
  return -1;
#endif
}

const char* orNone(const char* value) { return value && *value ? value : "-"; }

}  // namespace

int main(int argc, char** argv) {
  vantrel::host::tuneProcess().wait();
  int warmed = -1;
  if (argc > 2 && std::strcmp(argv[1], "--warm") == 0) warmed = vantrel::host::warmHeap(std::stoul(argv[2])) ? 1 : 0;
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
  std::printf("%d %s %s %d\n", count, orNone(std::getenv(vantrel::host::kEncoderTunablesVariable)),
              orNone(std::getenv(vantrel::host::kWorkerNicenessVariable)), warmed);
  return 0;
}
