// Connections no program makes: dropped, silent, stalled, pipelined, many at once. The server keeps
// answering others, holds its memory within bounds and answers each request in turn.
#include "tests/server/server_process.h"
#include "tests/support/test_support.h"

#include <gtest/gtest.h>

#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QProcess>
#include <QFile>
#include <QSslConfiguration>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QSslSocket>
#include <QThread>
#include <QTimer>

#include <openssl/ssl.h>

#include <dirent.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <functional>
#include <memory>
#include <thread>
#include <utility>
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
  // Ends in order, with nothing left unread.
  void close() {
    ::close(fd_);
    fd_ = -1;
  }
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

// A TLS connection that trusts the server's authority, its handshake begun.
std::unique_ptr<QSslSocket> tlsStartedTo(const ServerProcess& server) {
  auto socket = std::make_unique<QSslSocket>();
  QSslConfiguration tls = socket->sslConfiguration();
  tls.addCaCertificates(server.authority());
  socket->setSslConfiguration(tls);
  socket->connectToHostEncrypted(QStringLiteral("127.0.0.1"), server.port());
  return socket;
}

// The same, its handshake done.
std::unique_ptr<QSslSocket> tlsTo(const ServerProcess& server) {
  std::unique_ptr<QSslSocket> socket = tlsStartedTo(server);
  if (!socket->waitForEncrypted(60000)) return nullptr;
  return socket;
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

// A TLS client on OpenSSL, which can end its sending and still read (Qt's sockets close whole),
// and speak TLS as Qt's sockets do not.
class HalfClosingClient {
 public:
  // `version`: the newest TLS version it offers, 0 for any; `resume`: a session it offers again.
  explicit HalfClosingClient(const ServerProcess& server, int version = 0, SSL_SESSION* resume = nullptr)
      : raw_(server.port()) {
    if (!raw_.connected() || !context_) return;
    SSL_CTX_set_verify(context_, SSL_VERIFY_PEER, nullptr);
    SSL_CTX_load_verify_locations(context_, QFile::encodeName(server.authority()).constData(), nullptr);
    if (version != 0) SSL_CTX_set_max_proto_version(context_, version);
    ssl_ = SSL_new(context_);
    SSL_set_fd(ssl_, raw_.fd());
    SSL_set1_host(ssl_, "127.0.0.1");
    if (resume) SSL_set_session(ssl_, resume);
    connected_ = SSL_connect(ssl_) == 1;
  }
  ~HalfClosingClient() {
    SSL_free(ssl_);
    SSL_CTX_free(context_);
  }
  HalfClosingClient(const HalfClosingClient&) = delete;
  HalfClosingClient& operator=(const HalfClosingClient&) = delete;

  bool connected() const { return connected_; }
  SSL* ssl() const { return ssl_; }
  bool send(const QByteArray& bytes) {
    std::size_t wrote = 0;
    return bytes.isEmpty() || SSL_write_ex(ssl_, bytes.constData(), bytes.size(), &wrote) == 1;
  }
  // Ends this side's sending: with close_notify, or with a bare FIN under the TLS records.
  void endSending(bool closeNotify) {
    if (closeNotify) SSL_shutdown(ssl_);
    else ::shutdown(raw_.fd(), SHUT_WR);
  }
  // The status of the next answer on this connection; 0 when none came within ten seconds, or the
  // server closed first.
  int answer() {
    QByteArray received;
    pollfd watched{raw_.fd(), POLLIN, 0};
    QDeadlineTimer deadline(10000);
    for (RawReply reply = takeReply(received); !deadline.hasExpired(); reply = takeReply(received)) {
      if (reply.status != 0) return reply.status;
      char bytes[4096];
      std::size_t got = 0;
      if (SSL_pending(ssl_) == 0 && ::poll(&watched, 1, 100) <= 0) continue;
      if (SSL_read_ex(ssl_, bytes, sizeof bytes, &got) != 1) return 0;
      received.append(bytes, static_cast<qsizetype>(got));
    }
    return 0;
  }
  // Closes the connection whole, as a program that gives up does.
  void close() { raw_.close(); }
  // Everything the server sends until it closes; `closed` tells whether it did within two minutes.
  QByteArray readToEnd(bool& closed) {
    QByteArray received;
    pollfd watched{raw_.fd(), POLLIN, 0};
    QDeadlineTimer deadline(120000);
    while (!deadline.hasExpired()) {
      char bytes[4096];
      std::size_t got = 0;
      if (SSL_pending(ssl_) == 0 && ::poll(&watched, 1, 1000) <= 0) continue;
      if (SSL_read_ex(ssl_, bytes, sizeof bytes, &got) != 1) {
        closed = true;
        return received;
      }
      received.append(bytes, static_cast<qsizetype>(got));
    }
    closed = false;
    return received;
  }

 private:
  RawConnection raw_;
  SSL_CTX* context_ = SSL_CTX_new(TLS_client_method());
  SSL* ssl_ = nullptr;
  bool connected_ = false;
};

// The sockets the server process holds open.
int socketsOf(const ServerProcess& server) {
  const QByteArray folder = QStringLiteral("/proc/%1/fd").arg(server.pid()).toLocal8Bit();
  DIR* open = ::opendir(folder.constData());
  if (!open) return -1;
  int count = 0;
  while (const dirent* entry = ::readdir(open)) {
    char target[64] = {};
    if (::readlinkat(::dirfd(open), entry->d_name, target, sizeof target - 1) > 0 && qstrncmp(target, "socket:", 7) == 0)
      ++count;
  }
  ::closedir(open);
  return count;
}

// The server's database held for writing until it is let go: a password check that gets a hashing
// thread hashes and then waits for it (10 s at most), so those behind it wait for their turn.
class HeldDatabase {
 public:
  explicit HeldDatabase(const ServerProcess& server) {
    QSqlDatabase database = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), kName);
    database.setDatabaseName(server.data() + "/vantrel.sqlite");
    held_ = database.open() && QSqlQuery(database).exec(QStringLiteral("BEGIN IMMEDIATE"));
  }
  ~HeldDatabase() {
    letGo();
    QSqlDatabase::removeDatabase(kName);
  }
  HeldDatabase(const HeldDatabase&) = delete;
  HeldDatabase& operator=(const HeldDatabase&) = delete;

  bool held() const { return held_; }
  // False when it was not held.
  bool letGo() {
    QSqlDatabase database = QSqlDatabase::database(kName, false);
    const bool done = std::exchange(held_, false) && QSqlQuery(database).exec(QStringLiteral("ROLLBACK"));
    database.close();
    return done;
  }

 private:
  static inline const QString kName = QStringLiteral("held");
  bool held_ = false;
};

int policiesStatus(const ServerProcess& server) { return server.post("index.php", {{"action", "policies"}}).status; }

// The same beside a neighbour that holds every slot: a connection that fails is a failure of the
// test, not its end.
int plainClientStatus(const ServerProcess& server) {
  try {
    return policiesStatus(server);
  } catch (const std::exception& e) {
    ADD_FAILURE() << e.what();
    return 0;
  }
}

// Threads that play a neighbour beside a test until it ends, however it ends.
class Beside {
 public:
  ~Beside() {
    over = true;
    for (std::thread& thread : threads_) thread.join();
  }
  template <typename F>
  void run(F&& work) {
    threads_.emplace_back(std::forward<F>(work));
  }

  std::atomic<bool> over{false};

 private:
  std::vector<std::thread> threads_;
};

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

// A request whose body waits for the server's 100 Continue, on a connection driven by this
// thread's event loop: each goes its own way at once, whatever the others are doing.
struct AskingFirst {
  std::unique_ptr<QSslSocket> socket;
  QByteArray received;
  int first = 0;  // the status of the first reply: 100, or a refusal at once
  int last = 0;   // the reply after a 100 Continue; 0 while none came
  bool ended = false;

  AskingFirst(const ServerProcess& server, const QByteArray& head, const QByteArray* body) : socket(tlsStartedTo(server)) {
    QSslSocket* s = socket.get();
    QObject::connect(s, &QSslSocket::encrypted, s, [s, head] { s->write(head); });
    QObject::connect(s, &QSslSocket::readyRead, s, [this, body] { take(body); });
    QObject::connect(s, &QSslSocket::disconnected, s, [this] { ended = true; });
    QObject::connect(s, &QSslSocket::errorOccurred, s, [this, s] {
      take(nullptr);
      ended = s->state() != QAbstractSocket::ConnectedState;
    });
  }
  void take(const QByteArray* body) {
    received += socket->readAll();
    for (RawReply reply = takeReply(received); reply.status != 0; reply = takeReply(received)) {
      if (first != 0) {
        last = reply.status;
      } else if ((first = reply.status) == 100 && body) {
        socket->write(*body);
      }
    }
  }
  bool answered() const { return first != 0 || ended; }
  bool sent() const { return ended || (socket->bytesToWrite() == 0 && socket->encryptedBytesToWrite() == 0); }
};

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
  auto all = [](const std::vector<std::unique_ptr<AskingFirst>>& connections, auto holds) {
    return std::all_of(connections.begin(), connections.end(), [holds](const auto& c) { return std::invoke(holds, *c); });
  };
  // Bodies go out side by side, each as soon as the server takes it, as neighbours send them:
  // more than the sum arrives in moments, long before any of them falls below the pace floor. Each
  // stops 10 bytes short, so it stays in progress until the floor drops it.
  std::vector<std::unique_ptr<AskingFirst>> asked;
  for (int i = 0; i < 24; ++i) asked.push_back(std::make_unique<AskingFirst>(server, head, &body));
  ASSERT_TRUE(waitUntil([&] { return all(asked, &AskingFirst::answered); }));
  // Many more ask and then send nothing: they take no room for what they only announce.
  for (int i = 0; i < 176; ++i) asked.push_back(std::make_unique<AskingFirst>(server, head, nullptr));
  ASSERT_TRUE(waitUntil([&] { return all(asked, &AskingFirst::answered) && all(asked, &AskingFirst::sent); }));
  EXPECT_EQ(policiesStatus(server), 200) << "others are served meanwhile";
  ASSERT_TRUE(server.running()) << server.standardError().toStdString();
  EXPECT_LT(memoryKb(server.pid(), "VmHWM:"), 300 * 1024) << asked.size() << " bodies asked for";

  // Room is taken as bodies arrive, so of those let in together the ones past the sum are refused
  // as it fills; each stalled body is dropped after its time limit, and its memory goes back.
  ASSERT_TRUE(waitUntil([&] { return all(asked, &AskingFirst::ended); }));
  int refused = 0;
  for (const auto& connection : asked) {
    if (connection->first == 503 || connection->last == 503) {
      ++refused;
      continue;
    }
    EXPECT_EQ(connection->first, 100);
    EXPECT_EQ(connection->last, 0) << "dropped without an answer";
  }
  EXPECT_GT(refused, 0) << "bodies past the sum in progress are refused";
  asked.clear();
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
  // Few, so that the hashing queue takes them all on a machine of two processors.
  constexpr int kStaying = 2;
  constexpr int kLeaving = 6;
  auto mobile = [](int i) { return "+9198000001" + std::to_string(10 + i); };
  for (int i = 0; i <= kStaying + kLeaving; ++i) ASSERT_EQ(server.post("index.php", registration(mobile(i), "X")).status, 200);
  auto login = [&](int i) {
    const Json body = {{"action", "login"}, {"mobile", mobile(i)}, {"password", "secret1"}};
    return request("POST", "index.php", QByteArray::fromStdString(body.dump()));
  };
  std::vector<std::unique_ptr<QSslSocket>> staying;
  {
    // The database held for writing: the sign-ins that get a hashing thread hash and then wait for
    // the database (for 10 s at most), so the others wait for their turn while some clients leave.
    HeldDatabase held(server);
    ASSERT_TRUE(held.held());
    const int before = socketsOf(server);
    std::vector<std::unique_ptr<QSslSocket>> leaving;
    for (int i = 0; i < kStaying + kLeaving; ++i) {
      auto& into = i < kStaying ? staying : leaving;
      into.push_back(tlsTo(server));
      ASSERT_TRUE(into.back()) << i;
      into.back()->write(login(i));
      while (into.back()->encryptedBytesToWrite() > 0 || into.back()->bytesToWrite() > 0)
        into.back()->waitForBytesWritten(1000);
    }
    // The last ones leave with a reset, as a process that is killed or gives up does.
    for (auto& socket : leaving) {
      const linger now{1, 0};
      ::setsockopt(static_cast<int>(socket->socketDescriptor()), SOL_SOCKET, SO_LINGER, &now, sizeof now);
      socket->abort();
    }
    // The server sees each go while their sign-ins wait, so the database is let go while the
    // first sign-ins still wait for it.
    waitUntil([&] { return socketsOf(server) <= before + kStaying; }, std::chrono::seconds(60));
    EXPECT_LE(socketsOf(server), before + kStaying) << "the server kept connections whose clients reset";
    ASSERT_TRUE(held.letGo());
  }

  for (std::size_t i = 0; i < staying.size(); ++i) {
    QByteArray received;
    EXPECT_EQ(nextReply(*staying[i], received).status, 200) << i;
  }
  // Queued behind them all: by its answer each of them has had its turn.
  ASSERT_EQ(server.post("index.php", {{"action", "login"}, {"mobile", mobile(kStaying + kLeaving)}, {"password", "secret1"}}).status,
            200);
  // Of the clients that left, only those whose sign-in already had a hashing thread (at most four)
  // can have signed in; the rest never ran, so no session of theirs counts toward a device.
  EXPECT_LE(sessionCount(server) - kStaying - 1, 4) << "of " << kLeaving;
}

TEST(ServerConnections, ASignInWhoseClientClosedBeforeItsTurnIsNotRunButOneThatOnlyEndedItsSendingIs) {
  ServerProcess server;
  ASSERT_TRUE(server.start()) << server.standardError().toStdString();
  const char kClosing[] = "+919800000201";
  const char kHalfClosing[] = "+919800000202";
  for (const char* mobile : {kClosing, kHalfClosing}) ASSERT_EQ(server.post("index.php", registration(mobile)).status, 200);
  auto signIn = [](const char* mobile) {
    return request("POST", "index.php",
                   QByteArray::fromStdString(Json({{"action", "login"}, {"mobile", mobile}, {"password", "secret1"}}).dump()));
  };
  // Twice as many registrations as the server has hashing threads go first: the first ones take
  // every thread, hash, and wait for the database held here, so the sign-ins behind them wait for
  // their turn while their clients close.
  const int registering = 2 * std::clamp(QThread::idealThreadCount(), 1, 4);
  const int before = socketsOf(server);
  std::vector<std::unique_ptr<QSslSocket>> first;
  std::unique_ptr<HalfClosingClient> halfClosing;
  {
    HeldDatabase held(server);
    ASSERT_TRUE(held.held());
    for (int i = 0; i < registering; ++i) {
      first.push_back(tlsTo(server));
      ASSERT_TRUE(first.back()) << i;
      first.back()->write(request("POST", "index.php",
                                  QByteArray::fromStdString(registration("+9198000003" + std::to_string(10 + i)).dump())));
      while (first.back()->encryptedBytesToWrite() > 0 || first.back()->bytesToWrite() > 0)
        first.back()->waitForBytesWritten(1000);
    }
    for (int i = 0; i < 4; ++i) {
      HalfClosingClient closing(server);
      ASSERT_TRUE(closing.connected());
      ASSERT_TRUE(closing.send(signIn(kClosing)));
      closing.close();
    }
    halfClosing = std::make_unique<HalfClosingClient>(server);
    ASSERT_TRUE(halfClosing->connected());
    ASSERT_TRUE(halfClosing->send(signIn(kHalfClosing)));
    halfClosing->endSending(false);
    ASSERT_TRUE(held.letGo());
  }

  for (std::size_t i = 0; i < first.size(); ++i) {
    QByteArray received;
    EXPECT_EQ(nextReply(*first[i], received).status, 200) << i;
  }
  first.clear();
  bool closed = false;
  QByteArray received = halfClosing->readToEnd(closed);
  EXPECT_EQ(takeReply(received).status, 200) << "answered though its client ended its sending";
  EXPECT_TRUE(closed);
  // Every connection gone: each sign-in has had its turn.
  EXPECT_TRUE(waitUntil([&] { return socketsOf(server) <= before; })) << socketsOf(server) << " of " << before;
  EXPECT_EQ(sessionCount(server), 1) << "only the sign-in whose client still held its end ran";
}

TEST(ServerConnections, RequestsFollowedByTheEndOfTheClientsSendingAreAnsweredAndThenClosed) {
  ServerProcess server;
  ASSERT_TRUE(server.start()) << server.standardError().toStdString();
  ASSERT_EQ(server.post("index.php", registration("+919876543210")).status, 200);
  const QByteArray policies = request("POST", "index.php", R"({"action":"policies"})");
  const QByteArray signIn = request("POST", "index.php", R"({"action":"login","mobile":"+919876543210","password":"secret1"})");
  struct Case {
    const char* name;
    QByteArray sent;
    bool closeNotify;
    std::vector<int> statuses;
  };
  const Case cases[] = {
      {"one request, then a FIN", policies, false, {200}},
      {"one request, then close_notify", policies, true, {200}},
      {"a sign-in, then a FIN", signIn, false, {200}},
      {"three pipelined, then a FIN", policies + request("GET", "app-settings.php", {}) + signIn, false, {200, 200, 200}},
      {"three pipelined, then close_notify", signIn + policies + request("GET", "app-settings.php", {}), true, {200, 200, 200}},
      {"half a head, then a FIN", policies.left(20), false, {}},
      {"half a body, then close_notify", policies.chopped(5), true, {}},
      {"nothing, then a FIN", {}, false, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    HalfClosingClient client(server);
    ASSERT_TRUE(client.connected());
    ASSERT_TRUE(client.send(c.sent));
    client.endSending(c.closeNotify);
    bool closed = false;
    QByteArray received = client.readToEnd(closed);
    std::vector<int> statuses;
    for (RawReply reply = takeReply(received); reply.status != 0; reply = takeReply(received)) statuses.push_back(reply.status);
    EXPECT_EQ(statuses, c.statuses);
    EXPECT_TRUE(received.isEmpty()) << received.toStdString();
    EXPECT_TRUE(closed) << "the server closes once it has answered all that came";
  }
  EXPECT_EQ(sessionCount(server), 3) << "each sign-in ran";
}

TEST(ServerConnections, AtItsCapTheLongestIdleConnectionMakesRoomForAnother) {
  ServerProcess server;
  server.limitOpenFiles(256);  // room for 160 connections beside its own files
  ASSERT_TRUE(server.start()) << server.standardError().toStdString();
  constexpr int kCap = 160;
  // A neighbour holds every slot with connections it keeps alive, each asking something now and
  // then: here each has just had an answer, the first longest ago.
  std::vector<std::unique_ptr<QSslSocket>> held;
  std::vector<QByteArray> received(kCap);
  for (int i = 0; i < kCap; ++i) {
    held.push_back(tlsTo(server));
    ASSERT_TRUE(held.back()) << i;
  }
  for (int i = 0; i < kCap; ++i) {
    held[i]->write(request("POST", "index.php", R"({"action":"policies"})"));
    ASSERT_EQ(nextReply(*held[i], received[i]).status, 200) << i;
  }
  // Plain clients, one after another, are each served.
  for (int client = 0; client < 30; ++client) EXPECT_EQ(policiesStatus(server), 200) << client;
  QDeadlineTimer deadline(60000);
  while (held.front()->state() == QAbstractSocket::ConnectedState && !deadline.hasExpired())
    held.front()->waitForDisconnected(1000);
  EXPECT_NE(held.front()->state(), QAbstractSocket::ConnectedState) << "the longest idle made room";
  held.back()->waitForReadyRead(0);
  EXPECT_EQ(held.back()->state(), QAbstractSocket::ConnectedState) << "the latest stays";
  // Only the longest idle are closed: every connection idle longer than a closed one is closed
  // too. This end sees the closes arrive in any order, so each older one is given time to arrive.
  int newestClosed = -1;
  for (int i = 0; i < kCap; ++i) {
    held[i]->waitForReadyRead(0);
    if (held[i]->state() != QAbstractSocket::ConnectedState) newestClosed = i;
  }
  for (int i = 0; i < newestClosed; ++i) {
    QDeadlineTimer arrives(10000);
    while (held[i]->state() == QAbstractSocket::ConnectedState && !arrives.hasExpired())
      held[i]->waitForDisconnected(500);
    EXPECT_NE(held[i]->state(), QAbstractSocket::ConnectedState) << i << " stays while " << newestClosed << " was closed";
  }
}

TEST(ServerConnections, HeadsAreReadAsHttpSays) {
  ServerProcess server;
  ASSERT_TRUE(server.start()) << server.standardError().toStdString();
  struct Case {
    const char* name;
    QByteArray sent;
    int status;
  };
  const Case refused[] = {
      {"bare line feeds", "GET /vantrel/api/v1/app-settings.php HTTP/1.1\nHost: 127.0.0.1\n\n", 400},
      {"a head of bare line feeds, not yet ended", "GET /vantrel/api/v1/app-settings.php HTTP/1.1\nHost: 1", 400},
      {"a bare line feed among whole lines",
       "GET /vantrel/api/v1/app-settings.php HTTP/1.1\r\nAccept: */*\nHost: 127.0.0.1\r\n\r\n", 400},
      {"two Host headers", "GET /vantrel/api/v1/app-settings.php HTTP/1.1\r\nHost: 127.0.0.1\r\nHost: example.com\r\n\r\n",
       400},
  };
  for (const Case& c : refused) {
    SCOPED_TRACE(c.name);
    std::unique_ptr<QSslSocket> socket = tlsTo(server);
    ASSERT_TRUE(socket);
    socket->write(c.sent);
    QByteArray received;
    EXPECT_EQ(nextReply(*socket, received).status, c.status) << "answered, not left to its time limit";
  }

  // A HEAD's answer has no body, so the answer after it on the same connection reads whole.
  std::unique_ptr<QSslSocket> socket = tlsTo(server);
  ASSERT_TRUE(socket);
  socket->write("HEAD /vantrel/api/v1/app-settings.php HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n" +
                request("GET", "app-settings.php", {}));
  QByteArray received;
  QDeadlineTimer deadline(120000);
  while (received.count("\r\n\r\n") < 2 && !deadline.hasExpired() && socket->waitForReadyRead(1000))
    received += socket->readAll();
  const qsizetype end = received.indexOf("\r\n\r\n");
  ASSERT_GT(end, 0) << received.toStdString();
  EXPECT_TRUE(received.startsWith("HTTP/1.1 ")) << received.toStdString();
  received.remove(0, end + 4);
  EXPECT_TRUE(received.startsWith("HTTP/1.1 200 ")) << "the next answer follows the head at once";
  const RawReply next = nextReply(*socket, received);
  EXPECT_EQ(next.status, 200);
  EXPECT_TRUE(next.json().contains("notice")) << next.body.toStdString();
}

TEST(ServerConnections, APersonSignsInWhileANeighbourFloodsThePasswordHashing) {
  ServerProcess server;
  server.addArguments({"--serve-all-users"});  // a server its users share: another's flood reaches it
  ASSERT_TRUE(server.start()) << server.standardError().toStdString();
  const char kMobile[] = "+919876543210";
  ASSERT_EQ(server.post("index.php", registration(kMobile)).status, 200);
  // The neighbour is another user of this machine, where this test may start one.
  const bool anotherUser = ::geteuid() == 0;
  QProcess flood;
  if (anotherUser) runAs(flood, 65534);
  flood.start(QStringLiteral(VANTREL_SIGN_IN_FLOOD), {QString::number(server.port()), "500"});
  QByteArray said;
  QDeadlineTimer deadline(120000);
  while (!said.contains("busy: ") && !deadline.hasExpired() && flood.state() != QProcess::NotRunning) {
    if (flood.waitForReadyRead(1000)) said += flood.readAllStandardOutput();
  }
  EXPECT_TRUE(said.contains("busy: The service is busy. Please try again.\n"))
      << "what cannot be hashed soon is refused at once: " << said.toStdString();
  if (!anotherUser) {
    flood.kill();
    flood.waitForFinished();
    GTEST_SKIP() << "a neighbour of another user needs root to start";
  }
  // Refused or signed in, never left waiting; tried again, it signs in.
  int status = 0;
  for (int attempt = 0; attempt < 2 && status != 200; ++attempt) {
    status = server.post("index.php", {{"action", "login"}, {"mobile", kMobile}, {"password", "secret1"}}).status;
    EXPECT_TRUE(status == 200 || status == 503) << status;
  }
  EXPECT_EQ(status, 200);
  EXPECT_EQ(flood.state(), QProcess::Running) << "while the flood went on";
  flood.kill();
  flood.waitForFinished();
}

// Declared in full and sent a byte at a time, as a neighbour can: counted as declared, 260 small
// bodies would be more than the sum for small ones and 16 large ones the sum for large ones.
TEST(ServerConnections, SlowBodiesHoldOnlyWhatHasArrivedAndAreClosedBelowTheFloor) {
  ServerProcess server;
  ASSERT_TRUE(server.start()) << server.standardError().toStdString();
  ASSERT_EQ(server.post("index.php", registration("+919876543210")).status, 200);
  struct Senders {
    qint64 declared;
    int count;
  };
  std::vector<std::unique_ptr<QSslSocket>> slow;
  for (const Senders senders : {Senders{64 * 1024, 260}, Senders{3 * 1024 * 1024, 16}})
    for (int i = 0; i < senders.count; ++i) {
      slow.push_back(tlsTo(server));
      ASSERT_TRUE(slow.back()) << i;
      slow.back()->write("POST /vantrel/api/v1/index.php HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Length: " +
                         QByteArray::number(senders.declared) + "\r\n\r\n{");
      slow.back()->flush();
    }
  const RawReply signIn =
      server.post("index.php", {{"action", "login"}, {"mobile", "+919876543210"}, {"password", "secret1"}});
  EXPECT_EQ(signIn.status, 200) << signIn.body.toStdString();
  const QByteArray token = QByteArray::fromStdString(signIn.json().value("token", ""));
  EXPECT_EQ(server.post("index.php", registration("+919812345678")).status, 200);
  EXPECT_EQ(server.post("index.php", {{"action", "me"}}, token).status, 200);
  EXPECT_EQ(server.post("index.php", {{"action", "me"}, {"note", std::string(100 * 1024, 'a')}}, token).status, 200)
      << "a body over 64 KiB";

  // A byte every quarter second never leaves a long gap, yet is far below any client's pace: the
  // body is closed before it is in, unanswered.
  std::unique_ptr<QSslSocket> trickling = tlsTo(server);
  ASSERT_TRUE(trickling);
  const QByteArray body = R"({"action":"policies","note":"a byte at a time, a byte at a time, a byte"})";
  trickling->write("POST /vantrel/api/v1/index.php HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Length: " +
                   QByteArray::number(body.size()) + "\r\n\r\n");
  qsizetype sent = 0;
  QTimer pace;
  QObject::connect(&pace, &QTimer::timeout, [&] {
    if (sent < body.size() && trickling->state() == QAbstractSocket::ConnectedState)
      trickling->write(body.mid(sent++, 1));
  });
  pace.start(250);
  QByteArray received;
  EXPECT_TRUE(waitUntil([&] {
    received += trickling->readAll();
    return trickling->state() != QAbstractSocket::ConnectedState;
  }));
  EXPECT_LT(sent, body.size()) << "closed before the body was in";
  EXPECT_TRUE(received.isEmpty()) << received.toStdString();
  for (auto& socket : slow) EXPECT_TRUE(waitUntil([&] { return socket->state() != QAbstractSocket::ConnectedState; }));
}

TEST(ServerConnections, ARefusedBodyStillOnItsWayIsDroppedForAFewSecondsBeforeTheConnectionCloses) {
  ServerProcess server;
  ASSERT_TRUE(server.start()) << server.standardError().toStdString();
  // Refused at its head, as an upload the server has no room for is: the client sends on at an
  // ordinary pace for longer than the server gives a client to close, and then reads. Its
  // connection must stay meanwhile, or its writes would meet a reset.
  std::unique_ptr<QSslSocket> socket = tlsTo(server);
  ASSERT_TRUE(socket);
  const qint64 declared = 3 * 1024 * 1024;
  socket->write("POST /vantrel/api/v1/index.php HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Length: " +
                QByteArray::number(declared + 1) + "\r\n\r\n");
  const QByteArray piece(32 * 1024, 'a');
  const int whole = static_cast<int>(declared / piece.size());  // 24 seconds at eight times the pace floor
  constexpr int kBeforeReading = 10;                             // two and a half seconds
  int sent = 0;
  QTimer pace;
  QObject::connect(&pace, &QTimer::timeout, [&] {
    if (sent < whole && socket->state() == QAbstractSocket::ConnectedState) {
      socket->write(piece);
      ++sent;
    }
  });
  pace.start(250);
  EXPECT_TRUE(waitUntil([&] { return sent == kBeforeReading || socket->state() != QAbstractSocket::ConnectedState; }));
  EXPECT_EQ(sent, kBeforeReading) << "the connection closed while the client was still sending";
  QByteArray received;
  const RawReply reply = nextReply(*socket, received);
  EXPECT_EQ(reply.status, 413);
  EXPECT_EQ(reply.json().value("error", ""), "The request is too large.");
  // Sent on at the same pace, the rest is dropped for a few seconds only: the client has its answer.
  EXPECT_TRUE(waitUntil([&] { return sent == whole || socket->state() != QAbstractSocket::ConnectedState; }));
  EXPECT_LT(sent, whole) << "the server read on to the end of the body";
}

// Appends {i, status} to `replies` for each reply that comes on `socket`, as it comes.
void collectReplies(QSslSocket* socket, int i, std::vector<std::pair<int, int>>& replies) {
  QObject::connect(socket, &QSslSocket::readyRead, socket, [socket, i, &replies, received = QByteArray()]() mutable {
    received += socket->readAll();
    for (RawReply reply = takeReply(received); reply.status != 0; reply = takeReply(received))
      replies.emplace_back(i, reply.status);
  });
}

// A body that takes the parser a while: 3 MiB of escapes in one string.
QByteArray slowToDecode() {
  QByteArray escapes;
  while (escapes.size() < 3 * 1024 * 1024 - 64) escapes += "\\u00e9";
  return R"({"action":"policies","note":")" + escapes + "\"}";
}

TEST(ServerConnections, DecodingLargeBodiesDelaysNoOtherConnection) {
  ServerProcess server;
  ASSERT_TRUE(server.start()) << server.standardError().toStdString();
  // Sixteen such bodies complete at once, then a new connection asks for something quick: its
  // handshake and answer do not wait for their decoding.
  constexpr int kLarge = 16;
  const QByteArray whole = request("POST", "index.php", slowToDecode());
  std::vector<std::unique_ptr<QSslSocket>> sockets;
  for (int i = 0; i < kLarge; ++i) {
    sockets.push_back(tlsTo(server));
    ASSERT_TRUE(sockets.back()) << i;
    sockets.back()->write(whole.chopped(1));
    while (sockets.back()->bytesToWrite() > 0 || sockets.back()->encryptedBytesToWrite() > 0)
      ASSERT_TRUE(sockets.back()->waitForBytesWritten(60000)) << i;
  }
  std::vector<std::pair<int, int>> replies;
  for (int i = 0; i < kLarge; ++i) collectReplies(sockets[i].get(), i, replies);
  for (auto& socket : sockets) socket->write(whole.right(1));
  for (auto& socket : sockets) socket->flush();
  // Its signals come through the event loop, so they can be connected once it has begun.
  std::unique_ptr<QSslSocket> quick = tlsStartedTo(server);
  collectReplies(quick.get(), kLarge, replies);
  QObject::connect(quick.get(), &QSslSocket::encrypted, quick.get(),
                   [&] { quick->write(request("POST", "index.php", R"({"action":"policies"})")); });
  ASSERT_TRUE(waitUntil([&] { return replies.size() == kLarge + 1; }));
  const auto position =
      std::find_if(replies.begin(), replies.end(), [](auto r) { return r.first == kLarge; }) - replies.begin();
  EXPECT_LT(position, kLarge / 2) << "the quick request waited for the large ones";
  for (const auto& [i, status] : replies) EXPECT_EQ(status, 200) << i;
}

// Memory a neighbour can make the server take, by what it sends and by what it does not read.
class ServerMemory : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(server.start()) << server.standardError().toStdString();
    ASSERT_EQ(policiesStatus(server), 200);
    before = memoryKb(server.pid(), "VmRSS:");
  }
  // Whether the server gives back what it took, to within 16 MB of where it started.
  bool memoryReturns() {
    return waitUntil([&] { return memoryKb(server.pid(), "VmRSS:") - before < 16 * 1024; });
  }

  ServerProcess server;
  qint64 before = 0;
};

TEST_F(ServerMemory, BodiesOfManyValuesAreRefusedUnparsed) {
  // Sixteen sign-ins of 3 MiB of empty lists: within the sum of bodies, each list tens of bytes parsed.
  QByteArray lists = "[]";
  while (lists.size() < 3 * 1024 * 1024 - 1024) lists += ",[]";
  const QByteArray whole = request(
      "POST", "index.php", R"({"action":"login","mobile":"+919876543210","password":"secret1","x":[)" + lists + "]}");
  std::vector<std::unique_ptr<QSslSocket>> sockets;
  std::vector<std::pair<int, int>> replies;
  for (int i = 0; i < 16; ++i) {
    sockets.push_back(tlsTo(server));
    ASSERT_TRUE(sockets.back()) << i;
    collectReplies(sockets.back().get(), i, replies);
  }
  for (auto& socket : sockets) socket->write(whole);
  ASSERT_TRUE(waitUntil([&] { return replies.size() == sockets.size(); }));
  for (const auto& [i, status] : replies) EXPECT_EQ(status, 400) << i;
  EXPECT_LT(memoryKb(server.pid(), "VmHWM:") - before, 150 * 1024);
  sockets.clear();
  EXPECT_TRUE(memoryReturns());
}

TEST_F(ServerMemory, ClientsThatNeverReadTheirAnswersHoldLittle) {
  // Each pipelines requests while the server takes them and reads nothing.
  constexpr int kClients = 200;
  QByteArray batch;
  while (batch.size() < 16 * 1024) batch += request("POST", "index.php", R"({"action":"policies"})");
  std::vector<std::unique_ptr<QSslSocket>> sockets;
  for (int i = 0; i < kClients; ++i) {
    auto socket = std::make_unique<QSslSocket>();
    socket->setReadBufferSize(4096);
    QSslConfiguration tls = socket->sslConfiguration();
    tls.addCaCertificates(server.authority());
    socket->setSslConfiguration(tls);
    QSslSocket* raw = socket.get();
    auto topUp = [raw, &batch] {
      if (raw->bytesToWrite() + raw->encryptedBytesToWrite() < batch.size()) raw->write(batch);
    };
    // The system's buffer is set once there is a socket: Qt drops it when set before.
    QObject::connect(raw, &QSslSocket::connected, raw,
                     [raw] { raw->setSocketOption(QAbstractSocket::ReceiveBufferSizeSocketOption, 4096); });
    QObject::connect(raw, &QSslSocket::encrypted, raw, topUp);
    QObject::connect(raw, &QSslSocket::encryptedBytesWritten, raw, topUp);
    raw->connectToHostEncrypted(QStringLiteral("127.0.0.1"), server.port());
    sockets.push_back(std::move(socket));
  }
  // Once the server has stopped taking their requests, what it holds for them is at its most.
  ASSERT_TRUE(waitUntil([&] {
    return std::all_of(sockets.begin(), sockets.end(), [](const auto& socket) {
      return socket->isEncrypted() && socket->encryptedBytesToWrite() > 0;
    });
  }));
  const qint64 held = memoryKb(server.pid(), "VmRSS:") - before;
  EXPECT_LT(held / kClients, 600) << held / 1024 << " MB for " << kClients << " clients";
  EXPECT_EQ(policiesStatus(server), 200);
  sockets.clear();
  EXPECT_TRUE(memoryReturns());
}

// Clients that renew their keys without pause, a record at a time, half of them asking the server
// to renew its own as well; each opens a new connection when the server closes one.
TEST(ServerConnections, KeyUpdateFloodsHoldNoNetworkThreadAndAreClosed) {
  ServerProcess server;
  ASSERT_TRUE(server.start()) << server.standardError().toStdString();
  constexpr int kFlooders = 4;
  std::atomic<int> connections{0};
  std::atomic<int> closed[kFlooders] = {};  // of each flooder, by the server
  Beside flood;
  for (int i = 0; i < kFlooders; ++i)
    flood.run([&, i, kind = i % 2 ? SSL_KEY_UPDATE_REQUESTED : SSL_KEY_UPDATE_NOT_REQUESTED] {
      while (!flood.over) {
        HalfClosingClient client(server);
        if (!client.connected()) continue;
        ++connections;
        // Each round sends one KeyUpdate; it fails once the server has closed the connection.
        while (!flood.over && SSL_key_update(client.ssl(), kind) == 1 && SSL_do_handshake(client.ssl()) == 1) {
        }
        if (!flood.over) ++closed[i];
      }
    });
  ASSERT_TRUE(waitUntil([&] { return connections >= kFlooders; }));
  for (int i = 0; i < 5; ++i) {
    QElapsedTimer clock;
    clock.start();
    EXPECT_EQ(policiesStatus(server), 200) << i;
    // Generous for a busy machine of two processors, far below what the flood held it for.
    EXPECT_LT(clock.elapsed(), 1000) << i << ": a plain request waited for the flood";
  }
  auto eachClosed = [&] { return std::all_of(std::begin(closed), std::end(closed), [](const auto& c) { return c > 0; }); };
  EXPECT_TRUE(waitUntil(eachClosed, std::chrono::seconds(60)))
      << "a client sending more key updates than any client needs is closed";
}

TEST(ServerConnections, NoSessionIsResumedUnderEitherTlsVersion) {
  ServerProcess server;
  ASSERT_TRUE(server.start()) << server.standardError().toStdString();
  for (const int version : {TLS1_2_VERSION, TLS1_3_VERSION}) {
    SCOPED_TRACE(version == TLS1_2_VERSION ? "TLS 1.2" : "TLS 1.3");
    SSL_SESSION* session = nullptr;
    {
      HalfClosingClient first(server, version);
      ASSERT_TRUE(first.connected());
      ASSERT_EQ(SSL_version(first.ssl()), version);
      // By the end of an answer, whatever the server sends after its handshake has come.
      ASSERT_TRUE(first.send(request("POST", "index.php", R"({"action":"policies"})")));
      first.endSending(true);
      bool closed = false;
      QByteArray received = first.readToEnd(closed);
      EXPECT_EQ(takeReply(received).status, 200);
      session = SSL_get1_session(first.ssl());
    }
    ASSERT_TRUE(session);
    EXPECT_FALSE(SSL_SESSION_has_ticket(session)) << "the server sent a session ticket";
    HalfClosingClient second(server, version, session);
    EXPECT_TRUE(second.connected());
    EXPECT_FALSE(SSL_session_reused(second.ssl())) << "the session was resumed";
    SSL_SESSION_free(session);
  }
}

// A neighbour holds every slot, and a few more, with connections stalled in a request: bodies
// refused for their size that it sends on above the pace floor, or heads it never ends. It opens
// a new connection for each one closed.
TEST(ServerConnections, AtItsCapConnectionsStalledInARequestMakeRoomForAPlainClient) {
  constexpr int kCap = 160;
  struct Case {
    const char* name;
    QByteArray opening;
    QByteArray piece;  // sent on each connection every tenth of a second
  };
  const Case cases[] = {
      {"bodies refused for their size, still coming",
       "POST /vantrel/api/v1/index.php HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Length: 4194304\r\n\r\n", QByteArray(2048, 'a')},
      {"half heads", "POST /vantrel/api/v1/index.php HTTP/1.1\r\nHost: 127.0.0.1\r\nX-Note: ", "a"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ServerProcess server;
    server.limitOpenFiles(256);  // room for 160 connections beside its own files
    ASSERT_TRUE(server.start()) << server.standardError().toStdString();
    std::atomic<int> rounds{0};
    Beside neighbour;
    neighbour.run([&] {
      std::vector<std::unique_ptr<HalfClosingClient>> held(kCap + 8);
      while (!neighbour.over) {
        for (auto& client : held) {
          if (client && client->send(c.piece)) continue;
          client = std::make_unique<HalfClosingClient>(server);
          if (client->connected()) client->send(c.opening);
        }
        ++rounds;
        std::this_thread::sleep_for(std::chrono::milliseconds(100));  // the trickle's pace
      }
    });
    for (int client = 0; client < 10; ++client) {
      // Every slot the neighbour lost is taken again first.
      const int seen = rounds;
      ASSERT_TRUE(waitUntil([&] { return rounds >= seen + 2; }));
      EXPECT_EQ(plainClientStatus(server), 200) << "plain client " << client;
    }
  }
}

// A neighbour holds more connections than the cap (1,024), kept open, all asking again at the same
// moments, as programs polling on a timer do: the connection that has waited longest is asking
// again just then, so the one chosen to make room is often running its next request. It closes
// after that answer, so the newcomers it made room for do not pile up over the cap.
TEST(ServerConnections, AtItsCapKeptAliveClientsAskingTogetherLeaveRoomForAPlainClient) {
  ServerProcess server;
  ASSERT_TRUE(server.start()) << server.standardError().toStdString();
  constexpr int kClients = 1100;
  constexpr int kThreads = 110;
  const QByteArray ask = request("POST", "index.php", R"({"action":"policies"})");
  std::atomic<int> rounds[kThreads] = {};
  const auto start = std::chrono::steady_clock::now();
  Beside neighbour;
  for (int t = 0; t < kThreads; ++t)
    neighbour.run([&, t] {
      std::vector<std::unique_ptr<HalfClosingClient>> held(kClients / kThreads);
      for (int round = 1; !neighbour.over; ++round) {
        std::vector<bool> asked(held.size());
        for (std::size_t i = 0; i < held.size(); ++i) asked[i] = held[i] && held[i]->send(ask);
        // A client closed meanwhile connects again at once.
        for (std::size_t i = 0; i < held.size() && !neighbour.over; ++i)
          if (!asked[i] || held[i]->answer() != 200) held[i] = std::make_unique<HalfClosingClient>(server);
        ++rounds[t];
        std::this_thread::sleep_until(start + std::chrono::seconds(round));  // the timer all poll on
      }
    });
  auto fewest = [&] { return std::min_element(std::begin(rounds), std::end(rounds))->load(); };
  ASSERT_TRUE(waitUntil([&] { return fewest() >= 3; }, std::chrono::seconds(120)));
  for (int client = 0; client < 10; ++client) {
    const int seen = fewest();
    ASSERT_TRUE(waitUntil([&] { return fewest() > seen; }, std::chrono::seconds(60)));
    EXPECT_EQ(plainClientStatus(server), 200) << "plain client " << client;
  }
}

// Clients sending their requests a byte to a TLS record: each record is a decryption of its own,
// so many small ones must not hold a network thread longer than a few full ones.
TEST(ServerConnections, RequestsSentAByteARecordHoldNoNetworkThread) {
  ServerProcess server;
  ASSERT_TRUE(server.start()) << server.standardError().toStdString();
  constexpr int kSenders = 32;
  const QByteArray asked =
      request("POST", "index.php", R"({"action":"policies","note":")" + QByteArray(60 * 1024, 'a') + "\"}");
  std::atomic<int> sending{0};
  Beside flood;
  for (int i = 0; i < kSenders; ++i)
    flood.run([&] {
      bool counted = false;
      while (!flood.over) {
        HalfClosingClient client(server);
        for (qsizetype at = 0; client.connected() && !flood.over; at = (at + 1) % asked.size()) {
          if (!client.send(asked.mid(at, 1))) break;
          if (!std::exchange(counted, true)) ++sending;
        }
      }
    });
  ASSERT_TRUE(waitUntil([&] { return sending == kSenders; }));
  for (int i = 0; i < 10; ++i) {
    QElapsedTimer clock;
    clock.start();
    EXPECT_EQ(policiesStatus(server), 200) << i;
    // Generous for a busy machine, far below the seconds the senders held it for.
    EXPECT_LT(clock.elapsed(), 2000) << i << ": a plain request waited for the small records";
  }
}

// A client sending on past a refused body is closed once the most a body may be has been read and
// dropped, not read for as long as it sends.
TEST(ServerConnections, ARefusedBodysRestIsDroppedUpToTheMostABodyMayBeAndThenTheConnectionCloses) {
  ServerProcess server;
  ASSERT_TRUE(server.start()) << server.standardError().toStdString();
  HalfClosingClient client(server);
  ASSERT_TRUE(client.connected());
  const timeval limit{20, 0};  // a server that stops reading without closing holds a write this long
  ::setsockopt(SSL_get_fd(client.ssl()), SOL_SOCKET, SO_SNDTIMEO, &limit, sizeof limit);
  ASSERT_TRUE(
      client.send("POST /vantrel/api/v1/index.php HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Length: 4194304\r\n\r\n"));
  const QByteArray piece(64 * 1024, 'a');
  constexpr qint64 kMost = 256 * 1024 * 1024;
  qint64 sent = 0;
  QElapsedTimer clock;
  clock.start();
  while (sent < kMost && client.send(piece)) sent += piece.size();
  // 3 MiB read, and what the system's buffers hold on either side.
  EXPECT_LT(sent, 32 * 1024 * 1024) << "the server read on past the most a body may be";
  EXPECT_LT(clock.elapsed(), 15000) << "the server stopped reading, but did not close";
}

// Sign-ins on a locked number are answered without a hash. The hashing queue's length still
// comes from what hashes take, so sign-ins past about three seconds of hashing are refused at once.
TEST(ServerConnections, SignInsAnsweredWithoutAHashLeaveTheHashingQueueItsBound) {
  ServerProcess server;
  ASSERT_TRUE(server.start()) << server.standardError().toStdString();
  const int threads = std::clamp(QThread::idealThreadCount(), 1, 4);  // the server's hashing threads
  auto mobile = [](int i) { return QStringLiteral("+9197%1").arg(i, 8, 10, QLatin1Char('0')).toStdString(); };
  auto login = [](const std::string& number, const char* password) {
    return Json{{"action", "login"}, {"mobile", number}, {"password", password}};
  };
  for (int i = 0; i < threads; ++i) ASSERT_EQ(server.post("index.php", registration(mobile(i))).status, 200);
  const std::string locked = mobile(100);
  int status = 0;
  for (int i = 0; i < 20 && status != 429; ++i) status = server.post("index.php", login(locked, "wrong1")).status;
  ASSERT_EQ(status, 429) << "locked by its wrong passwords";
  for (int i = 0; i < 40; ++i) ASSERT_EQ(server.post("index.php", login(locked, "wrong1")).status, 429) << i;

  std::vector<std::unique_ptr<QSslSocket>> sockets;
  std::vector<std::pair<int, int>> replies;
  auto ask = [&](const Json& body) {
    sockets.push_back(tlsStartedTo(server));
    QSslSocket* socket = sockets.back().get();
    collectReplies(socket, static_cast<int>(sockets.size()) - 1, replies);
    QObject::connect(socket, &QSslSocket::encrypted, socket, [socket, body] {
      socket->write(request("POST", "index.php", QByteArray::fromStdString(body.dump())));
    });
  };
  {
    HeldDatabase held(server);
    ASSERT_TRUE(held.held());
    // Each hashing thread takes one of these, hashes, and then waits for the database, so no hash
    // ends while the sign-ins below queue up.
    for (int i = 0; i < threads; ++i) ask(login(mobile(i), "secret1"));
    ASSERT_TRUE(waitUntil([&] {
      return std::all_of(sockets.begin(), sockets.end(), [](const auto& socket) {
        return socket->isEncrypted() && socket->bytesToWrite() == 0 && socket->encryptedBytesToWrite() == 0;
      });
    }));
    // Far more than three seconds of hashing, whatever a hash takes on this machine, and far less
    // than the most the queue would ever hold.
    const int burst = threads * 120;
    for (int i = 0; i < burst; ++i) ask(login(mobile(1000 + i), "wrong1"));
    EXPECT_TRUE(waitUntil(
        [&] { return std::any_of(replies.begin(), replies.end(), [](const auto& reply) { return reply.second == 503; }); },
        std::chrono::seconds(8)))
        << "none was refused at once";
    ASSERT_TRUE(held.letGo());
  }
  ASSERT_TRUE(waitUntil([&] { return replies.size() == sockets.size(); }));
  for (const auto& [i, answer] : replies) {
    if (i < threads) EXPECT_EQ(answer, 200) << i;
    else EXPECT_TRUE(answer == 401 || answer == 503) << i << ": " << answer;
  }
}

}  // namespace
}  // namespace vantrel::test
