#include "app/core/thread_priority.h"

#include <gtest/gtest.h>

#include <QThread>

#include <algorithm>
#include <latch>
#include <map>
#include <memory>
#include <mutex>
#include <vector>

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

// Threads named the way the media back end names its own, each waiting until the test lets it go.
struct NamedThreads {
  explicit NamedThreads(const std::vector<QString>& names) : ready(std::ssize(names)) {
    for (const QString& name : names) {
      QThread* thread = QThread::create([this, name] {
        {
          std::lock_guard lock(mutex);
          ids[name] = thisThread();
        }
        ready.count_down();
        release.wait();
      });
      thread->setObjectName(name);  // becomes the system's name of the thread, cut at 15 characters
      thread->start();
      threads.emplace_back(thread);
    }
    ready.wait();
  }
  ~NamedThreads() {
    release.count_down();
    for (auto& thread : threads) thread->wait();
  }

  std::mutex mutex;
  std::map<QString, long> ids;
  std::latch ready;
  std::latch release{1};
  std::vector<std::unique_ptr<QThread>> threads;
};

TEST(ThreadPriority, TheCallerAndThePlayersVideoThreadsGiveWayAndNoOtherThread) {
  const int before = niceness(thisThread());
  const int below = std::min(19, before + 10);
  NamedThreads named({"VideoDecoderThread", "VideoRenderThread", "AudioDecoderThread", "AudioRenderThread",
                      "Demuxer", "Thread (pooled)"});
  yieldVideoDecodersToUiThread();
  for (const auto& [name, id] : named.ids) {
    const bool video = name.startsWith("Video");
    EXPECT_EQ(niceness(id), video ? below : before) << name.toStdString();
  }
  EXPECT_EQ(niceness(thisThread()), before) << "the calling thread keeps its priority";

  long worker = 0;
  int lowered = 0;
  std::unique_ptr<QThread> thread(QThread::create([&] {
    yieldToUiThread();
    yieldToUiThread();
    worker = thisThread();
    lowered = niceness(worker);
  }));
  thread->start();
  thread->wait();
  EXPECT_EQ(lowered, below);
  EXPECT_EQ(niceness(thisThread()), before);
}
#endif

}  // namespace
}  // namespace vantrel
