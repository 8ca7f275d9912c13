#include "tests/server/stand_in_server.h"

#include "tests/server/test_certificates.h"

#include <QFile>
#include <QHostAddress>
#include <QPointer>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QSslKey>
#include <QSslSocket>
#include <QTcpServer>
#include <QThread>
#include <QTimer>

#include <algorithm>
#include <atomic>
#include <functional>
#include <deque>
#include <mutex>
#include <stdexcept>
#include <utility>

namespace vantrel::test {
namespace {

// Cap on both a request head that still lacks its blank line and a declared Content-Length; going
// over either aborts the connection.
constexpr qsizetype kMaxRequestBytes = 16 * 1024 * 1024;

// Builds a server-side TLS configuration from a PEM chain and an EC private key, throwing if the
// key file cannot be opened or either part fails to load; peers are not asked for certificates.
QSslConfiguration serverConfiguration(const QString& certificatePath, const QString& keyPath) {
  QFile keyFile(keyPath);
  if (!keyFile.open(QIODevice::ReadOnly)) throw std::runtime_error("cannot read the test key");
  // QSslKey defaults to PEM encoding and a private key, so only the algorithm is given; a key of
  // another algorithm yields a null key and the throw below.
  const QSslKey key(keyFile.readAll(), QSsl::Ec);
  const QList<QSslCertificate> chain = QSslCertificate::fromPath(certificatePath);
  if (key.isNull() || chain.isEmpty()) throw std::runtime_error("cannot load the test certificate");
  QSslConfiguration configuration = QSslConfiguration::defaultConfiguration();
  configuration.setLocalCertificateChain(chain);
  configuration.setPrivateKey(key);
  configuration.setPeerVerifyMode(QSslSocket::VerifyNone);
  return configuration;
}

// Only the text after the code on the status line; an unlisted status still gets a non-empty
// phrase, so the line keeps its three parts.
QByteArray reasonPhrase(int status) {
  switch (status) {
    case 200: return "OK";
    case 301: return "Moved Permanently";
    case 302: return "Found";
    case 400: return "Bad Request";
    case 401: return "Unauthorized";
    case 404: return "Not Found";
    case 409: return "Conflict";
    case 422: return "Unprocessable Entity";
    case 500: return "Internal Server Error";
    default: return "Status";
  }
}


}  // namespace

// Names are compared exactly, and the parser stores them in lower case, so callers must pass
// lower-case names.
bool RecordedRequest::hasHeader(const QByteArray& name) const {
  for (const auto& [n, v] : headers)
    if (n == name) return true;
  return false;
}

// The first header with this name wins; an absent header gives an empty array, the same as an
// empty value.
QByteArray RecordedRequest::header(const QByteArray& name) const {
  for (const auto& [n, v] : headers)
    if (n == name) return v;
  return {};
}

Json RecordedRequest::json() const {
  // Parsing with exceptions off turns a malformed body into a discarded value instead of throwing;
  // an empty body becomes JSON null.
  if (body.isEmpty()) return nullptr;
  return Json::parse(body.toStdString(), nullptr, false);
}

// Empty when the body is not a JSON object or its action is missing or not a string, so such a
// POST is keyed by the empty string.
std::string RecordedRequest::action() const {
  const Json j = json();
  if (j.is_object() && j.contains("action") && j["action"].is_string()) return j["action"].get<std::string>();
  return {};
}

ScriptedReply ScriptedReply::json(int status, const Json& body) {
  return {.status = status,
          .body = QByteArray::fromStdString(body.dump()),
          .headers = {{"Content-Type", "application/json; charset=utf-8"}}};
}

ScriptedReply ScriptedReply::raw(int status, QByteArray body, QByteArray contentType) {
  return {.status = status, .body = std::move(body), .headers = {{"Content-Type", std::move(contentType)}}};
}

ScriptedReply ScriptedReply::redirect(const QByteArray& location) {
  // Only a Location header is set; the send step adds the JSON Content-Type and the length of this
  // short body.
  return {.status = 302, .body = "{\"moved\":true}", .headers = {{"Location", location}}};
}

ScriptedReply ScriptedReply::silent() {
  ScriptedReply reply;
  // The request is still recorded, and the socket stays open with no answer.
  reply.never = true;
  return reply;
}

ScriptedReply ScriptedReply::closed() {
  ScriptedReply reply;
  // answer() aborts the socket, so the client gets no response bytes at all.
  reply.close = true;
  return reply;
}

// Accepts connections on the server's thread and answers one request on each.
class Listener : public QTcpServer {
 public:
  // impl_ belongs to StandInServer, whose destructor deletes this listener before Impl goes away.
  explicit Listener(StandInServer::Impl* impl) : impl_(impl) {}

 protected:
  // Runs on the server thread for each accepted descriptor; each socket is a child of the
  // listener, so deleting the listener deletes any socket still open.
  void incomingConnection(qintptr descriptor) override;

 private:
  void onReadyRead(QSslSocket* socket);
  void answer(QSslSocket* socket, const RecordedRequest& request);
  StandInServer::Impl* impl_;
};

struct StandInServer::Impl {
  mutable std::mutex mutex;
  ServerState state;
  std::vector<RecordedRequest> log;
  // Replies in scripting order, keyed by action, file name or "*"; answer() takes the first match
  // and removes it.
  std::deque<std::pair<std::string, ScriptedReply>> scripts;
  // Read once per connection at accept time, so a change affects only connections accepted after
  // it.
  std::atomic<bool> untrusted{false};
  std::atomic<bool> stall{false};
  QSslConfiguration trusted;
  QSslConfiguration selfSigned;
  QThread thread;
  Listener* listener = nullptr;
  // Written on the server thread during the blocking listen call in the constructor, then only
  // read.
  quint16 port = 0;
  std::vector<std::function<void()>> held;  // touched on the server's thread only
};

// Wraps the descriptor in a TLS socket, picking the certificate at accept time, and arranges
// cleanup: deleteLater on disconnect, or on an error that leaves it unconnected.
void Listener::incomingConnection(qintptr descriptor) {
  auto* socket = new QSslSocket(this);
  // The socket never connected, so it is deleted at once instead of through deleteLater.
  if (!socket->setSocketDescriptor(descriptor)) {
    delete socket;
    return;
  }
  socket->setSslConfiguration(impl_->untrusted ? impl_->selfSigned : impl_->trusted);
  connect(socket, &QSslSocket::disconnected, socket, &QObject::deleteLater);
  connect(socket, &QSslSocket::errorOccurred, socket, [socket](QAbstractSocket::SocketError) {
    if (socket->state() == QAbstractSocket::UnconnectedState) socket->deleteLater();
  });
  connect(socket, &QSslSocket::sslErrors, socket, [](const QList<QSslError>&) {});
  connect(socket, &QSslSocket::readyRead, this, [this, socket] { onReadyRead(socket); });
  // With stall set the socket is accepted but no handshake starts, so the client waits in its TLS
  // handshake.
  if (!impl_->stall) socket->startServerEncryption();
}

// Keeps the received bytes in a dynamic property until the blank line and the whole declared body
// are present, then parses once and answers; bytes arriving on an answered socket are read and
// dropped.
void Listener::onReadyRead(QSslSocket* socket) {
  if (socket->property("answered").toBool()) {
    socket->readAll();
    return;
  }
  QByteArray buffer = socket->property("buffer").toByteArray() + socket->readAll();
  socket->setProperty("buffer", buffer);
  const qsizetype headEnd = buffer.indexOf("\r\n\r\n");
  if (headEnd < 0) {
    // A head that never ends is cut off once the buffer passes the cap.
    if (buffer.size() > kMaxRequestBytes) socket->abort();
    return;
  }
  // Splitting on LF and trimming each line also strips the CR of CRLF endings.
  const QList<QByteArray> lines = buffer.left(headEnd).split('\n');
  const QList<QByteArray> requestLine = lines.value(0).trimmed().split(' ');
  RecordedRequest request;
  request.method = requestLine.value(0);
  const QByteArray target = requestLine.value(1);
  const qsizetype question = target.indexOf('?');
  request.path = question < 0 ? target : target.left(question);
  request.query = question < 0 ? QByteArray() : target.mid(question + 1);
  qsizetype length = 0;
  for (qsizetype i = 1; i < lines.size(); ++i) {
    const QByteArray line = lines[i].trimmed();
    const qsizetype colon = line.indexOf(':');
    // Skips lines with no colon or with an empty name before it.
    if (colon <= 0) continue;
    const QByteArray name = line.left(colon).trimmed().toLower();
    const QByteArray value = line.mid(colon + 1).trimmed();
    request.headers.emplace_back(name, value);
    // A non-numeric value parses as 0, so the request counts as having no body; with repeated
    // headers the last one counts.
    if (name == "content-length") length = value.toLongLong();
  }
  if (length < 0 || length > kMaxRequestBytes) return socket->abort();
  // Waits for more data: a head ending at offset 100 with Content-Length 20 needs at least 124
  // buffered bytes.
  if (buffer.size() < headEnd + 4 + length) return;
  request.body = buffer.mid(headEnd + 4, length);
  // Marking the socket answered before answering keeps a later readyRead from parsing a second
  // request.
  socket->setProperty("answered", true);
  socket->setProperty("buffer", QByteArray());
  answer(socket, request);
}

// POST requests are keyed by their JSON action, others by the last path segment. The log entry and
// the choice of reply happen under one lock, so requests() never misses a request whose reply was
// already chosen.
void Listener::answer(QSslSocket* socket, const RecordedRequest& request) {
  // lastIndexOf gives -1 when there is no slash, so mid(0) keeps the whole path;
  // "/feeds/featured.php" gives "featured.php".
  const QByteArray file = request.path.mid(request.path.lastIndexOf('/') + 1);
  const std::string action = request.method == "POST" ? request.action() : std::string();
  const std::string key = request.method == "POST" ? action : file.toStdString();
  std::optional<ScriptedReply> reply;
  {
    std::lock_guard lock(impl_->mutex);
    impl_->log.push_back(request);
    for (auto it = impl_->scripts.begin(); it != impl_->scripts.end(); ++it) {
      // Entries are tried in order, so whichever comes first, an exact key or "*", is the one
      // used.
      if (it->first != key && it->first != "*") continue;
      reply = it->second;
      impl_->scripts.erase(it);
      break;
    }
    // With no script, ServerState computes the reply from the request, and the peer is always
    // given as loopback.
    if (!reply) {
      const server::Reply answer = impl_->state.respond({.method = request.method,
                                                         .path = request.path,
                                                         .query = request.query,
                                                         .body = request.body,
                                                         .authorization = request.header("authorization"),
                                                         .peer = "127.0.0.1"});
      reply = ScriptedReply::raw(answer.status, answer.body, answer.contentType);
    }
  }
  if (reply->never) return;
  if (reply->close) {
    socket->abort();
    return;
  }
  // The guard turns null if the socket is deleted while a delayed, held or trickled send waits;
  // each send step then does nothing.
  QPointer<QSslSocket> guard(socket);
  // The reply is copied into the lambda because it may run after this call returns.
  auto send = [guard, reply = *reply] {
    if (!guard) return;
    QByteArray head = "HTTP/1.1 " + QByteArray::number(reply.status) + ' ' + reasonPhrase(reply.status) + "\r\n";
    bool typed = false;
    for (const auto& [name, value] : reply.headers) {
      head += name + ": " + value + "\r\n";
      typed = typed || name.toLower() == "content-type";
    }
    // A JSON Content-Type is added only if no scripted header named it, compared
    // case-insensitively.
    if (!typed) head += "Content-Type: application/json; charset=utf-8\r\n";
    head += "Content-Length: " + QByteArray::number(reply.body.size()) + "\r\nConnection: close\r\n\r\n";
    if (reply.trickleMs <= 0) {
      guard->write(head + reply.body);
      return guard->disconnectFromHost();
    }
    guard->write(head);
    // Rounds up so the body goes in at most 8 pieces: a 20-byte body gives pieces of 3 bytes, 7 of
    // them, at trickleMs, 2×trickleMs up to 7×trickleMs, and the last one disconnects.
    const qsizetype piece = std::max<qsizetype>(1, (reply.body.size() + 7) / 8);
    for (qsizetype from = 0, n = 1; from < reply.body.size(); from += piece, ++n)
      QTimer::singleShot(reply.trickleMs * n, guard, [guard, bytes = reply.body.mid(from, piece),
                                                      last = from + piece >= reply.body.size()] {
        if (!guard) return;
        guard->write(bytes);
        if (last) guard->disconnectFromHost();
      });
  };
  // Held sends wait in impl_->held until releaseHeld(); delayed ones use a timer whose context is
  // the socket, so the timer is dropped if the socket goes first.
  if (reply->held)
    impl_->held.push_back(send);
  else if (reply->delayMs > 0)
    QTimer::singleShot(reply->delayMs, socket, send);
  else
    send();
}

// Loads both TLS configurations, then starts the thread and moves the listener onto it; the
// listener has no parent, which moveToThread requires.
StandInServer::StandInServer() : impl_(std::make_unique<Impl>()) {
  const TestCertificates& certificates = testCertificates();
  impl_->trusted = serverConfiguration(certificates.serverCertificate, certificates.serverKey);
  impl_->selfSigned = serverConfiguration(certificates.untrustedCertificate, certificates.untrustedKey);
  impl_->thread.setObjectName("stand-in server");
  impl_->thread.start();
  impl_->listener = new Listener(impl_.get());
  impl_->listener->moveToThread(&impl_->thread);
  bool listening = false;
  // listen runs on the listener's own thread. The blocking call lets the lambda set the local flag
  // and the port before the constructor goes on. Port 0 lets the system pick a free port.
  QMetaObject::invokeMethod(
      impl_->listener,
      [this, &listening] {
        listening = impl_->listener->listen(QHostAddress::LocalHost, 0);
        impl_->port = impl_->listener->serverPort();
      },
      Qt::BlockingQueuedConnection);
  if (!listening) throw std::runtime_error("the stand-in server cannot listen on 127.0.0.1");
}

StandInServer::~StandInServer() {
  // Deleting the listener on its thread deletes its child sockets there too, before the event loop
  // is stopped and joined.
  QMetaObject::invokeMethod(impl_->listener, [this] { delete impl_->listener; }, Qt::BlockingQueuedConnection);
  impl_->thread.quit();
  impl_->thread.wait();
}

QString StandInServer::url() const { return QStringLiteral("https://127.0.0.1:%1").arg(impl_->port); }

quint16 StandInServer::port() const { return impl_->port; }

QString StandInServer::caCertificate() const { return testCertificates().caCertificate; }

void StandInServer::useEnvironment() const {
  qputenv("VANTREL_SERVER_URL", url().toUtf8());
  qputenv("VANTREL_SERVER_CA", caCertificate().toUtf8());
}

// Appends `times` copies; a value of zero or less adds nothing.
void StandInServer::script(const std::string& key, ScriptedReply reply, int times) {
  std::lock_guard lock(impl_->mutex);
  for (int i = 0; i < times; ++i) impl_->scripts.emplace_back(key, reply);
}

void StandInServer::clearScripts() {
  std::lock_guard lock(impl_->mutex);
  impl_->scripts.clear();
}

void StandInServer::useUntrustedCertificate(bool untrusted) { impl_->untrusted = untrusted; }

void StandInServer::stallHandshakes(bool stall) { impl_->stall = stall; }

// held is touched only on the server thread, so the swap and the sends run there. std::exchange
// empties the list first, so each held reply is sent once, and one held during these sends waits
// for the next call.
void StandInServer::releaseHeld() {
  QMetaObject::invokeMethod(
      impl_->listener, [this] {
        for (auto& send : std::exchange(impl_->held, {})) send();
      },
      Qt::BlockingQueuedConnection);
}

// Returns a copy taken under the lock.
std::vector<RecordedRequest> StandInServer::requests() const {
  std::lock_guard lock(impl_->mutex);
  return impl_->log;
}

// Matches by JSON action or by a path ending in "/" + action, so a file name such as
// "featured.php" finds GET requests too; it filters the copy, so no lock is held while bodies are
// parsed.
std::vector<RecordedRequest> StandInServer::requests(const std::string& action) const {
  std::vector<RecordedRequest> found;
  for (const RecordedRequest& r : requests())
    if (r.action() == action || r.path.endsWith(QByteArray::fromStdString("/" + action))) found.push_back(r);
  return found;
}

void StandInServer::clearRequests() {
  std::lock_guard lock(impl_->mutex);
  impl_->log.clear();
}

// The callback runs with the mutex held, so it must not call any member of this server that locks
// it.
void StandInServer::edit(const std::function<void(ServerState&)>& change) {
  std::lock_guard lock(impl_->mutex);
  change(impl_->state);
}

// Used by the header's read() template, which takes the lock itself.
std::mutex& StandInServer::mutex() const { return impl_->mutex; }

ServerState& StandInServer::state() const { return impl_->state; }

}  // namespace vantrel::test
