#include "host/single_instance.h"

#include <QFile>
#include <QLocalSocket>
#include <QStandardPaths>

#include <sys/stat.h>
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
  // Qt names a private folder of its own in the temporary folder when XDG_RUNTIME_DIR is unset.
  const QString folder = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
  struct stat info {};
  if (folder.isEmpty() || ::lstat(QFile::encodeName(folder).constData(), &info) != 0 || !S_ISDIR(info.st_mode) ||
      info.st_uid != ::getuid() || (info.st_mode & 077) != 0)
    return QString();
  return folder + QStringLiteral("/VantrelDesktop-") + QString::number(::getuid());
}

SingleInstance::Role SingleInstance::start() {
  if (name_.isEmpty()) return Role::Unguarded;
  if (askRunningInstanceToActivate()) return Role::Secondary;
  // A socket file left by a program that died answers no connection; listening replaces it.
  server_.setSocketOptions(QLocalServer::UserAccessOption);
  return server_.listen(name_) ? Role::Primary : Role::Unguarded;
}

void SingleInstance::stop() { server_.close(); }

bool SingleInstance::askRunningInstanceToActivate() const {
  QLocalSocket socket;
  socket.connectToServer(name_);
  if (!socket.waitForConnected(kConnectTimeoutMs)) return false;
  socket.disconnectFromServer();
  return true;
}

}  // namespace vantrel::host
