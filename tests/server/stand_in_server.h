#pragma once

#include "tests/server/server_state.h"

#include <QByteArray>
#include <QString>

#include <functional>
#include <memory>
#include <mutex>
#include <utility>
#include <vector>

namespace vantrel::test {

// One request as it reached the server.
struct RecordedRequest {
  QByteArray method;
  QByteArray path;  // without the query
  QByteArray query;
  std::vector<std::pair<QByteArray, QByteArray>> headers;  // names in lower case, in arrival order
  QByteArray body;

  bool hasHeader(const QByteArray& name) const;
  QByteArray header(const QByteArray& name) const;
  // The body as JSON (null when it is none), and its "action".
  Json json() const;
  std::string action() const;
};

// A reply a test scripts for the next request of an action (POST) or a feed file name (GET).
struct ScriptedReply {
  int status = 200;
  QByteArray body;
  std::vector<std::pair<QByteArray, QByteArray>> headers;
  int delayMs = 0;     // wait this long before answering
  bool never = false;  // read the request and never answer
  bool close = false;  // close the connection without an answer
  int trickleMs = 0;   // send the body in 8 pieces this long apart, as a slow line would
  bool held = false;   // answer once the test calls releaseHeld()

  static ScriptedReply json(int status, const Json& body);
  static ScriptedReply raw(int status, QByteArray body, QByteArray contentType = "text/html");
  static ScriptedReply redirect(const QByteArray& location);
  static ScriptedReply silent();
  static ScriptedReply closed();
};

// A stand-in for the product's web server on 127.0.0.1 over TLS, running on a thread of its own so
// tests may block while it answers. It speaks HTTP/1.1, one request per connection, and keeps
// every account and feed in memory (ServerState).
class StandInServer {
 public:
  StandInServer();
  ~StandInServer();
  StandInServer(const StandInServer&) = delete;
  StandInServer& operator=(const StandInServer&) = delete;

  QString url() const;  // "https://127.0.0.1:PORT"
  quint16 port() const;
  QString caCertificate() const;  // PEM of the authority to trust

  // Points the program at this server through VANTREL_SERVER_URL and VANTREL_SERVER_CA.
  void useEnvironment() const;

  // Scripted replies are used once each, in the order given, by the next requests whose action
  // (POST) or file name (GET, e.g. "featured.php") is `key`; "*" matches every request.
  void script(const std::string& key, ScriptedReply reply, int times = 1);
  void clearScripts();
  // Serve a self-signed certificate that the program does not trust.
  void useUntrustedCertificate(bool untrusted);
  // Accept connections but never start TLS on them.
  void stallHandshakes(bool stall);
  // Sends the held replies of the requests that have arrived.
  void releaseHeld();

  std::vector<RecordedRequest> requests() const;
  std::vector<RecordedRequest> requests(const std::string& action) const;
  void clearRequests();

  // The in-memory accounts and feeds, changed under the server's lock.
  void edit(const std::function<void(ServerState&)>& change);
  template <class F>
  auto read(F f) const {
    std::lock_guard lock(mutex());
    return f(const_cast<const ServerState&>(state()));
  }

 private:
  friend class Listener;
  struct Impl;
  std::mutex& mutex() const;
  ServerState& state() const;
  std::unique_ptr<Impl> impl_;
};

}  // namespace vantrel::test
