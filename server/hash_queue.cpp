#include "server/hash_queue.h"

#include <QElapsedTimer>

#include <algorithm>
#include <linux/inet_diag.h>
#include <linux/netlink.h>
#include <linux/sock_diag.h>
#include <netinet/in.h>
#include <optional>
#include <sys/socket.h>
#include <unistd.h>

namespace vantrel::server {
namespace {

// How long a hash may wait for its turn before it is refused instead.
constexpr double kFewSeconds = 3.0;

}  // namespace

long clientUser(int descriptor) {
  sockaddr_in local{};
  sockaddr_in peer{};
  socklen_t localSize = sizeof local;
  socklen_t peerSize = sizeof peer;
  if (::getsockname(descriptor, reinterpret_cast<sockaddr*>(&local), &localSize) != 0 ||
      ::getpeername(descriptor, reinterpret_cast<sockaddr*>(&peer), &peerSize) != 0 || peer.sin_family != AF_INET)
    return -1;
  const int diag = ::socket(AF_NETLINK, SOCK_DGRAM | SOCK_CLOEXEC, NETLINK_SOCK_DIAG);
  if (diag < 0) return -1;
  struct {
    nlmsghdr header;
    inet_diag_req_v2 request;
  } message{};
  message.header.nlmsg_len = sizeof message;
  message.header.nlmsg_type = SOCK_DIAG_BY_FAMILY;
  message.header.nlmsg_flags = NLM_F_REQUEST;
  message.request.sdiag_family = AF_INET;
  message.request.sdiag_protocol = IPPROTO_TCP;
  message.request.idiag_states = ~0u;
  // The client's end: its own address is the peer's.
  message.request.id.idiag_sport = peer.sin_port;
  message.request.id.idiag_dport = local.sin_port;
  message.request.id.idiag_src[0] = peer.sin_addr.s_addr;
  message.request.id.idiag_dst[0] = local.sin_addr.s_addr;
  message.request.id.idiag_cookie[0] = message.request.id.idiag_cookie[1] = INET_DIAG_NOCOOKIE;
  long user = -1;
  if (::send(diag, &message, sizeof message, 0) == static_cast<ssize_t>(sizeof message)) {
    alignas(nlmsghdr) char reply[1024];
    const ssize_t got = ::recv(diag, reply, sizeof reply, 0);
    const auto* header = reinterpret_cast<const nlmsghdr*>(reply);
    if (got > 0 && NLMSG_OK(header, static_cast<std::size_t>(got)) && header->nlmsg_type == SOCK_DIAG_BY_FAMILY &&
        header->nlmsg_len >= NLMSG_LENGTH(sizeof(inet_diag_msg)))
      user = static_cast<const inet_diag_msg*>(NLMSG_DATA(header))->idiag_uid;
  }
  ::close(diag);
  return user;
}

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
  QElapsedTimer clock;
  clock.start();
  if (!job->run()) return;
  const std::lock_guard lock(mutex_);
  secondsPerHash_ = 0.8 * secondsPerHash_ + 0.2 * static_cast<double>(clock.nsecsElapsed()) / 1e9;
}

}  // namespace vantrel::server
