#include "server/https_server.h"

#include "server/sqlite_store.h"

#include <QFile>
#include <QHttpServerRequest>
#include <QHttpServerResponder>
#include <QPointer>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QSslKey>
#include <QSslServer>
#include <QSslSocket>
#include <QThread>

#include <algorithm>
#include <memory>
#include <stdexcept>

namespace vantrel::server {
namespace {

constexpr qint64 kMaxHeadBytes = 64 * 1024;

QSslConfiguration configuration(const TlsFiles& tls) {
  QFile keyFile(tls.key);
  if (!keyFile.open(QIODevice::ReadOnly)) throw std::runtime_error("cannot read " + tls.key.toStdString());
  const QSslKey key(keyFile.readAll(), QSsl::Ec);
  const QList<QSslCertificate> chain = QSslCertificate::fromPath(tls.certificate);
  if (key.isNull() || chain.isEmpty()) throw std::runtime_error("cannot load the server certificate");
  QSslConfiguration config = QSslConfiguration::defaultConfiguration();
  config.setLocalCertificateChain(chain);
  config.setPrivateKey(key);
  config.setPeerVerifyMode(QSslSocket::VerifyNone);
  config.setProtocol(QSsl::TlsV1_2OrLater);
  return config;
}

// The Content-Length of a request head at the start of `bytes`, or -1 while the head is incomplete.
qint64 declaredLength(const QByteArray& bytes) {
  const qsizetype end = bytes.indexOf("\r\n\r\n");
  if (end < 0) return -1;
  for (const QByteArray& line : bytes.left(end).split('\n')) {
    const qsizetype colon = line.indexOf(':');
    if (colon > 0 && line.left(colon).trimmed().toLower() == "content-length") return line.mid(colon + 1).trimmed().toLongLong();
  }
  return 0;
}

QByteArray reasonPhrase(int status) {
  switch (status) {
    case 200: return "OK";
    case 400: return "Bad Request";
    case 401: return "Unauthorized";
    case 404: return "Not Found";
    case 405: return "Method Not Allowed";
    case 409: return "Conflict";
    case 413: return "Payload Too Large";
    case 422: return "Unprocessable Entity";
    case 429: return "Too Many Requests";
    default: return "Service Unavailable";
  }
}

QByteArray response(int status, const QByteArray& contentType, const QByteArray& body, bool close) {
  return "HTTP/1.1 " + QByteArray::number(status) + ' ' + reasonPhrase(status) + "\r\nContent-Type: " + contentType +
         "\r\nContent-Length: " + QByteArray::number(body.size()) + (close ? "\r\nConnection: close" : "") +
         "\r\n\r\n" + body;
}

// The rules of the calling worker thread, over its own connection to the database.
AccountRules& rulesOfThisThread(const QString& database, const std::shared_ptr<SignInThrottle>& throttle) {
  struct Worker {
    SqliteStore store;
    AccountRules rules;
    Worker(const QString& database, std::shared_ptr<SignInThrottle> throttle)
        : store(database), rules(store, {}, std::move(throttle)) {}
  };
  thread_local std::unique_ptr<Worker> worker;
  if (!worker) worker = std::make_unique<Worker>(database, throttle);
  return worker->rules;
}

}  // namespace

HttpsServer::HttpsServer(QString database, const TlsFiles& tls) : database_(std::move(database)) {
  sslSetup(configuration(tls));
  workers_.setMaxThreadCount(std::clamp(QThread::idealThreadCount(), 1, 4));
  // Each password hash takes 64 MB for its moment; four at once keep the peak in bounds.
  hashing_.setMaxThreadCount(std::clamp(QThread::idealThreadCount(), 1, 4));
  for (QThreadPool* pool : {&workers_, &hashing_}) pool->setExpiryTimeout(-1);  // threads keep their connections
}

HttpsServer::~HttpsServer() {
  workers_.waitForDone();
  hashing_.waitForDone();
}

quint16 HttpsServer::start(quint16 port) {
  const quint16 listening = listen(QHostAddress::LocalHost, port);
  if (listening == 0) return 0;
  for (QTcpServer* server : servers())
    if (auto* ssl = qobject_cast<QSslServer*>(server))
      connect(ssl, &QSslServer::startedEncryptionHandshake, this, [this](QSslSocket* socket) { guard(socket); });
  return listening;
}

// Connected before the HTTP parser's own reader, so it sees each arrival first. The count starts
// again whenever an answer goes out, which is after a whole request.
void HttpsServer::guard(QSslSocket* socket) {
  auto arrived = std::make_shared<qint64>(0);
  auto refused = std::make_shared<bool>(false);
  connect(socket, &QSslSocket::readyRead, socket, [socket, arrived, refused] {
    if (*refused) {
      socket->readAll();
      return;
    }
    const qint64 fresh = socket->bytesAvailable();
    const bool startsRequest = *arrived == 0;
    *arrived += fresh;
    bool tooLarge = *arrived > kMaxBodyBytes + kMaxHeadBytes;
    if (startsRequest && !tooLarge) tooLarge = declaredLength(socket->peek(std::min(fresh, kMaxHeadBytes))) > kMaxBodyBytes;
    if (!tooLarge) return;
    *refused = true;
    socket->readAll();
    const QByteArray body = R"({"error":"The request is too large."})";
    socket->write(response(413, "application/json; charset=utf-8", body, true));
    socket->disconnectFromHost();
  });
  connect(socket, &QSslSocket::encryptedBytesWritten, socket, [arrived] { *arrived = 0; });
}

bool HttpsServer::handleRequest(const QHttpServerRequest& request, QTcpSocket* socket) {
  Request r;
  switch (request.method()) {
    case QHttpServerRequest::Method::Get: r.method = "GET"; break;
    case QHttpServerRequest::Method::Post: r.method = "POST"; break;
    default: r.method = "OTHER"; break;
  }
  r.path = request.url().path(QUrl::FullyEncoded).toUtf8();
  r.query = request.url().query(QUrl::FullyEncoded).toUtf8();
  r.body = request.body();
  bool close = false;
  for (const auto& [name, value] : request.headers()) {
    if (name.toLower() == "authorization") r.authorization = value;
    if (name.toLower() == "connection") close = value.trimmed().toLower() == "close";
  }
  QPointer<QTcpSocket> connection(socket);
  // Only the queue depends on this, so a look at the body's text is enough.
  static const QByteArrayList hashingActions = {"\"login\"", "\"register\"", "\"delete\"", "\"delete_external\"",
                                                "\"revoke_device\""};
  const bool hashes = std::any_of(hashingActions.begin(), hashingActions.end(),
                                  [&](const QByteArray& action) { return r.body.contains(action); });
  (hashes ? hashing_ : workers_).start([this, r = std::move(r), connection, close] {
    const Reply reply = rulesOfThisThread(database_, throttle_).respond(r);
    // The answer goes out on the connection's own thread, if the client still waits for it.
    QMetaObject::invokeMethod(
        this,
        [connection, reply, close] {
          if (!connection) return;
          connection->write(response(reply.status, reply.contentType, reply.body, close));
          if (close) connection->disconnectFromHost();
        },
        Qt::QueuedConnection);
  });
  return true;
}

void HttpsServer::missingHandler(const QHttpServerRequest& request, QTcpSocket* socket) {
  makeResponder(request, socket)
      .write(QByteArray(R"({"error":"Not found."})"), "application/json; charset=utf-8",
             QHttpServerResponder::StatusCode::NotFound);
}

}  // namespace vantrel::server
