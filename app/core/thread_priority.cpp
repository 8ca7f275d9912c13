#include "app/core/thread_priority.h"

#include <QtGlobal>

#include <algorithm>
#include <optional>

#if defined(Q_OS_WIN)
#include <windows.h>
#elif defined(Q_OS_LINUX)
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>
#endif

namespace vantrel {

namespace {
#if defined(Q_OS_LINUX)
// Linux gives each thread a niceness of its own, above the process's by what the program's host
// chose (none: the threads are left alone). For a process id, the niceness read is that of its first
// thread, the UI thread.
std::optional<int> belowUi() {
  bool number = false;
  const int more = qEnvironmentVariableIntValue("VANTREL_WORKER_NICENESS", &number);
  if (!number || more <= 0) return std::nullopt;
  return std::min(19, getpriority(PRIO_PROCESS, static_cast<id_t>(getpid())) + more);
}
#endif
}  // namespace

void yieldToUiThread() {
  thread_local bool lowered = false;
  if (lowered) return;
  lowered = true;
#if defined(Q_OS_WIN)
  SetThreadPriority(GetCurrentThread(), THREAD_PRIORITY_BELOW_NORMAL);
#elif defined(Q_OS_LINUX)
  if (const auto niceness = belowUi()) setpriority(PRIO_PROCESS, static_cast<id_t>(syscall(SYS_gettid)), *niceness);
#endif
}

}  // namespace vantrel
