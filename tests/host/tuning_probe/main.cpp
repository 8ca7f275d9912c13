// Tunes itself as the program does, starts many threads that allocate at the same time, and prints
// on one line: how many allocator pools the process then has (-1 where the allocator has none), the
// encoder's tunables and the workers' niceness handed to the module ("-" for none), and, when started
// with "--warm BYTES", whether the heap was warmed (1 or 0). With "--warm BYTES --fill" it then, while
// the warming may still run, has several threads allocate many blocks of many sizes, write each
// whole, free and allocate again, and read every byte back: it ends with 3 where one byte differs.
#include "host/process_tuning.h"

#include <algorithm>
#include <barrier>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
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

// Each block's bytes follow from its own number, so a block written over by another, or by anything
// else, reads back wrong.
unsigned char expected(std::size_t block, std::size_t at) { return static_cast<unsigned char>(block * 131 + at * 7); }

bool allocatedBlocksKeepTheirBytes(unsigned seed) {
  struct Block {
    unsigned char* bytes;
    std::size_t size, number;
  };
  std::mt19937 random(seed);
  // Mostly small, some of a few megabytes: the first screen's mix, from the heap's top and its bins.
  std::uniform_int_distribution<int> scale(4, 14);
  std::size_t numbered = 0;
  auto allocate = [&] {
    const int bits = random() % 200 == 0 ? 21 : scale(random);
    const std::size_t size = (std::size_t(1) << bits) + random() % 1024;
    auto* bytes = static_cast<unsigned char*>(std::malloc(size));
    const std::size_t number = numbered++;
    for (std::size_t at = 0; at < size; ++at) bytes[at] = expected(number, at);
    return Block{bytes, size, number};
  };
  std::vector<Block> blocks;
  for (int round = 0; round < 4; ++round) {
    for (int i = 0; i < 400; ++i) blocks.push_back(allocate());
    for (std::size_t i = round % 2; i < blocks.size(); i += 2) {
      std::free(blocks[i].bytes);
      blocks[i] = allocate();
    }
  }
  bool intact = true;
  for (const Block& block : blocks) {
    for (std::size_t at = 0; at < block.size; ++at) intact = intact && block.bytes[at] == expected(block.number, at);
    std::free(block.bytes);
  }
  return intact;
}

bool heapKeepsWhatIsWritten() {
  std::vector<std::thread> others;
  std::vector<char> intact(4, 0);
  for (unsigned i = 1; i < intact.size(); ++i)
    others.emplace_back([&intact, i] { intact[i] = allocatedBlocksKeepTheirBytes(i); });
  intact[0] = allocatedBlocksKeepTheirBytes(0);
  for (std::thread& t : others) t.join();
  return std::all_of(intact.begin(), intact.end(), [](char kept) { return kept != 0; });
}

const char* orNone(const char* value) { return value && *value ? value : "-"; }

}  // namespace

int main(int argc, char** argv) {
  vantrel::host::tuneProcess().wait();
  int warmed = -1;
  if (argc > 2 && std::strcmp(argv[1], "--warm") == 0) warmed = vantrel::host::warmHeap(std::stoul(argv[2])) ? 1 : 0;
  if (argc > 3 && std::strcmp(argv[3], "--fill") == 0 && !heapKeepsWhatIsWritten()) return 3;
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
