#pragma once

#include "app/core/promises.h"

#include <QFuture>
#include <QString>
#include <QThreadPool>

#include <deque>
#include <exception>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <type_traits>

namespace vantrel {

// Runs a store's jobs one after another, off the UI thread, in the order they were queued.
// Each job's future carries its own result or failure; a failure never stops later jobs, and
// cancelling a returned future does not either. Futures finish without an event loop
// (waitForFinished works anywhere); callers on the UI thread receive them with whenSettled.
class SerialQueue {
 public:
  // The pool runs the jobs; the default is one shared by all queues, apart from Qt's global
  // pool so long work there (painting, encoding) does not hold saves back.
  explicit SerialQueue(QThreadPool* pool = nullptr) : state_(std::make_shared<State>()) {
    state_->pool = pool ? pool : defaultPool();
  }

  template <class Job>
  auto enqueue(Job job) -> QFuture<std::invoke_result_t<Job&>> {
    using Result = std::invoke_result_t<Job&>;
    promises::Promise<Result> promise = promises::make<Result>();
    QFuture<Result> future = promise->future();
    push([promise, job = std::move(job)]() mutable {
      try {
        if constexpr (std::is_void_v<Result>)
          job();
        else
          promise->addResult(job());
      } catch (...) {
        promise->setException(std::current_exception());
      }
      promise->finish();
    });
    return future;
  }

  // Finishes once every job queued before this call has finished (whatever its outcome).
  QFuture<void> idle() {
    return enqueue([] {});
  }

  // The one queue of a key (a file's path) for the whole process, so that two owners of the same
  // file, such as the editor closing a project and the next one opening it, never write at once.
  static SerialQueue forKey(const QString& key) {
    static std::mutex mutex;
    static std::map<QString, SerialQueue> queues;
    std::lock_guard lock(mutex);
    return queues.try_emplace(key).first->second;
  }

  // Waits until every job queued on the shared pool has run: at exit, before the application goes,
  // so a last save is written and no job outlives the fonts and image readers it uses.
  static void finishAll() { defaultPool()->waitForDone(); }

  static QThreadPool* defaultPool() {
    static QThreadPool* pool = [] {
      auto* p = new QThreadPool;  // lives for the whole process: jobs may still run at exit
      p->setMaxThreadCount(4);
      return p;
    }();
    return pool;
  }

 private:
  struct State {
    QThreadPool* pool = nullptr;
    std::mutex mutex;
    std::deque<std::function<void()>> jobs;
    bool draining = false;
  };

  // One drain task at a time per queue takes the jobs in order; it holds the state alive, so a
  // queue whose owner is gone still finishes what was queued.
  void push(std::function<void()> run) {
    std::lock_guard lock(state_->mutex);
    state_->jobs.push_back(std::move(run));
    if (state_->draining) return;
    state_->draining = true;
    state_->pool->start([state = state_] {
      for (;;) {
        std::function<void()> next;
        {
          std::lock_guard lock(state->mutex);
          if (state->jobs.empty()) {
            state->draining = false;
            return;
          }
          next = std::move(state->jobs.front());
          state->jobs.pop_front();
        }
        next();
      }
    });
  }

  std::shared_ptr<State> state_;
};

}  // namespace vantrel
