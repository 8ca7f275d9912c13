/*
 * At program close, waits first for the serial queue's pool and then for Qt's global pool, both
 * within one shared deadline, and ends the process at once if either is still busy.
 */
#include "app/core/close_work.h"

#include "app/core/serial_queue.h"

#include <QDeadlineTimer>
#include <QThreadPool>

#include <algorithm>
#include <cstdio>
#include <cstdlib>

namespace vantrel {

void finishWorkAtClose(int graceMs) {
  const QDeadlineTimer deadline(graceMs);
  // Both waits draw on one deadline: with 3000 ms and a first wait of 2000 ms, the second gets
  // about 1000. The value is clamped at 0 because a negative wait would mean waiting forever.
  const auto remaining = [&deadline] { return int(std::max<qint64>(0, deadline.remainingTime())); };
  if (SerialQueue::defaultPool()->waitForDone(remaining()) && QThreadPool::globalInstance()->waitForDone(remaining()))
    return;
  std::fprintf(stderr, "Vantrel: work still running %d ms after closing was abandoned.\n", graceMs);
  // Flushed by hand, since _Exit skips flushing stdio buffers.
  std::fflush(nullptr);
  // Not exit(): destroying the pools would wait for that work again.
  std::_Exit(0);
}

}  // namespace vantrel
