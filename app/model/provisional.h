#pragma once
// Stand-ins until the shared helpers land; removed then.
#include <QFuture>
#include <QPromise>
#include <QThreadPool>
#include <QDateTime>
#include <memory>
#include <chrono>

namespace vantrel {
namespace clock {
inline qint64 nowMicros() { return std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::system_clock::now().time_since_epoch()).count(); }
}
template <class F>
auto runAsync(F fn) -> QFuture<decltype(fn())> {
  using T = decltype(fn());
  auto promise = std::make_shared<QPromise<T>>();
  QFuture<T> future = promise->future();
  promise->start();
  QThreadPool::globalInstance()->start([promise, fn = std::move(fn)]() mutable {
    try {
      if constexpr (std::is_void_v<T>) fn(); else promise->addResult(fn());
    } catch (...) {
      promise->setException(std::current_exception());
    }
    promise->finish();
  });
  return future;
}
}
