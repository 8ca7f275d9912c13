#include "host/font_configuration.h"

#if defined(VANTREL_HAS_FONTCONFIG)
#include <dlfcn.h>
#include <fontconfig/fontconfig.h>
#include <pthread.h>
#include <sched.h>

#include <condition_variable>
#include <cstring>
#include <mutex>
#endif

#include <atomic>
#include <memory>

namespace vantrel::host {

namespace {
std::atomic<int> decidedByFile{0};
}  // namespace

int fontMatchesDecidedByFile() { return decidedByFile.load(std::memory_order_relaxed); }

#if defined(VANTREL_HAS_FONTCONFIG)
namespace {

// Readings ahead still running. Whoever would start the library meanwhile waits for them rather than
// reading the whole configuration a second time beside them (of two readings the library keeps the
// first). Never destroyed: a reading may still run while a process that quits at once exits.
struct ReadsAhead {
  std::atomic<int> running{0};
  std::mutex mutex;
  std::condition_variable finished;
};

ReadsAhead& readsAhead() {
  static auto* reads = new ReadsAhead;
  return *reads;
}

thread_local bool reading = false;

void awaitReadsAhead() {
  ReadsAhead& reads = readsAhead();
  if (reading || reads.running.load(std::memory_order_acquire) == 0) return;
  std::unique_lock lock(reads.mutex);
  reads.finished.wait(lock, [&reads] { return reads.running.load(std::memory_order_acquire) == 0; });
}

void* readConfiguration(void* promise) {
  std::unique_ptr<std::promise<void>> done(static_cast<std::promise<void>*>(promise));
  reading = true;
  FcInit();
  reading = false;
  done->set_value();
  ReadsAhead& reads = readsAhead();
  {
    std::lock_guard lock(reads.mutex);
    reads.running.fetch_sub(1, std::memory_order_release);
  }
  reads.finished.notify_all();
  return nullptr;
}

template <typename Function>
Function libraryOwn(const char* name) {
  return reinterpret_cast<Function>(dlsym(RTLD_NEXT, name));
}

// Whether two fonts are the same font (a file registered again, as an application font). Compared
// as copies: the comparison reads a cached font's values as if they were in memory.
bool sameFont(FcPattern* a, FcPattern* b) {
  FcPattern* copyA = FcPatternDuplicate(a);
  FcPattern* copyB = FcPatternDuplicate(b);
  const bool same = copyA && copyB && FcPatternEqual(copyA, copyB);
  if (copyA) FcPatternDestroy(copyA);
  if (copyB) FcPatternDestroy(copyB);
  return same;
}

// The font a pattern naming a file matches, found without ranking every installed font: the matcher
// ranks the file above all else, so when every font has a file and only one has the pattern's, that
// one wins; where others have it too and are the same font, the first wins the tie. Null where that
// does not hold.
FcPattern* onlyFontOfFile(FcConfig* config, FcPattern* pattern) {
  FcChar8* file = nullptr;
  FcChar8* another = nullptr;
  if (FcPatternGetString(pattern, FC_FILE, 0, &file) != FcResultMatch ||
      FcPatternGetString(pattern, FC_FILE, 1, &another) == FcResultMatch) {
    return nullptr;
  }
  FcPattern* found = nullptr;
  for (const FcSetName name : {FcSetSystem, FcSetApplication}) {
    const FcFontSet* set = FcConfigGetFonts(config, name);
    for (int i = 0; set && i < set->nfont; ++i) {
      FcChar8* its = nullptr;
      if (FcPatternGetString(set->fonts[i], FC_FILE, 0, &its) != FcResultMatch) return nullptr;
      if (std::strcmp(reinterpret_cast<const char*>(its), reinterpret_cast<const char*>(file)) != 0) continue;
      if (!found) {
        found = set->fonts[i];
      } else if (!sameFont(found, set->fonts[i])) {
        return nullptr;
      }
    }
  }
  return found;
}

}  // namespace
#endif

std::future<void> readFontConfigurationAhead() {
#if defined(VANTREL_HAS_FONTCONFIG)
  auto* promise = new std::promise<void>;
  std::future<void> read = promise->get_future();
  // The first thread a process makes tends to start on its maker's processor and to take it from the
  // UI thread for a whole time slice: it is kept to the others where there are others.
  pthread_attr_t attributes;
  pthread_attr_init(&attributes);
  cpu_set_t others;
  const int here = sched_getcpu();
  if (here >= 0 && sched_getaffinity(0, sizeof others, &others) == 0 && CPU_ISSET(here, &others) &&
      CPU_COUNT(&others) > 1) {
    CPU_CLR(here, &others);
    pthread_attr_setaffinity_np(&attributes, sizeof others, &others);
  }
  readsAhead().running.fetch_add(1, std::memory_order_release);
  pthread_t thread;
  if (pthread_create(&thread, &attributes, readConfiguration, promise) == 0) {
    pthread_detach(thread);
  } else {
    readConfiguration(promise);
  }
  pthread_attr_destroy(&attributes);
  return read;
#else
  std::promise<void> done;
  done.set_value();
  return done.get_future();
#endif
}

}  // namespace vantrel::host

#if defined(VANTREL_HAS_FONTCONFIG)
// The library's ways in that start it when it has not started, as Qt and this layer call them: they
// wait for a reading ahead.
extern "C" FcBool FcInit() {
  static const auto library = vantrel::host::libraryOwn<FcBool (*)()>("FcInit");
  vantrel::host::awaitReadsAhead();
  return library ? library() : FcFalse;
}

extern "C" FcConfig* FcConfigGetCurrent() {
  static const auto library = vantrel::host::libraryOwn<FcConfig* (*)()>("FcConfigGetCurrent");
  vantrel::host::awaitReadsAhead();
  return library ? library() : nullptr;
}

// Qt matches each new font engine's pattern, which names the engine's file, against every installed
// font to read its rendering settings: with a few hundred fonts that took the first screen several
// milliseconds. Where the file decides the match on its own, the answer is the same for the cost of a
// scan. Defined here, it stands in for the library's own for the whole process.
extern "C" FcPattern* FcFontMatch(FcConfig* config, FcPattern* pattern, FcResult* result) {
  static const auto library = vantrel::host::libraryOwn<FcPattern* (*)(FcConfig*, FcPattern*, FcResult*)>("FcFontMatch");
  vantrel::host::awaitReadsAhead();
  FcConfig* current = FcConfigReference(config);
  FcPattern* prepared = nullptr;
  if (FcPattern* font = current ? vantrel::host::onlyFontOfFile(current, pattern) : nullptr) {
    prepared = FcFontRenderPrepare(current, pattern, font);
  }
  if (current) FcConfigDestroy(current);
  if (prepared) {
    vantrel::host::decidedByFile.fetch_add(1, std::memory_order_relaxed);
    *result = FcResultMatch;
    return prepared;
  }
  if (!library) {
    *result = FcResultNoMatch;
    return nullptr;
  }
  return library(config, pattern, result);
}
#endif
