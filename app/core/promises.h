#pragma once

#include <QCoreApplication>
#include <QFuture>
#include <QObject>
#include <QPointer>
#include <QPromise>
#include <QThreadPool>

#include <exception>
#include <memory>

namespace vantrel::promises {

// A promise shared between the caller, who hands out its future, and whoever completes it.
template <typename T>
using Promise = std::shared_ptr<QPromise<T>>;

template <typename T>
Promise<T> make() {
  auto p = std::make_shared<QPromise<T>>();
  p->start();
  return p;
}

// Completes the promise with what `produce` returns, or with what it throws.
template <typename T, typename F>
void settle(const Promise<T>& promise, F&& produce) {
  try {
    promise->addResult(produce());
  } catch (...) {
    promise->setException(std::current_exception());
  }
  promise->finish();
}

template <typename T>
void fail(const Promise<T>& promise, std::exception_ptr failure) {
  promise->setException(std::move(failure));
  promise->finish();
}

template <typename T>
QFuture<T> ready(T value) {
  Promise<T> promise = make<T>();
  promise->addResult(std::move(value));
  promise->finish();
  return promise->future();
}

template <typename T>
QFuture<T> failed(std::exception_ptr failure) {
  Promise<T> promise = make<T>();
  fail(promise, std::move(failure));
  return promise->future();
}

// Runs `produce` on one of `workers`; the future completes on that thread.
template <typename T, typename F>
QFuture<T> onWorker(QThreadPool& workers, F produce) {
  Promise<T> promise = make<T>();
  workers.start([promise, produce = std::move(produce)]() mutable { settle(promise, produce); });
  return promise->future();
}

// Calls `handler(value, failure)` on the context's thread once the future is done; never once the
// context is gone.
template <typename T, typename F>
void whenDone(QFuture<T> future, QObject* context, F handler) {
  // Posted through the application object, as whenSettled does: a context a worker saw alive may
  // be gone by the time the answer is delivered.
  QPointer<QObject> guard(context);
  QObject* poster = context;
  if (QCoreApplication* app = QCoreApplication::instance(); app && context && context->thread() == app->thread())
    poster = app;
  future.then(poster, [guard, handler = std::move(handler)](QFuture<T> done) mutable {
    if (!guard) return;
    T value{};
    std::exception_ptr failure;
    try {
      value = done.result();
    } catch (...) {
      failure = std::current_exception();
    }
    handler(std::move(value), failure);
  });
}

}  // namespace vantrel::promises
