#pragma once

// Timing helpers the UI benchmarks share.
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>

#include <sched.h>
#include <time.h>

#include <algorithm>
#include <vector>

namespace vantrel::bench {

// CPU time of the calling thread: the UI thread's own work, apart from waiting for a processor.
inline double threadMs() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return double(t.tv_sec) * 1e3 + double(t.tv_nsec) / 1e6;
}

inline double percentile(std::vector<double> v, double p) {
  std::sort(v.begin(), v.end());
  return v.empty() ? 0 : v[std::min(v.size() - 1, size_t(p * double(v.size())))];
}

// Holds the process to one core: the first of those it may run on, so `taskset -c N` chooses it.
inline bool holdToOneCore() {
  cpu_set_t allowed;
  CPU_ZERO(&allowed);
  if (sched_getaffinity(0, sizeof(allowed), &allowed) != 0) return false;
  for (int cpu = 0; cpu < CPU_SETSIZE; ++cpu) {
    if (!CPU_ISSET(cpu, &allowed)) continue;
    cpu_set_t one;
    CPU_ZERO(&one);
    CPU_SET(cpu, &one);
    return sched_setaffinity(0, sizeof(one), &one) == 0;
  }
  return false;
}

// Runs the event loop for ms milliseconds, so queued work and repaints land before a measurement. It
// waits for events as the program's own loop does: processEvents() in a loop never sleeps, and on one
// processor that spinning takes the time of every other thread.
inline void settle(int ms) {
  QEventLoop loop;
  QTimer::singleShot(ms, &loop, &QEventLoop::quit);
  loop.exec();
}

}  // namespace vantrel::bench
