/*
 * Supplies the process-wide microsecond clock: a replaceable source guarded by a mutex, or else a
 * system clock made strictly increasing. ScopedClockSource swaps a source in and back out through
 * the same exchange, so nested scopes restore in reverse order.
 */
#include "app/core/clock.h"

#include <atomic>
#include <chrono>
#include <mutex>

namespace vantrel {
namespace {

std::mutex sourceMutex;
Clock::Source currentSource;  // guarded by sourceMutex; empty means the system clock

qint64 systemMicros() {
  // Shared by every thread; the loop hands out the greater of now and previous + 1, so two calls
  // that both read 1000 get 1000 and 1001.
  static std::atomic<qint64> last{0};
  const qint64 now = std::chrono::duration_cast<std::chrono::microseconds>(
                         std::chrono::system_clock::now().time_since_epoch())
                         .count();
  qint64 previous = last.load();
  qint64 next;
  do {
    next = now > previous ? now : previous + 1;
  } while (!last.compare_exchange_weak(previous, next));
  return next;
}

Clock::Source exchangeSource(Clock::Source source) {
  std::lock_guard lock(sourceMutex);
  std::swap(currentSource, source);
  return source;
}

}  // namespace

qint64 Clock::microsecondsSinceEpoch() {
  Source source;
  {
    std::lock_guard lock(sourceMutex);
    // Copied under the lock and called outside it, so a source that sets the clock itself cannot
    // deadlock on the mutex.
    source = currentSource;
  }
  return source ? source() : systemMicros();
}

QString Clock::timestamp() { return QString::number(microsecondsSinceEpoch()); }

void Clock::setSource(Source source) { exchangeSource(std::move(source)); }

ScopedClockSource::ScopedClockSource(Clock::Source source) : previous_(exchangeSource(std::move(source))) {}

ScopedClockSource::ScopedClockSource(qint64 micros) : ScopedClockSource([micros] { return micros; }) {}

ScopedClockSource::~ScopedClockSource() { exchangeSource(std::move(previous_)); }

}  // namespace vantrel
