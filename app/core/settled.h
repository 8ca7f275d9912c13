#pragma once

// The one way to receive the result of work done elsewhere (a worker, the network, another page).

#include "app/core/failure.h"
#include "app/core/promises.h"

#include <QCoreApplication>
#include <QFuture>
#include <QObject>
#include <QPointer>

#include <atomic>
#include <cstdint>
#include <exception>
#include <memory>
#include <optional>
#include <type_traits>
#include <utility>

namespace vantrel {

// How an asynchronous call ended: its value, or the failure it raised. A future that was
// cancelled without a failure ends as a Failure "The request was cancelled.".
template <typename T>
struct Settled {
  std::optional<T> value;
  std::exception_ptr failure;
  bool ok() const { return !failure; }
  // The value, or the failure thrown again.
  T& get() {
    if (failure) std::rethrow_exception(failure);
    return *value;
  }
  const T& get() const {
    if (failure) std::rethrow_exception(failure);
    return *value;
  }
};
template <>
struct Settled<void> {
  std::exception_ptr failure;
  bool ok() const { return !failure; }
  void get() const {
    if (failure) std::rethrow_exception(failure);
  }
};

// Numbers one receiver's requests of a kind, so that the answer to a request a newer one has
// superseded is dropped: a list loaded twice shows the second answer only, whatever order the
// answers come back in. Copies share the count; a ticket may outlive its owner.
class Latest {
 public:
  class Ticket {
   public:
    Ticket() = default;
    // True while no newer request has been made and nothing was superseded since.
    bool current() const { return !counter_ || counter_->load() == number_; }

   private:
    friend class Latest;
    Ticket(std::shared_ptr<std::atomic<std::uint64_t>> counter, std::uint64_t number)
        : counter_(std::move(counter)), number_(number) {}
    std::shared_ptr<std::atomic<std::uint64_t>> counter_;
    std::uint64_t number_ = 0;
  };

  // A new request: every earlier ticket stops being current.
  Ticket next() { return {counter_, ++*counter_}; }
  // The latest request's ticket, for work that continues it (a save within the same load).
  Ticket current() const { return {counter_, counter_->load()}; }
  // Drops every answer still on its way (the receiver closes or starts over).
  void supersede() { ++*counter_; }

 private:
  std::shared_ptr<std::atomic<std::uint64_t>> counter_ = std::make_shared<std::atomic<std::uint64_t>>(0);
};

namespace settled_detail {

template <typename T>
Settled<T> outcomeOf(QFuture<T>& finished) {
  Settled<T> outcome;
  try {
    finished.waitForFinished();  // rethrows the failure the future holds
    if constexpr (!std::is_void_v<T>) outcome.value = finished.result();
  } catch (...) {
    outcome.failure = std::current_exception();
  }
  return outcome;
}

// Where an answer for `receiver` is posted. An answer for the UI thread goes through the
// application object, which outlives every worker: posting to a page that a worker saw alive but
// the UI thread has just destroyed would hand Qt a dangling receiver; the guard, checked in the
// UI thread, keeps answers away from pages already gone.
inline QObject* posterFor(QObject* receiver) {
  QCoreApplication* app = QCoreApplication::instance();
  return app && receiver->thread() == app->thread() ? app : receiver;
}

}  // namespace settled_detail

// Calls `done(Settled<T>)` in `receiver`'s thread once `future` has finished, always through the
// receiver thread's event queue (never inside this call, even when the future has already
// finished), and never once `receiver` is gone or `ticket` stopped being current. The returned
// future finishes once `done` has returned, or at once when the answer was dropped.
// A future takes one continuation: a second whenSettled (or .then) on the same future replaces
// the first, whose `done` then never runs; hand the future to one receiver and let it tell others.
template <typename T, typename F>
QFuture<void> whenSettled(QFuture<T> future, QObject* receiver, Latest::Ticket ticket, F done) {
  Q_ASSERT(receiver);
  auto delivered = promises::make<void>();
  auto handler = std::make_shared<F>(std::move(done));
  QPointer<QObject> guard(receiver);
  // A future may finish after the application has gone (a cache emptied at exit): then nothing
  // is delivered.
  QPointer<QObject> poster = settled_detail::posterFor(receiver);
  auto deliver = [poster, guard, ticket, handler, delivered](Settled<T> outcome) {
    if (!poster) return delivered->finish();
    QMetaObject::invokeMethod(
        poster.data(),
        [guard, ticket, handler, delivered, outcome = std::move(outcome)]() mutable {
          if (guard && ticket.current()) (*handler)(std::move(outcome));
          delivered->finish();
        },
        Qt::QueuedConnection);
  };
  future.then(QtFuture::Launch::Sync, [deliver](QFuture<T> finished) { deliver(settled_detail::outcomeOf(finished)); })
      .onCanceled([deliver] {
        Settled<T> outcome;
        outcome.failure = std::make_exception_ptr(Failure("The request was cancelled."));
        deliver(std::move(outcome));
      });
  return delivered->future();
}

template <typename T, typename F>
QFuture<void> whenSettled(QFuture<T> future, QObject* receiver, F done) {
  return whenSettled(std::move(future), receiver, Latest::Ticket(), std::move(done));
}

// The sentence a failure carries, or `fallback` for anything else.
inline QString failureSentence(const std::exception_ptr& failure, const QString& fallback) {
  try {
    std::rethrow_exception(failure);
  } catch (const Failure& f) {
    return f.sentence().isEmpty() ? fallback : f.sentence();
  } catch (...) {
    return fallback;
  }
}

}  // namespace vantrel
