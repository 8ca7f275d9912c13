#pragma once

#include "server/certificates.h"
#include "server/rules/account_rules.h"
#include "server/socket_owner.h"

#include <QElapsedTimer>
#include <QObject>
#include <QThreadPool>

#include <atomic>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

class QSocketNotifier;
class QThread;

namespace vantrel::server {

// What the server holds to, whatever its clients do.
struct ServerLimits {
  int connections = 1024;                           // open at once; past it the longest waiting makes room
  qint64 largeBodiesBytes = 48 * 1024 * 1024;       // what has arrived of bodies over 64 KiB, in sum
  qint64 smallBodiesBytes = 16 * 1024 * 1024;       // what has arrived of bodies up to 64 KiB, in sum
  int handshakeMs = 5000;                           // from accepting to the end of the TLS handshake
  int idleMs = 10000;                               // waiting for the first byte of a request
  int headMs = 10000;                               // from a request's first byte to its whole head
  int bodyWindowMs = 5000;                          // a body's pace is checked once in each of these
  qint64 bodyFloorBytesPerSecond = 16 * 1024;       // its slowest pace (or all the rest within a window)
  int bodyMs = 60000;                               // from the head to the whole body
  int dropMs = 5000;                                // reading and dropping the rest of a refused body
  int drainMs = 30000;                              // for the client to take an answer
  int lingerMs = 2000;                              // after a last answer, for the client to close
  // Every user of this machine is served, not only the one who started the server; then each
  // user's bodies over 64 KiB hold at most this much of their sum.
  bool serveAllUsers = false;
  qint64 largeBodiesPerUserBytes = 12 * 1024 * 1024;
};

// The account API and the feeds over HTTPS on 127.0.0.1.
//
// The main thread only accepts; a thread of its own learns who holds the client's end of what was
// accepted, a batch at a time, and admits them; connections, their TLS handshakes and their HTTP
// live on a few network threads. A connection takes one request at a time: the next one is read
// only once the answer to this one has gone, so pipelined requests are answered in order. A network thread only
// moves bytes: requests are decoded and run, and their answers put in wire form, on worker threads,
// each with the rules over a database connection of its own. Bodies over 64 KiB and actions that
// hash a password have threads of their own, so requests waiting for them never hold up the others.
// Unless it serves every user, a connection whose client end another user holds is closed unread.
class HttpsServer : public QObject {
 public:
  HttpsServer(QString database, const TlsFiles& tls, ServerLimits limits = {});
  ~HttpsServer() override;
  // The port listened on, or 0 when it could not listen.
  quint16 start(quint16 port);

  class Loop;
  struct Shared;

 private:
  void acceptAll();
  // On the owners' thread: until none waits, the owners of all that wait, then their admission.
  void lookUpOwners();
  void admit(int descriptor, const Endpoints& ends, const std::optional<SocketOwner>& owner);
  bool makeRoom();
  void closedUnserved(const std::optional<SocketOwner>& owner);

  std::shared_ptr<Shared> shared_;
  int listening_ = -1;
  int spare_ = -1;  // a descriptor given up to shed a connection when the process has none left
  QSocketNotifier* notifier_ = nullptr;
  std::vector<QThread*> threads_;
  std::vector<Loop*> loops_;
  std::size_t next_ = 0;
  // Accepted connections waiting for their owners to be learned: where only the kernel's tables
  // tell, one read of them serves all that came meanwhile.
  struct Accepted {
    int descriptor;
    sockaddr_in peer;
  };
  QThreadPool owners_;
  std::mutex acceptedMutex_;
  std::vector<Accepted> accepted_;
  bool lookingUp_ = false;
  sockaddr_in address_{};  // listened on
  // Connections of other users closed since the log last said so, and when it did.
  int unserved_ = 0;
  QElapsedTimer unservedSaid_;
};

}  // namespace vantrel::server
