#pragma once

#include <QFuture>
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

}  // namespace vantrel::promises
