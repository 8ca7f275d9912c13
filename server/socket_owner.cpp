#include "server/socket_owner.h"

#include <arpa/inet.h>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <linux/inet_diag.h>
#include <linux/netlink.h>
#include <linux/sock_diag.h>
#include <netinet/tcp.h>
#include <string>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>
#include <unordered_map>
#include <vector>

namespace vantrel::server {
namespace {

enum class Asked { Found, Missing, Refused };

// The kernel's answer over sock_diag for the client's end of `ends`.
Asked askKernel(const Endpoints& ends, SocketOwner& owner) {
  // A sandbox or kernel that refuses netlink once always will: later lookups go to the tables at once.
  static std::atomic<bool> refused{false};
  if (refused.load(std::memory_order_relaxed)) return Asked::Refused;
  const int diag = ::socket(AF_NETLINK, SOCK_DGRAM | SOCK_CLOEXEC, NETLINK_SOCK_DIAG);
  if (diag < 0) {
    // Running short of descriptors or memory passes; these do not.
    if (errno == EPERM || errno == EACCES || errno == EAFNOSUPPORT || errno == EPROTONOSUPPORT || errno == EINVAL)
      refused.store(true, std::memory_order_relaxed);
    return Asked::Refused;
  }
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
  message.request.id.idiag_sport = ends.peer.sin_port;
  message.request.id.idiag_dport = ends.local.sin_port;
  message.request.id.idiag_src[0] = ends.peer.sin_addr.s_addr;
  message.request.id.idiag_dst[0] = ends.local.sin_addr.s_addr;
  message.request.id.idiag_cookie[0] = message.request.id.idiag_cookie[1] = INET_DIAG_NOCOOKIE;
  Asked asked = Asked::Refused;
  if (::send(diag, &message, sizeof message, 0) == static_cast<ssize_t>(sizeof message)) {
    // The kernel answers within the send, so nothing is waited for here.
    alignas(nlmsghdr) char reply[1024];
    const ssize_t got = ::recv(diag, reply, sizeof reply, MSG_DONTWAIT);
    const auto* header = reinterpret_cast<const nlmsghdr*>(reply);
    if (got > 0 && NLMSG_OK(header, static_cast<std::size_t>(got))) {
      if (header->nlmsg_type == NLMSG_ERROR && header->nlmsg_len >= NLMSG_LENGTH(sizeof(nlmsgerr))) {
        if (static_cast<const nlmsgerr*>(NLMSG_DATA(header))->error == -ENOENT) asked = Asked::Missing;
      } else if (header->nlmsg_type == SOCK_DIAG_BY_FAMILY && header->nlmsg_len >= NLMSG_LENGTH(sizeof(inet_diag_msg))) {
        const auto* found = static_cast<const inet_diag_msg*>(NLMSG_DATA(header));
        // Where no connection has these ends the kernel may name a listener on the client's port.
        asked = Asked::Missing;
        if (found->idiag_state != TCP_LISTEN && found->id.idiag_sport == ends.peer.sin_port &&
            found->id.idiag_dport == ends.local.sin_port) {
          owner = {static_cast<long>(found->idiag_uid), found->idiag_inode};
          asked = Asked::Found;
        }
      }
    }
  }
  ::close(diag);
  return asked;
}

// An address and port as the kernel's TCP tables write them.
std::string tableAddress(const sockaddr_in& address, bool six) {
  char text[48];
  const unsigned port = ntohs(address.sin_port);
  if (!six) {
    std::snprintf(text, sizeof text, "%08X:%04X", address.sin_addr.s_addr, port);
  } else {
    // A client on an IPv6 socket reaches 127.0.0.1 from its address mapped into IPv6.
    in6_addr mapped{};
    mapped.s6_addr[10] = mapped.s6_addr[11] = 0xff;
    std::memcpy(&mapped.s6_addr[12], &address.sin_addr.s_addr, 4);
    std::uint32_t words[4];
    std::memcpy(words, mapped.s6_addr, sizeof words);
    std::snprintf(text, sizeof text, "%08X%08X%08X%08X:%04X", words[0], words[1], words[2], words[3], port);
  }
  return text;
}

// Finds in the table at `path` the owners of the client ends in `wanted` (indices into `ends`),
// reading it once and only as far as the last of them, and takes those found out of `wanted`;
// false when it cannot be read. A stranger can fill the table with tens of thousands of lines, so
// only a line whose client end is asked for is parsed whole.
bool readTable(const char* path, bool six, const std::vector<Endpoints>& ends,
               std::unordered_map<std::string, std::size_t>& wanted, std::vector<std::optional<SocketOwner>>& owners) {
  std::FILE* table = std::fopen(path, "re");
  if (!table) return false;
  std::setvbuf(table, nullptr, _IOFBF, 256 * 1024);  // fewer, larger reads of the kernel's table
  char line[512];
  std::string client;
  while (!wanted.empty() && std::fgets(line, sizeof line, table)) {
    // "  sl: local remote st tx:rx tr:when retransmits uid timeout inode ..."; the client's end is local.
    const char* at = std::strchr(line, ':');
    if (!at) continue;
    at += 1 + std::strspn(at + 1, " ");
    const std::size_t length = std::strcspn(at, " ");
    client.assign(at, length);
    const auto found = wanted.find(client);
    if (found == wanted.end()) continue;
    char remote[64];
    unsigned long user = 0;
    unsigned long long inode = 0;
    if (std::sscanf(at + length, " %63s %*x %*s %*s %*s %lu %*d %llu", remote, &user, &inode) == 3 &&
        tableAddress(ends[found->second].local, six) == remote) {
      owners[found->second] = SocketOwner{static_cast<long>(user), inode};
      wanted.erase(found);
    }
  }
  std::fclose(table);
  return true;
}

}  // namespace

std::vector<std::optional<SocketOwner>> clientOwners(const std::vector<Endpoints>& ends) {
  std::vector<std::optional<SocketOwner>> owners(ends.size());
  std::vector<std::size_t> refused;
  for (std::size_t i = 0; i < ends.size(); ++i) {
    SocketOwner owner;
    switch (askKernel(ends[i], owner)) {
      case Asked::Found: owners[i] = owner; break;
      case Asked::Missing: break;
      case Asked::Refused: refused.push_back(i); break;
    }
  }
  for (const bool six : {false, true}) {
    std::unordered_map<std::string, std::size_t> wanted;  // by the client's end as the table writes it
    for (const std::size_t i : refused)
      if (!owners[i]) wanted.emplace(tableAddress(ends[i].peer, six), i);
    if (wanted.empty() || !readTable(six ? "/proc/net/tcp6" : "/proc/net/tcp", six, ends, wanted, owners)) break;
  }
  return owners;
}

std::optional<SocketOwner> clientOwner(const Endpoints& ends) { return clientOwners({ends}).front(); }

bool stillHeld(const Endpoints& ends, const SocketOwner& then) {
  const std::optional<SocketOwner> now = clientOwner(ends);
  return then.held() && now == then;
}

bool ownersKnown() {
  const int listening = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  const int client = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  Endpoints ends;
  ends.local.sin_family = AF_INET;
  ends.local.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t size = sizeof ends.local;
  int accepted = -1;
  if (listening >= 0 && client >= 0 &&
      ::bind(listening, reinterpret_cast<sockaddr*>(&ends.local), sizeof ends.local) == 0 &&
      ::listen(listening, 1) == 0 && ::getsockname(listening, reinterpret_cast<sockaddr*>(&ends.local), &size) == 0 &&
      ::connect(client, reinterpret_cast<sockaddr*>(&ends.local), sizeof ends.local) == 0) {
    size = sizeof ends.peer;
    accepted = ::accept4(listening, reinterpret_cast<sockaddr*>(&ends.peer), &size, SOCK_CLOEXEC);
  }
  bool known = false;
  struct stat own {};
  if (accepted >= 0 && ::fstat(client, &own) == 0) {
    const std::optional<SocketOwner> owner = clientOwner(ends);
    known = owner && owner->user == static_cast<long>(::geteuid()) && owner->inode == own.st_ino;
  }
  for (const int descriptor : {accepted, client, listening})
    if (descriptor >= 0) ::close(descriptor);
  return known;
}

}  // namespace vantrel::server
