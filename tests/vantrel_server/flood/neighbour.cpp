// Another user's client of a vantrel-server on 127.0.0.1, run as that user by the server's tests.
//
//   vantrel_neighbour PORT ask              one request for the policies; prints its status (0: the
//                                           connection ended unanswered)
//   vantrel_neighbour PORT register COUNT   COUNT registrations of new numbers one after another;
//                                           prints each one's status on a line
//   vantrel_neighbour PORT stall COUNT      COUNT uploads of 3 MiB at once, each stalled one byte
//                                           short of its end; prints "holding" once each has been
//                                           sent (or refused), and holds them until it is ended
#include "tests/server/server_process.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QSslConfiguration>
#include <QSslSocket>

#include <cstdio>
#include <cstdlib>
#include <random>

namespace {

using vantrel::Json;
using vantrel::test::RawReply;

constexpr qint64 kUpload = 3 * 1024 * 1024;

void say(const QByteArray& line) {
  std::printf("%s\n", line.constData());
  std::fflush(stdout);
}

std::unique_ptr<QSslSocket> connectTo(quint16 port) {
  auto socket = std::make_unique<QSslSocket>();
  QSslConfiguration tls = socket->sslConfiguration();
  tls.setPeerVerifyMode(QSslSocket::VerifyNone);  // its authority is in the server's private folder
  socket->setSslConfiguration(tls);
  socket->connectToHostEncrypted(QStringLiteral("127.0.0.1"), port);
  return socket;
}

// The status of the answer to one request, 0 when the connection ends without one.
int statusOf(quint16 port, const Json& body) {
  std::unique_ptr<QSslSocket> socket = connectTo(port);
  if (!socket->waitForEncrypted(60000)) return 0;
  socket->write(vantrel::test::request("POST", "index.php", QByteArray::fromStdString(body.dump())));
  QByteArray received;
  QDeadlineTimer deadline(120000);
  while (!deadline.hasExpired()) {
    received += socket->readAll();
    if (const RawReply reply = vantrel::test::takeReply(received); reply.status != 0) return reply.status;
    if (!socket->waitForReadyRead(1000) && socket->state() != QAbstractSocket::ConnectedState) break;
  }
  return 0;
}

class Stall {
 public:
  Stall(quint16 port, int count) : left_(count) {
    for (int i = 0; i < count; ++i) open(port);
  }

 private:
  void open(quint16 port) {
    QSslSocket* socket = connectTo(port).release();
    socket->setParent(QCoreApplication::instance());
    const auto queued = std::make_shared<bool>(false);
    auto sent = [this, socket, queued, done = std::make_shared<bool>(false)] {
      const bool connected = socket->state() == QAbstractSocket::ConnectedState;
      if (*done || (connected && (!*queued || socket->bytesToWrite() + socket->encryptedBytesToWrite() > 0))) return;
      *done = true;
      if (--left_ == 0) say("holding");
    };
    QObject::connect(socket, &QSslSocket::encrypted, socket, [socket, queued] {
      socket->write("POST /vantrel/api/v1/index.php HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Length: " +
                    QByteArray::number(kUpload) + "\r\n\r\n" + QByteArray(kUpload - 1, 'a'));
      *queued = true;
    });
    QObject::connect(socket, &QSslSocket::encryptedBytesWritten, socket, sent);
    QObject::connect(socket, &QSslSocket::disconnected, socket, sent);
  }

  int left_;
};

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  const QByteArray mode = argc > 2 ? QByteArray(argv[2]) : QByteArray();
  if (argc < 3 || (mode != "ask" && argc != 4)) {
    std::fprintf(stderr, "Usage: vantrel_neighbour PORT ask|register COUNT|stall COUNT\n");
    return 2;
  }
  const auto port = static_cast<quint16>(std::atoi(argv[1]));
  if (mode == "ask") {
    say(QByteArray::number(statusOf(port, {{"action", "policies"}})));
    return 0;
  }
  const int count = std::atoi(argv[3]);
  if (mode == "register") {
    std::mt19937 random{std::random_device{}()};
    for (int i = 0; i < count; ++i) {
      char mobile[16];
      std::snprintf(mobile, sizeof mobile, "+917%09u", static_cast<unsigned>(random() % 1000000000u));
      say(QByteArray::number(statusOf(port, vantrel::test::registration(mobile))));
    }
    return 0;
  }
  Stall stall(port, count);
  return app.exec();
}
