/*
 * Queues a callable on a QThreadPool and returns a QFuture fed by a shared QPromise, which
 * receives the callable's result or the exception it threw and is then finished. runAsync uses the
 * global pool; SerialQueue's one-thread pool runs its tasks one at a time, in the order they were
 * queued.
 */
#pragma once
// Stand-ins until the shared helpers land; removed then.
#include <QByteArray>
#include <QDateTime>
#include <QFuture>
#include <QPromise>
#include <QString>
#include <QThreadPool>

#include <chrono>
#include <functional>
#include <memory>

namespace vantrel {

template <class F>
auto runOn(QThreadPool* pool, F fn) -> QFuture<decltype(fn())> {
  using T = decltype(fn());
  auto promise = std::make_shared<QPromise<T>>();
  QFuture<T> future = promise->future();
  promise->start();
  // The promise is shared so it outlives this call; the task finishes it even after a throw, so
  // waiters never hang.
  pool->start([promise, fn = std::move(fn)]() mutable {
    try {
      if constexpr (std::is_void_v<T>)
        fn();
      else
        promise->addResult(fn());
    } catch (...) {
      promise->setException(std::current_exception());
    }
    promise->finish();
  });
  return future;
}

template <class F>
auto runAsync(F fn) {
  return runOn(QThreadPool::globalInstance(), std::move(fn));
}

inline QString currentAccountKey() { return QStringLiteral("guest"); }

class SerialQueue {
 public:
  SerialQueue() { pool_.setMaxThreadCount(1); }
  ~SerialQueue() { pool_.waitForDone(); }
  template <class F>
  auto enqueue(F fn) {
    return runOn(&pool_, std::move(fn));
  }
  void drain() { pool_.waitForDone(); }

 private:
  QThreadPool pool_;
};

}  // namespace vantrel
