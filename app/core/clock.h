#pragma once

#include <QString>

#include <functional>

namespace vantrel {

// Microseconds since the epoch, for names of files made by the program. Tests replace the
// source process-wide, so names that depend on time are predictable.
class Clock {
 public:
  using Source = std::function<qint64()>;

  // The system clock never hands out the same value twice in one process, so two files named
  // in the same microsecond do not overwrite each other; a replaced source is used as it is.
  static qint64 microsecondsSinceEpoch();
  // The same value in decimal, as file names use it.
  static QString timestamp();

  // An empty source restores the system clock.
  static void setSource(Source source);
};

// Replaces the clock's source for its lifetime and restores the previous one.
class ScopedClockSource {
 public:
  explicit ScopedClockSource(Clock::Source source);
  // A clock that stands still at `micros`.
  explicit ScopedClockSource(qint64 micros);
  ~ScopedClockSource();
  ScopedClockSource(const ScopedClockSource&) = delete;
  ScopedClockSource& operator=(const ScopedClockSource&) = delete;

 private:
  Clock::Source previous_;
};

}  // namespace vantrel
