#pragma once

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <functional>
#include <map>

namespace vantrel::test {

// A clock and its timers that move only when the test says: for states that take a clock (now in
// milliseconds) and a timer (run `then` after a delay), so their rules run without real time.
class ManualClock {
 public:
  std::int64_t now() const { return now_; }

  // The state's timer: `then` is due `delay` from now, after anything already due then.
  void after(std::chrono::milliseconds delay, std::function<void()> then) {
    due_.emplace(now_ + delay.count(), std::move(then));
  }

  // Moves time on by `step`, running each timer as its moment comes, in order (a timer may add
  // timers, which run too when they fall within the step).
  void advance(std::chrono::milliseconds step) {
    const std::int64_t until = now_ + step.count();
    while (!due_.empty() && due_.begin()->first <= until) {
      auto next = due_.begin();
      now_ = std::max(now_, next->first);
      std::function<void()> then = std::move(next->second);
      due_.erase(next);
      then();
    }
    now_ = until;
  }

  // Moves the clock alone, as if its timers were held up: what falls due runs at the next advance.
  void jump(std::chrono::milliseconds step) { now_ += step.count(); }

 private:
  std::int64_t now_ = 1000;
  std::multimap<std::int64_t, std::function<void()>> due_;
};

}  // namespace vantrel::test
