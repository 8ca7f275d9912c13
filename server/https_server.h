#pragma once

#include "server/certificates.h"
#include "server/rules/account_rules.h"

#include <QAbstractHttpServer>
#include <QThreadPool>

namespace vantrel::server {

// The account API and the feeds over HTTPS on 127.0.0.1. Requests are answered on worker threads,
// each with the rules over a database connection of its own; actions that hash a password have
// threads of their own, so sign-ins waiting for them never hold up the other requests. A request whose body passes the limit is answered and its
// connection closed while it is still arriving, so a huge body is never held in memory.
class HttpsServer : public QAbstractHttpServer {
 public:
  HttpsServer(QString database, const TlsFiles& tls);
  ~HttpsServer() override;
  // The port listened on, or 0 when it could not listen.
  quint16 start(quint16 port);

 protected:
  bool handleRequest(const QHttpServerRequest& request, QTcpSocket* socket) override;
  void missingHandler(const QHttpServerRequest& request, QTcpSocket* socket) override;

 private:
  void guard(QSslSocket* socket);
  QString database_;
  std::shared_ptr<SignInThrottle> throttle_ = std::make_shared<SignInThrottle>();
  QThreadPool workers_;
  QThreadPool hashing_;
};

}  // namespace vantrel::server
