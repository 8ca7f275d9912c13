#pragma once

#include <QThreadPool>

#include <deque>
#include <functional>
#include <map>
#include <mutex>

namespace vantrel::server {

// Password hashes waiting for a hashing thread. Every client on this machine shares one address
// but not its user, so the hashes take turns by user: a neighbour flooding sign-ins waits behind
// its own. What could not start within a few seconds is refused at once, not left to run into
// the client's time limit.
class HashQueue {
 public:
  struct Job {
    std::function<double()> run;     // the seconds it spent hashing: 0 when it hashed nothing
    std::function<void()> refuse;    // answers "busy" when it is dropped to make room
  };

  explicit HashQueue(int threads);
  // False when it is refused: the queue is full and `user` holds no less of it than the others.
  // Room is made at the cost of the user holding the most, whose newest job is refused.
  bool add(long user, Job job);
  void waitForDone() { pool_.waitForDone(); }

 private:
  void runNext();
  std::size_t room() const;

  std::mutex mutex_;
  std::map<long, std::deque<Job>> byUser_;
  std::deque<long> turns_;  // the users with jobs waiting, in the order of their next turn
  std::size_t waiting_ = 0;
  double secondsPerHash_ = 0.25;
  QThreadPool pool_;
};

}  // namespace vantrel::server
