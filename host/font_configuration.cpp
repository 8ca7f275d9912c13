#include "host/font_configuration.h"

#if defined(VANTREL_HAS_FONTCONFIG)
#include <fontconfig/fontconfig.h>
#include <pthread.h>
#include <sched.h>
#endif

#include <memory>

namespace vantrel::host {

#if defined(VANTREL_HAS_FONTCONFIG)
namespace {

void* readConfiguration(void* promise) {
  std::unique_ptr<std::promise<void>> done(static_cast<std::promise<void>*>(promise));
  // Qt's own reading later finds it done (the first reading is the one kept).
  FcInit();
  done->set_value();
  return nullptr;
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
