#pragma once

#include "server/certificates.h"
#include "server/rules/account_rules.h"

#include <QAbstractHttpServer>

namespace vantrel::server {

// The account API and the feeds over HTTPS on 127.0.0.1, answered by the rules on this thread.
// A request whose body passes the limit is answered and its connection closed while it is still
// arriving, so a huge body is never held in memory.
class HttpsServer : public QAbstractHttpServer {
 public:
  HttpsServer(AccountRules& rules, const TlsFiles& tls);
  // The port listened on, or 0 when it could not listen.
  quint16 start(quint16 port);

 protected:
  bool handleRequest(const QHttpServerRequest& request, QTcpSocket* socket) override;
  void missingHandler(const QHttpServerRequest& request, QTcpSocket* socket) override;

 private:
  void guard(QSslSocket* socket);
  AccountRules& rules_;
};

}  // namespace vantrel::server
