#pragma once

#include <netinet/in.h>

#include <cstdint>
#include <optional>
#include <vector>

namespace vantrel::server {

// The two ends of a TCP connection on this machine, as the server sees them.
struct Endpoints {
  sockaddr_in local{};  // the server's end
  sockaddr_in peer{};   // the client's end
};

// Who holds the client's end of a connection on this machine.
struct SocketOwner {
  long user = -1;
  std::uint64_t inode = 0;  // 0: no process holds it any more (it was closed, and waits in the kernel)
  bool held() const { return inode != 0; }
  bool operator==(const SocketOwner&) const = default;
};

// Asks the kernel over sock_diag, and where netlink is refused reads its TCP tables
// (/proc/net/tcp and tcp6), as `ss` does. None when neither says.
std::optional<SocketOwner> clientOwner(const Endpoints& ends);
// The same for many connections at once: each table is read once for all of them.
std::vector<std::optional<SocketOwner>> clientOwners(const std::vector<Endpoints>& ends);

// Whether the process that held the client's end at `then` still does: false once the client
// has closed, even when it closed only after sending.
bool stillHeld(const Endpoints& ends, const SocketOwner& then);

// Whether owners can be learned here: the owner of a connection this process makes to itself is
// found, and is this process's user.
bool ownersKnown();

}  // namespace vantrel::server
