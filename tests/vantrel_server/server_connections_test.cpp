// Connections no program makes: dropped, silent, stalled, pipelined, many at once. The server keeps
// answering others, holds its memory within bounds and answers each request in turn.
#include "tests/server/server_process.h"

#include <gtest/gtest.h>

#include <QDeadlineTimer>
#include <QEventLoop>
#include <QFile>
#include <QSslConfiguration>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QSslSocket>
#include <QTimer>

#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <memory>
#include <vector>

namespace vantrel::test {
namespace {

using Json = vantrel::Json;

// A plain TCP connection made with the system's calls, closed when it goes.
class RawConnection {
 public:
  explicit RawConnection(quint16 port) : fd_(::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0)) {
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    connected_ = fd_ >= 0 && ::connect(fd_, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
  }
  ~RawConnection() {
    if (fd_ >= 0) ::close(fd_);
  }
  RawConnection(const RawConnection&) = delete;
  RawConnection& operator=(const RawConnection&) = delete;

  bool connected() const { return connected_; }
  void send(const QByteArray& bytes) const { [[maybe_unused]] const auto sent = ::send(fd_, bytes.constData(), bytes.size(), MSG_NOSIGNAL); }
  // Ends at once with a reset, as a client that vanished would.
  void reset() {
    const linger now{1, 0};
    ::setsockopt(fd_, SOL_SOCKET, SO_LINGER, &now, sizeof now);
    ::close(fd_);
    fd_ = -1;
  }
  int fd() const { return fd_; }

 private:
  int fd_;
  bool connected_ = false;
};

// Waits, up to `ms`, until the server has ended every one of `connections`; the number it ended.
std::size_t waitUntilEnded(const std::vector<std::unique_ptr<RawConnection>>& connections, int ms) {
  std::vector<bool> ended(connections.size(), false);
  std::size_t count = 0;
  QDeadlineTimer deadline(ms);
  while (count < connections.size() && !deadline.hasExpired()) {
    std::vector<pollfd> watched;
    std::vector<std::size_t> which;
    for (std::size_t i = 0; i < connections.size(); ++i)
      if (!ended[i]) {
        watched.push_back({connections[i]->fd(), POLLIN, 0});
        which.push_back(i);
      }
    if (::poll(watched.data(), watched.size(), static_cast<int>(std::min<qint64>(deadline.remainingTime(), 1000))) <= 0)
      continue;
    for (std::size_t k = 0; k < watched.size(); ++k) {
      if (watched[k].revents == 0) continue;
      char bytes[4096];
      const ssize_t got = ::recv(watched[k].fd, bytes, sizeof bytes, MSG_DONTWAIT);
      if (got == 0 || (got < 0 && errno != EAGAIN && errno != EWOULDBLOCK)) {
        ended[which[k]] = true;
        ++count;
      }
    }
  }
  return count;
}

// A TLS connection that trusts the server's authority, its handshake done.
std::unique_ptr<QSslSocket> tlsTo(const ServerProcess& server) {
  auto socket = std::make_unique<QSslSocket>();
  QSslConfiguration tls = socket->sslConfiguration();
  tls.addCaCertificates(server.authority());
  socket->setSslConfiguration(tls);
  socket->connectToHostEncrypted(QStringLiteral("127.0.0.1"), server.port());
  if (!socket->waitForEncrypted(60000)) return nullptr;
  return socket;
}

QByteArray request(const QByteArray& method, const QByteArray& file, const QByteArray& body, const QByteArray& extra = {}) {
  return method + " /vantrel/api/v1/" + file + " HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Type: application/json\r\n" +
         extra + "Content-Length: " + QByteArray::number(body.size()) + "\r\n\r\n" + body;
}

// Takes one whole reply off the front of `received`; status 0 while it is incomplete.
RawReply takeReply(QByteArray& received) {
  RawReply reply;
  const qsizetype end = received.indexOf("\r\n\r\n");
  if (end < 0) return reply;
  qint64 length = 0;
  for (const QByteArray& line : received.left(end).split('\n'))
    if (line.toLower().startsWith("content-length:")) length = line.mid(15).trimmed().toLongLong();
  if (received.size() < end + 4 + length) return reply;
  reply.status = received.split(' ').value(1).toInt();
  reply.body = received.mid(end + 4, length);
  received.remove(0, end + 4 + length);
  return reply;
}

// The next reply on `socket`, waiting up to two minutes for it.
RawReply nextReply(QSslSocket& socket, QByteArray& received) {
  QDeadlineTimer deadline(120000);
  for (;;) {
    const RawReply reply = takeReply(received);
    if (reply.status != 0 || deadline.hasExpired()) return reply;
    if (socket.bytesAvailable() == 0 && !socket.waitForReadyRead(1000) && socket.state() != QAbstractSocket::ConnectedState)
      return reply;
    received += socket.readAll();
  }
}

qint64 memoryKb(qint64 pid, const char* field) {
  QFile status(QStringLiteral("/proc/%1/status").arg(pid));
  if (!status.open(QIODevice::ReadOnly)) return -1;
  for (const QByteArray& line : status.readAll().split('\n'))
    if (line.startsWith(field)) return line.mid(qstrlen(field)).trimmed().split(' ')[0].toLongLong();
  return -1;
}

// The sessions in the server's database, read beside it.
int sessionCount(const ServerProcess& server) {
  int count = -1;
  {
    QSqlDatabase database = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("count"));
    database.setDatabaseName(server.data() + "/vantrel.sqlite");
    QSqlQuery sessions(database);
    if (database.open() && sessions.exec(QStringLiteral("SELECT COUNT(*) FROM sessions")) && sessions.next())
      count = sessions.value(0).toInt();
  }
  QSqlDatabase::removeDatabase(QStringLiteral("count"));
  return count;
}

int policiesStatus(const ServerProcess& server) { return server.post("index.php", {{"action", "policies"}}).status; }

TEST(ServerConnections, DroppedAndSilentConnectionsNeverStopItAnswering) {
  ServerProcess server;
  ASSERT_TRUE(server.start()) << server.standardError().toStdString();
  {
    std::vector<std::unique_ptr<RawConnection>> dropped;
    for (int i = 0; i < 100; ++i) dropped.push_back(std::make_unique<RawConnection>(server.port()));
    for (std::size_t i = 0; i < dropped.size(); ++i)
      if (i % 2 == 0) dropped[i]->reset();
  }  // the other half closed in order
  std::vector<std::unique_ptr<RawConnection>> silent;
  for (int i = 0; i < 100; ++i) {
    silent.push_back(std::make_unique<RawConnection>(server.port()));
    ASSERT_TRUE(silent.back()->connected());
    if (i % 2) silent.back()->send(QByteArray("\x16\x03\x01\x02\x00\x01", 6));  // a handshake begun, never finished
  }
  EXPECT_EQ(policiesStatus(server), 200) << "answers while 100 connections wait in silence";
  EXPECT_EQ(waitUntilEnded(silent, 60000), silent.size()) << "handshakes that never finish are dropped";
  EXPECT_EQ(policiesStatus(server), 200);
}

TEST(ServerConnections, ItEndsCleanlyWithConnectionsStillOpen) {
  ServerProcess server;
  ASSERT_TRUE(server.start()) << server.standardError().toStdString();
  std::vector<std::unique_ptr<RawConnection>> open;
  for (int i = 0; i < 40; ++i) {
    open.push_back(std::make_unique<RawConnection>(server.port()));
    if (i % 2) open.back()->send(QByteArray("\x16\x03\x01\x02\x00\x01", 6));
  }
  ASSERT_EQ(policiesStatus(server), 200);  // accepted after the open ones, so those are taken in too
  EXPECT_EQ(server.stop(), 0) << server.standardError().toStdString();
}

TEST(ServerConnections, NearItsOpenFileLimitItRefusesTheExcessAndKeepsAccepting) {
  ServerProcess server;
  server.limitOpenFiles(256);
  ASSERT_TRUE(server.start()) << server.standardError().toStdString();
  std::vector<std::unique_ptr<RawConnection>> silent;
  for (int i = 0; i < 400; ++i) silent.push_back(std::make_unique<RawConnection>(server.port()));
  // More than its descriptors allow: the ones over its bound are closed as they come, the rest when
  // their handshake time runs out; none is left hanging.
  EXPECT_EQ(waitUntilEnded(silent, 60000), silent.size());
  silent.clear();
  EXPECT_EQ(policiesStatus(server), 200) << "still accepting";
}

TEST(ServerConnections, StalledBodiesStayWithinTheirBoundAndTheirMemoryReturns) {
  ServerProcess server;
  ASSERT_TRUE(server.start()) << server.standardError().toStdString();
  ASSERT_EQ(policiesStatus(server), 200);
  const qint64 before = memoryKb(server.pid(), "VmRSS:");
  const qint64 nearLimit = 3 * 1024 * 1024 - 1024;
  // Each asks first, so the client sends a body only where the server takes it.
  const QByteArray head = "POST /vantrel/api/v1/index.php HTTP/1.1\r\nHost: 127.0.0.1\r\nExpect: 100-continue\r\n"
                          "Content-Length: " + QByteArray::number(nearLimit + 10) + "\r\n\r\n";
  const QByteArray body(nearLimit, 'a');
  std::vector<std::unique_ptr<QSslSocket>> stalled;
  int refused = 0;
  for (int i = 0; i < 200; ++i) {
    std::unique_ptr<QSslSocket> socket = tlsTo(server);
    ASSERT_TRUE(socket) << i;
    socket->write(head);
    QByteArray received;
    const RawReply first = nextReply(*socket, received);
    if (first.status == 503) {
      ++refused;
      continue;
    }
    ASSERT_EQ(first.status, 100) << i;
    stalled.push_back(std::move(socket));
  }
  for (auto& socket : stalled) {
    socket->write(body);
    while ((socket->bytesToWrite() > 0 || socket->encryptedBytesToWrite() > 0) &&
           socket->state() == QAbstractSocket::ConnectedState)
      socket->waitForBytesWritten(1000);
  }
  EXPECT_GT(refused, 0) << "bodies past the sum in progress are refused";
  EXPECT_EQ(policiesStatus(server), 200) << "others are served meanwhile";
  ASSERT_TRUE(server.running()) << server.standardError().toStdString();
  EXPECT_LT(memoryKb(server.pid(), "VmHWM:"), 300 * 1024) << stalled.size() << " bodies held";

  // Each stalled body is dropped after its time limit, and its memory goes back.
  QDeadlineTimer deadline(120000);
  for (auto& socket : stalled)
    while (socket->state() == QAbstractSocket::ConnectedState && !deadline.hasExpired()) socket->waitForDisconnected(1000);
  for (auto& socket : stalled) EXPECT_NE(socket->state(), QAbstractSocket::ConnectedState);
  stalled.clear();
  EXPECT_LT(memoryKb(server.pid(), "VmRSS:") - before, 32 * 1024);
  EXPECT_TRUE(server.running()) << server.standardError().toStdString();
  EXPECT_EQ(policiesStatus(server), 200);
}

TEST(ServerConnections, ConnectionsThatStopAreClosedAfterATimeLimit) {
  ServerProcess server;
  ASSERT_TRUE(server.start()) << server.standardError().toStdString();
  struct Case {
    const char* name;
    QByteArray sent;
  };
  const Case cases[] = {
      {"a head that stops", "POST /vantrel/api/v1/index.php HTTP/1.1\r\nHost: 1"},
      {"a body that stops", "POST /vantrel/api/v1/index.php HTTP/1.1\r\nContent-Length: 100\r\n\r\n{\"action\""},
      {"idle after its answer", request("POST", "index.php", R"({"action":"policies"})")},
      {"nothing after the handshake", ""},
  };
  std::vector<std::unique_ptr<QSslSocket>> sockets;
  for (const Case& c : cases) {
    sockets.push_back(tlsTo(server));
    ASSERT_TRUE(sockets.back()) << c.name;
    sockets.back()->write(c.sent);
    sockets.back()->flush();
  }
  QDeadlineTimer deadline(120000);
  for (std::size_t i = 0; i < sockets.size(); ++i) {
    SCOPED_TRACE(cases[i].name);
    QByteArray received;
    while (sockets[i]->state() == QAbstractSocket::ConnectedState && !deadline.hasExpired()) {
      sockets[i]->waitForReadyRead(1000);
      received += sockets[i]->readAll();
    }
    EXPECT_NE(sockets[i]->state(), QAbstractSocket::ConnectedState);
    if (cases[i].sent.contains("policies")) {
      EXPECT_EQ(takeReply(received).status, 200) << "answered, then closed";
    }
  }
}

TEST(ServerConnections, PipelinedRequestsAreAnsweredInTheirOrder) {
  ServerProcess server;
  ASSERT_TRUE(server.start()) << server.standardError().toStdString();
  std::unique_ptr<QSslSocket> socket = tlsTo(server);
  ASSERT_TRUE(socket);
  // A sign-in takes a password hash; the two behind it take a moment.
  socket->write(request("POST", "index.php", R"({"action":"login","mobile":"+919876543210","password":"guess1"})") +
                request("GET", "app-settings.php", {}) + request("POST", "index.php", R"({"action":"policies"})"));
  QByteArray received;
  const RawReply first = nextReply(*socket, received);
  EXPECT_EQ(first.status, 401);
  EXPECT_EQ(first.json().value("error", ""), "Incorrect mobile number or password.");
  const RawReply second = nextReply(*socket, received);
  EXPECT_EQ(second.status, 200);
  EXPECT_TRUE(second.json().contains("notice")) << second.body.toStdString();
  const RawReply third = nextReply(*socket, received);
  EXPECT_EQ(third.status, 200);
  EXPECT_TRUE(third.json().contains("terms")) << third.body.toStdString();
}

TEST(ServerConnections, AnEscapedActionNameWaitsWithThePasswordChecks) {
  ServerProcess server;
  ASSERT_TRUE(server.start()) << server.standardError().toStdString();
  // More sign-ins than the ordinary workers, their action written with escapes, then a quick
  // request: it is answered before the sign-ins have used up the ordinary workers' turn.
  constexpr int kSignIns = 8;
  std::vector<std::unique_ptr<QSslSocket>> sockets;
  for (int i = 0; i <= kSignIns; ++i) {
    sockets.push_back(tlsTo(server));
    ASSERT_TRUE(sockets.back());
  }
  std::vector<int> order;
  QEventLoop loop;
  std::vector<QByteArray> received(sockets.size());
  for (std::size_t i = 0; i < sockets.size(); ++i)
    QObject::connect(sockets[i].get(), &QSslSocket::readyRead, &loop, [&, i] {
      received[i] += sockets[i]->readAll();
      if (takeReply(received[i]).status != 0) order.push_back(static_cast<int>(i));
      if (order.size() == sockets.size()) loop.quit();
    });
  for (int i = 0; i < kSignIns; ++i)
    sockets[i]->write(request("POST", "index.php",
                              QByteArray(R"({"action":"\u006cogin","mobile":"+9198000000)") + QByteArray::number(10 + i) +
                                  R"(","password":"guess1"})"));
  for (int i = 0; i < kSignIns; ++i) sockets[i]->flush();
  sockets.back()->write(request("POST", "index.php", R"({"action":"policies"})"));
  QTimer::singleShot(120000, &loop, &QEventLoop::quit);
  loop.exec();
  ASSERT_EQ(order.size(), sockets.size());
  const auto quick = std::find(order.begin(), order.end(), kSignIns) - order.begin();
  EXPECT_LT(quick, 4) << "the quick request waited for the sign-ins";
}

TEST(ServerConnections, ASignInWhoseClientLeftBeforeItsTurnIsNotRun) {
  ServerProcess server;
  ASSERT_TRUE(server.start()) << server.standardError().toStdString();
  constexpr int kLeft = 12;  // three times the password-hashing threads
  auto mobile = [](int i) { return "+9198000001" + std::to_string(10 + i); };
  for (int i = 0; i <= kLeft; ++i)
    ASSERT_EQ(server.post("index.php", registration(mobile(i), "X")).status,
              200);
  auto login = [&](int i) {
    const Json body = {{"action", "login"}, {"mobile", mobile(i)}, {"password", "secret1"}};
    return request("POST", "index.php", QByteArray::fromStdString(body.dump()));
  };
  {
    // The database held for writing: the sign-ins that get a hashing thread hash and then wait for
    // the database, so the others wait for their turn while their clients leave, as the program's
    // do at its time limit.
    QSqlDatabase held = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("held"));
    held.setDatabaseName(server.data() + "/vantrel.sqlite");
    ASSERT_TRUE(held.open());
    ASSERT_TRUE(QSqlQuery(held).exec(QStringLiteral("BEGIN IMMEDIATE")));
    std::vector<std::unique_ptr<QSslSocket>> left;
    for (int i = 0; i < kLeft; ++i) {
      left.push_back(tlsTo(server));
      ASSERT_TRUE(left.back()) << i;
      left.back()->write(login(i));
      while (left.back()->encryptedBytesToWrite() > 0 || left.back()->bytesToWrite() > 0)
        left.back()->waitForBytesWritten(1000);
      ::shutdown(static_cast<int>(left.back()->socketDescriptor()), SHUT_WR);
    }
    // Each is closed by the server without an answer: it has seen the client go.
    QDeadlineTimer deadline(60000);
    for (auto& socket : left) {
      while (socket->state() == QAbstractSocket::ConnectedState && !deadline.hasExpired())
        socket->waitForDisconnected(1000);
      EXPECT_NE(socket->state(), QAbstractSocket::ConnectedState);
      EXPECT_TRUE(socket->readAll().isEmpty());
    }
    ASSERT_TRUE(QSqlQuery(held).exec(QStringLiteral("ROLLBACK")));
    held.close();
  }
  QSqlDatabase::removeDatabase(QStringLiteral("held"));

  // Queued behind them all: by its answer each of them has had its turn.
  ASSERT_EQ(server.post("index.php", {{"action", "login"}, {"mobile", mobile(kLeft)}, {"password", "secret1"}}).status, 200);
  // Only those already hashing when their client left can have signed in; the rest never ran,
  // so no session of theirs counts toward an account's devices.
  const int sessions = sessionCount(server);
  ASSERT_GE(sessions, 1);
  EXPECT_LE(sessions - 1, 4) << "of " << kLeft;
}

}  // namespace
}  // namespace vantrel::test
