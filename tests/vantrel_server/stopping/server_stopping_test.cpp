// A server stopped while clients keep it busy ends cleanly, every time: no request starts once it
// stops, and no answer is handed to a part of it that has gone. The sanitizer run runs it too,
// where such a use of freed memory ends the server with a report.
#include "tests/server/server_process.h"
#include "tests/support/test_support.h"

#include <gtest/gtest.h>

#include <QDeadlineTimer>
#include <QSslConfiguration>
#include <QSslSocket>

#include <atomic>
#include <thread>
#include <vector>

namespace vantrel::test {
namespace {

// One client's requests on one kept connection, each sent once the last is answered, until the
// server closes it: quick ones, password checks and bodies over 64 KiB, which each have threads
// of their own.
void keepAsking(const ServerProcess& server, int client, std::atomic<int>& answered) {
  QSslSocket socket;
  QSslConfiguration tls = socket.sslConfiguration();
  tls.addCaCertificates(server.authority());
  socket.setSslConfiguration(tls);
  socket.connectToHostEncrypted(QStringLiteral("127.0.0.1"), server.port());
  if (!socket.waitForEncrypted(60000)) return;
  const QByteArray large = R"({"action":"policies","note":")" + QByteArray(100 * 1024, 'a') + "\"}";
  QByteArray received;
  QDeadlineTimer deadline(120000);
  for (int i = 0; !deadline.hasExpired(); ++i) {
    QByteArray body = R"({"action":"policies"})";
    if ((client + i) % 3 == 1) {
      const QString mobile = QStringLiteral("+9196%1").arg(client * 100000 + i, 8, 10, QLatin1Char('0'));
      body = R"({"action":"login","mobile":")" + mobile.toUtf8() + R"(","password":"wrong1"})";
    } else if ((client + i) % 3 == 2) {
      body = large;
    }
    socket.write(request("POST", "index.php", body));
    while (takeReply(received).status == 0) {
      if (!socket.waitForReadyRead(1000) && socket.state() != QAbstractSocket::ConnectedState) return;
      received += socket.readAll();
    }
    ++answered;
  }
}

TEST(ServerStopping, SigtermWhileClientsKeepItBusyEndsCleanlyEveryTime) {
  constexpr int kClients = 16;
  for (int round = 0; round < 5; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    ServerProcess server;
    ASSERT_TRUE(server.start()) << server.standardError().toStdString();
    std::atomic<int> answered{0};
    std::vector<std::thread> clients;
    for (int i = 0; i < kClients; ++i) clients.emplace_back([&, i] { keepAsking(server, i, answered); });
    // Stopped once each kind of request is on its way again and again.
    EXPECT_TRUE(waitUntil([&] { return answered >= 2 * kClients; }));
    EXPECT_EQ(server.stop(), 0) << server.standardError().toStdString();
    for (std::thread& client : clients) client.join();
  }
}

}  // namespace
}  // namespace vantrel::test
