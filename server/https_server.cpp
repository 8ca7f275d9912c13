#include "server/https_server.h"

#include <QFile>
#include <QHttpServerRequest>
#include <QHttpServerResponder>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QSslKey>
#include <QSslServer>
#include <QSslSocket>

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

}  // namespace

HttpsServer::HttpsServer(AccountRules& rules, const TlsFiles& tls) : rules_(rules) { sslSetup(configuration(tls)); }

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
    socket->write("HTTP/1.1 413 Payload Too Large\r\nContent-Type: application/json; charset=utf-8\r\nContent-Length: " +
                  QByteArray::number(body.size()) + "\r\nConnection: close\r\n\r\n" + body);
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
  for (const auto& [name, value] : request.headers())
    if (name.toLower() == "authorization") r.authorization = value;
  const Reply reply = rules_.respond(r);
  makeResponder(request, socket)
      .write(reply.body, reply.contentType, static_cast<QHttpServerResponder::StatusCode>(reply.status));
  return true;
}

void HttpsServer::missingHandler(const QHttpServerRequest& request, QTcpSocket* socket) {
  makeResponder(request, socket)
      .write(QByteArray(R"({"error":"Not found."})"), "application/json; charset=utf-8",
             QHttpServerResponder::StatusCode::NotFound);
}

}  // namespace vantrel::server
