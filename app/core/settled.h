#pragma once

#include "app/core/failure.h"

#include <QFuture>
#include <QCoreApplication>
#include <QObject>
#include <QPointer>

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

// Calls `done(Settled<T>)` in `context`'s thread once `future` has finished, and never when
// `context` has been destroyed first: the guard every page needs for answers that arrive late.
template <typename T, typename F>
void whenSettled(QFuture<T> future, QObject* context, F done) {
  auto handler = std::make_shared<F>(std::move(done));
  // The continuation is posted to the application object, which outlives every worker: posting to
  // a page that a worker saw alive but the UI thread has just destroyed would hand Qt a dangling
  // receiver. The guard, checked in the UI thread, keeps answers away from pages already gone.
  QPointer<QObject> guard(context);
  QObject* poster = context;
  if (QCoreApplication* app = QCoreApplication::instance(); app && context && context->thread() == app->thread())
    poster = app;
  future
      .then(poster,
            [handler, guard](QFuture<T> finished) {
              if (!guard) return;
              Settled<T> outcome;
              try {
                finished.waitForFinished();  // rethrows the failure the future holds
                if constexpr (!std::is_void_v<T>) outcome.value = finished.result();
              } catch (...) {
                outcome.failure = std::current_exception();
              }
              (*handler)(std::move(outcome));
            })
      .onCanceled(poster, [handler, guard] {
        if (!guard) return;
        Settled<T> outcome;
        outcome.failure = std::make_exception_ptr(Failure("The request was cancelled."));
        (*handler)(std::move(outcome));
      });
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
