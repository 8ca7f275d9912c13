#include "host/single_instance.h"

#include <QLocalSocket>

#include <unistd.h>

namespace vantrel::host {
namespace {
constexpr int kConnectTimeoutMs = 2000;
}

SingleInstance::SingleInstance(QString serverName, QObject* parent)
    : QObject(parent), name_(std::move(serverName)) {
  // Only this user can connect, so any connection is a later start asking for the window.
  connect(&server_, &QLocalServer::newConnection, this, [this] {
    while (QLocalSocket* socket = server_.nextPendingConnection()) {
      connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
      socket->disconnectFromServer();
      Q_EMIT activationRequested();
    }
  });
}

QString SingleInstance::defaultServerName() {
  return QStringLiteral("VantrelDesktop-") + QString::number(::getuid());
}

SingleInstance::Role SingleInstance::start() {
  if (askRunningInstanceToActivate()) return Role::Secondary;
  // A socket file left by a program that died answers no connection; listening replaces it.
  server_.setSocketOptions(QLocalServer::UserAccessOption);
  return server_.listen(name_) ? Role::Primary : Role::Unguarded;
}

bool SingleInstance::askRunningInstanceToActivate() const {
  QLocalSocket socket;
  socket.connectToServer(name_);
  if (!socket.waitForConnected(kConnectTimeoutMs)) return false;
  socket.disconnectFromServer();
  return true;
}

}  // namespace vantrel::host
