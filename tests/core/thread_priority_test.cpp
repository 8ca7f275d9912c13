#include "app/core/thread_priority.h"
#include "tests/support/test_support.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QMediaPlayer>
#include <QProcess>
#include <QTest>
#include <QThread>
#include <QUrl>
#include <QVideoSink>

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

// How much nicer the workers run, as the program's host hands it over; unset again at the end.
struct WorkerNiceness {
  explicit WorkerNiceness(const char* value) {
    if (value) qputenv("VANTREL_WORKER_NICENESS", value);
  }
  ~WorkerNiceness() { qunsetenv("VANTREL_WORKER_NICENESS"); }
};

// The process's threads by the system's name of each.
std::multimap<QByteArray, long> threadsByName() {
  std::multimap<QByteArray, long> named;
  const QDir tasks("/proc/self/task");
  for (const QString& task : tasks.entryList(QDir::Dirs | QDir::NoDotAndDotDot))
    named.emplace(test::readFile(tasks.filePath(task + "/comm")).trimmed(), task.toLong());
  return named;
}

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
  struct Case {
    const char* handed;  // VANTREL_WORKER_NICENESS; null: unset
    int more;            // how much nicer the lowered threads then run
  };
  for (const Case c : {Case{"10", 10}, Case{"3", 3}, Case{nullptr, 0}, Case{"0", 0}}) {
    SCOPED_TRACE(c.handed ? c.handed : "unset");
    const WorkerNiceness handed(c.handed);
    const int before = niceness(thisThread());
    const int below = std::min(19, before + c.more);
    NamedThreads named({"VideoDecoderThread", "VideoRenderThread", "AudioDecoderThread", "AudioRenderThread",
                        "Demuxer", "Thread (pooled)"});
    yieldVideoDecodersToUiThread();
    for (const auto& [name, id] : named.ids) {
      const bool video = name.startsWith("Video");
      EXPECT_EQ(niceness(id), video ? below : before) << name.toStdString();
    }
    EXPECT_EQ(niceness(thisThread()), before) << "the calling thread keeps its priority";

    int lowered = 0;
    std::unique_ptr<QThread> thread(QThread::create([&] {
      yieldToUiThread();
      yieldToUiThread();
      lowered = niceness(thisThread());
    }));
    thread->start();
    thread->wait();
    EXPECT_EQ(lowered, below);
    EXPECT_EQ(niceness(thisThread()), before);
  }
}

// The names looked for are those the media back end gives its threads while a real video plays.
TEST(ThreadPriority, ARealPlaybacksVideoThreadsAreFoundByName) {
  const QString video = test::homeDir() + "/clip.mp4";
  QProcess ffmpeg;
  ffmpeg.start("ffmpeg", {"-v", "error", "-f", "lavfi", "-i", "testsrc=size=320x240:rate=25:duration=6", "-c:v",
                          "mpeg4", video});
  ASSERT_TRUE(ffmpeg.waitForFinished(60000));
  ASSERT_EQ(ffmpeg.exitCode(), 0) << ffmpeg.readAllStandardError().toStdString();

  const WorkerNiceness handed("10");
  const int below = std::min(19, niceness(thisThread()) + 10);
  QMediaPlayer player;
  QVideoSink sink;
  player.setVideoSink(&sink);
  bool playing = false;
  QObject::connect(&sink, &QVideoSink::videoFrameChanged, [&playing] { playing = true; });
  player.setSource(QUrl::fromLocalFile(video));
  player.play();
  ASSERT_TRUE(QTest::qWaitFor([&playing] { return playing; }, 30000)) << player.errorString().toStdString();

  yieldVideoDecodersToUiThread();
  int found = 0;
  for (const auto& [name, id] : threadsByName()) {
    if (!name.startsWith("Video")) continue;
    ++found;
    EXPECT_EQ(niceness(id), below) << name.toStdString();
  }
  EXPECT_GE(found, 1) << "no thread of the playing video has a name that is looked for";
  player.stop();
}
#endif

}  // namespace
}  // namespace vantrel
