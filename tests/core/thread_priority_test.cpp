#include "app/core/thread_priority.h"

#include <gtest/gtest.h>

#include <QThread>

#include <algorithm>
#include <memory>

#if defined(Q_OS_LINUX)
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>
#endif

namespace vantrel {
namespace {

#if defined(Q_OS_LINUX)
int niceness(long thread) { return getpriority(PRIO_PROCESS, static_cast<id_t>(thread)); }
long thisThread() { return syscall(SYS_gettid); }

// How much nicer the workers run, as the program's host hands it over; unset again at the end.
struct WorkerNiceness {
  explicit WorkerNiceness(const char* value) {
    if (value) qputenv("VANTREL_WORKER_NICENESS", value);
  }
  ~WorkerNiceness() { qunsetenv("VANTREL_WORKER_NICENESS"); }
};

TEST(ThreadPriority, TheCallerGivesWayAsHandedOverAndNoOtherThread) {
  struct Case {
    const char* handed;  // VANTREL_WORKER_NICENESS; null: unset
    int more;            // how much nicer the lowered thread then runs
  };
  for (const Case c : {Case{"10", 10}, Case{"3", 3}, Case{nullptr, 0}, Case{"0", 0}}) {
    SCOPED_TRACE(c.handed ? c.handed : "unset");
    const WorkerNiceness handed(c.handed);
    const int before = niceness(thisThread());
    int lowered = 0;
    std::unique_ptr<QThread> thread(QThread::create([&] {
      yieldToUiThread();
      yieldToUiThread();
      lowered = niceness(thisThread());
    }));
    thread->start();
    thread->wait();
    EXPECT_EQ(lowered, std::min(19, before + c.more));
    EXPECT_EQ(niceness(thisThread()), before) << "the thread that started it keeps its priority";
  }
}
#endif

}  // namespace
}  // namespace vantrel
