/*
 * Runs paint jobs on a fixed pool of threads that take them from queue_ in submission order, while
 * the caller keeps pending_ in that same order. takeNext() waits on the oldest slot's done flag
 * under the shared mutex. A job's exception is stored in its slot and rethrown on the caller's
 * thread.
 */
#include "app/export/ordered_painter.h"

#include <algorithm>

namespace vantrel {

OrderedPainter::OrderedPainter(int workers, int depth) : depth_(std::max(1, depth)) {
  // At least one worker starts even when workers is 0 or negative.
  for (int i = 0; i < std::max(1, workers); ++i) threads_.emplace_back([this, i] { work(i); });
}

OrderedPainter::~OrderedPainter() {
  {
    std::lock_guard lock(mutex_);
    // Workers return at their next wake-up; jobs still in queue_ are not run.
    stopping_ = true;
  }
  jobReady_.notify_all();
  for (std::thread& t : threads_) t.join();
}

void OrderedPainter::submit(Job job) {
  auto slot = std::make_shared<Slot>();
  slot->job = std::move(job);
  {
    std::lock_guard lock(mutex_);
    queue_.push_back(slot);
  }
  // pending_ is touched only by the caller's methods, never by a worker, so it is changed outside
  // the lock.
  pending_.push_back(std::move(slot));
  jobReady_.notify_one();
}

QImage OrderedPainter::takeNext() {
  std::shared_ptr<Slot> slot = std::move(pending_.front());
  pending_.pop_front();
  std::unique_lock lock(mutex_);
  jobDone_.wait(lock, [&] { return slot->done; });
  if (slot->error) std::rethrow_exception(slot->error);
  return std::move(slot->image);
}

void OrderedPainter::work(int worker) {
  for (;;) {
    std::shared_ptr<Slot> slot;
    {
      std::unique_lock lock(mutex_);
      jobReady_.wait(lock, [&] { return stopping_ || !queue_.empty(); });
      if (stopping_) return;
      slot = std::move(queue_.front());
      queue_.pop_front();
    }
    QImage image;
    std::exception_ptr error;
    try {
      image = slot->job(worker);
    } catch (...) {
      error = std::current_exception();
    }
    {
      std::lock_guard lock(mutex_);
      slot->image = std::move(image);
      slot->error = error;
      slot->done = true;
      slot->job = nullptr;  // frees the slot pictures it held
    }
    jobDone_.notify_all();
  }
}

}  // namespace vantrel
