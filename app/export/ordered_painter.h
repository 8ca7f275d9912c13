#pragma once

#include <QImage>

#include <condition_variable>
#include <deque>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace vantrel {

// Paints frames ahead on worker threads and hands them back in the order they were asked
// for, so painting hides behind encoding while the encoder still gets frame after frame.
// Each job is told which worker runs it, so it can use that worker's own painter.
class OrderedPainter {
 public:
  using Job = std::function<QImage(int worker)>;

  // `workers` threads; at most `depth` frames asked for and not yet taken.
  OrderedPainter(int workers, int depth);
  ~OrderedPainter();
  OrderedPainter(const OrderedPainter&) = delete;
  OrderedPainter& operator=(const OrderedPainter&) = delete;

  int workers() const { return static_cast<int>(threads_.size()); }
  bool full() const { return static_cast<int>(pending_.size()) >= depth_; }
  bool empty() const { return pending_.empty(); }

  // Queues a frame; call only while not full().
  void submit(Job job);
  // The oldest frame asked for, waiting until it is painted; rethrows the job's failure.
  QImage takeNext();

 private:
  struct Slot {
    Job job;
    QImage image;
    std::exception_ptr error;
    bool done = false;
  };

  void work(int worker);

  const int depth_;
  std::mutex mutex_;
  std::condition_variable jobReady_;
  std::condition_variable jobDone_;
  std::deque<std::shared_ptr<Slot>> queue_;    // not yet started
  std::deque<std::shared_ptr<Slot>> pending_;  // asked for, in order
  bool stopping_ = false;
  std::vector<std::thread> threads_;
};

}  // namespace vantrel
