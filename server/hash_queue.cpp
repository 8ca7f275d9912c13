#include "server/hash_queue.h"

#include <algorithm>
#include <optional>

namespace vantrel::server {
namespace {

// How long a hash may wait for its turn before it is refused instead.
constexpr double kFewSeconds = 3.0;

}  // namespace

HashQueue::HashQueue(int threads) {
  pool_.setMaxThreadCount(threads);
  pool_.setExpiryTimeout(-1);  // threads keep their database connections
}

std::size_t HashQueue::room() const {
  return static_cast<std::size_t>(pool_.maxThreadCount()) * static_cast<std::size_t>(std::clamp(kFewSeconds / secondsPerHash_, 1.0, 256.0));
}

bool HashQueue::add(long user, Job job) {
  std::optional<Job> dropped;
  {
    const std::lock_guard lock(mutex_);
    if (waiting_ >= room()) {
      const auto most = std::max_element(byUser_.begin(), byUser_.end(),
                                         [](const auto& a, const auto& b) { return a.second.size() < b.second.size(); });
      const auto mine = byUser_.find(user);
      const std::size_t held = mine == byUser_.end() ? 0 : mine->second.size();
      if (most == byUser_.end() || most->second.size() <= held + 1) return false;
      dropped = std::move(most->second.back());
      most->second.pop_back();  // it held two or more, so it keeps its turn
      --waiting_;
    }
    std::deque<Job>& jobs = byUser_[user];
    if (jobs.empty()) turns_.push_back(user);
    jobs.push_back(std::move(job));
    ++waiting_;
  }
  if (dropped) dropped->refuse();
  // One run per job added; a run that finds its job dropped ends at once.
  pool_.start([this] { runNext(); });
  return true;
}

void HashQueue::runNext() {
  std::optional<Job> job;
  {
    const std::lock_guard lock(mutex_);
    if (turns_.empty()) return;
    const long user = turns_.front();
    turns_.pop_front();
    const auto jobs = byUser_.find(user);
    job = std::move(jobs->second.front());
    jobs->second.pop_front();
    --waiting_;
    if (jobs->second.empty()) byUser_.erase(jobs);
    else turns_.push_back(user);
  }
  // Only hashes count: a job answered without one (its client gone, its number locked) says
  // nothing of how long the next one waits.
  const double seconds = job->run();
  if (seconds <= 0) return;
  const std::lock_guard lock(mutex_);
  secondsPerHash_ = 0.8 * secondsPerHash_ + 0.2 * seconds;
}

}  // namespace vantrel::server
