/*
 * Checks SerialQueue: jobs given to enqueue run one after another in the order they were queued,
 * and each job gets a QFuture typed by its return value. A Failure thrown by one job surfaces only
 * from that job's future. Cancelling a returned future does not stop later jobs. idle() finishes
 * once every job queued before it has finished, and jobs already queued still run after the queue
 * object is destroyed. Latches hold the first job back so that the rest are queued before anything
 * runs.
 */
#include "app/core/serial_queue.h"

#include "app/core/failure.h"

#include <gtest/gtest.h>

#include "tests/support/test_support.h"

#include <atomic>
#include <latch>
#include <mutex>
#include <thread>
#include <vector>

namespace vantrel {
namespace {

TEST(SerialQueue, JobsRunInOrderAndAFailureReachesOnlyItsCaller) {
  SerialQueue queue;
  std::mutex mutex;
  std::vector<int> order;
  // With a count of one, the single count_down after all three enqueues is what lets the first job
  // go on.
  std::latch release(1);
  // The jobs run on other threads, so the shared order vector is only touched under the mutex.
  auto record = [&](int n) {
    std::lock_guard lock(mutex);
    order.push_back(n);
  };

  // The first job holds the queue until everything is queued, so order is not left to chance.
  QFuture<int> first = queue.enqueue([&] {
    release.wait();
    record(1);
    return 1;
  });
  QFuture<void> second = queue.enqueue([&] {
    record(2);
    // Only the waiter on second should see this; third must still run and return its value.
    throw Failure("Could not save. Please try again.");
  });
  QFuture<QString> third = queue.enqueue([&] {
    record(3);
    return QStringLiteral("three");
  });
  release.count_down();

  EXPECT_EQ(test::awaited(first), 1);
  try {
    second.waitForFinished();
    FAIL() << "the failure was lost";
  } catch (const Failure& f) {
    EXPECT_EQ(f.sentence(), "Could not save. Please try again.");
  }
  EXPECT_EQ(test::awaited(third), "three");
  // 1, 2, 3 shows the jobs kept their queueing order even though the first was held the longest.
  EXPECT_EQ(order, (std::vector<int>{1, 2, 3}));
}

TEST(SerialQueue, NeverRunsTwoJobsAtOnceAndIdleWaitsForAllQueued) {
  QThreadPool pool;
  pool.setMaxThreadCount(8);
  // With eight threads free, any overlap would come from the queue itself and not from a shortage
  // of threads.
  SerialQueue queue(&pool);
  std::atomic<int> running{0};
  std::atomic<int> overlaps{0};
  std::atomic<int> done{0};
  for (int i = 0; i < 200; ++i) {
    queue.enqueue([&] {
      // fetch_add returns the earlier count, so anything but zero means another job was still
      // inside.
      if (running.fetch_add(1) != 0) overlaps.fetch_add(1);
      for (int i = 0; i < 20; ++i) std::this_thread::yield();  // widen the window for an overlap
      running.fetch_sub(1);
      done.fetch_add(1);
    });
  }
  // idle() is asked for only after all 200 enqueues, so its future must cover every one of them,
  // as done confirms.
  queue.idle().waitForFinished();
  EXPECT_EQ(done.load(), 200);
  EXPECT_EQ(overlaps.load(), 0);
}

TEST(SerialQueue, CancellingAReturnedFutureDoesNotStopTheQueue) {
  SerialQueue queue;
  std::latch release(1);
  queue.enqueue([&] { release.wait(); });
  QFuture<int> cancelled = queue.enqueue([] { return 1; });
  // Cancelling this future must not leave the queue stuck on this job, as the later job shows.
  cancelled.cancel();
  QFuture<int> later = queue.enqueue([] { return 2; });
  release.count_down();
  EXPECT_EQ(test::awaited(later), 2);
}

TEST(SerialQueue, QueuedJobsFinishAfterTheQueueIsGone) {
  std::latch release(1);
  std::atomic<bool> ran{false};
  QFuture<void> job;
  {
    SerialQueue queue;
    queue.enqueue([&] { release.wait(); });
    // The queue is destroyed at the closing brace while the first job is still blocked on release,
    // so this job is still pending at that point.
    job = queue.enqueue([&] { ran = true; });
  }
  release.count_down();
  job.waitForFinished();
  EXPECT_TRUE(ran.load());
}

}  // namespace
}  // namespace vantrel
