// The users of this machine a server serves: only the one who started it, or with
// --serve-all-users every one, each within a share of its own.
#include "tests/server/server_process.h"
#include "tests/support/test_support.h"

#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <arpa/inet.h>
#include <atomic>
#include <cerrno>
#include <cstddef>
#include <fcntl.h>
#include <iterator>
#include <functional>
#include <linux/filter.h>
#include <linux/seccomp.h>
#include <netinet/in.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace vantrel::test {
namespace {

constexpr uid_t kNobody = 65534;

// The neighbour program on `server`, run as `user` (this process's own when it is -1); its output.
QProcess* neighbour(const ServerProcess& server, const QStringList& arguments, uid_t user = uid_t(-1)) {
  auto* process = new QProcess;
  if (user != uid_t(-1)) runAs(*process, user);
  process->start(QStringLiteral(VANTREL_NEIGHBOUR), QStringList{QString::number(server.port())} + arguments);
  return process;
}

std::string neighbourSays(const ServerProcess& server, const QStringList& arguments, uid_t user = uid_t(-1)) {
  std::unique_ptr<QProcess> process(neighbour(server, arguments, user));
  process->waitForFinished(120000);
  return process->readAllStandardOutput().toStdString();
}

int askedAs(const ServerProcess& server, uid_t user = uid_t(-1)) {
  const QByteArray said = QByteArray::fromStdString(neighbourSays(server, {"ask"}, user));
  return said.isEmpty() ? -1 : said.trimmed().toInt();
}

// Whether the server has read all that its clients sent: nothing waits in the system's queues of
// the connections to `port`, neither unsent at a client's end nor unread at the server's.
bool allTaken(quint16 port) {
  QFile table(QStringLiteral("/proc/net/tcp"));
  if (!table.open(QIODevice::ReadOnly)) return false;
  const QByteArray end = ':' + QByteArray::number(port, 16).toUpper().rightJustified(4, '0');
  for (const QByteArray& line : table.readAll().split('\n')) {
    const QList<QByteArray> fields = line.simplified().split(' ');
    if (fields.size() < 5 || fields[3] != "01") continue;  // only established connections
    const QList<QByteArray> queues = fields[4].split(':');  // unsent, unread
    if ((fields[1].endsWith(end) && queues.value(1).toULongLong(nullptr, 16) != 0) ||
        (fields[2].endsWith(end) && queues.value(0).toULongLong(nullptr, 16) != 0))
      return false;
  }
  return true;
}

// The server's netlink sockets are refused, as in a sandbox that allows none.
void refuseNetlink() {
  sock_filter filter[] = {
      BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, nr)),
      BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, SYS_socket, 0, 3),
      BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, args[0])),
      BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, AF_NETLINK, 0, 1),
      BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ERRNO | EPERM),
      BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW),
  };
  const sock_fprog program{static_cast<unsigned short>(std::size(filter)), filter};
  if (::prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) != 0 || ::prctl(PR_SET_SECCOMP, SECCOMP_MODE_FILTER, &program) != 0)
    ::_exit(126);
}

// And the kernel's tables under /proc are out of its sight too.
void refuseNetlinkAndProc() {
  if (::unshare(CLONE_NEWNS) != 0 || ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
      ::mount("none", "/proc", "tmpfs", 0, nullptr) != 0)
    ::_exit(126);
  refuseNetlink();
}

TEST(ServerUsers, OnlyItsOwnerIsServedUnlessEveryUserIs) {
  if (::geteuid() != 0) GTEST_SKIP() << "a client of another user, and a server kept from the kernel's tables, need root";
  struct Case {
    const char* name;
    QStringList arguments;
    std::function<void()> setUp;
    int owner;      // the status the owner's client gets; 0: closed unanswered
    int neighbour;  // the same for another user's
    const char* said;  // what the server's output says once, or null
  };
  const Case cases[] = {
      {"its owner alone", {}, nullptr, 200, 0, "closed unanswered a connection of user 65534"},
      {"netlink refused: the kernel's TCP tables read", {}, refuseNetlink, 200, 0,
       "closed unanswered a connection of user 65534"},
      {"no owner can be learned", {}, refuseNetlinkAndProc, 0, 0, "cannot learn which user of this computer holds a connection"},
      {"every user", {"--serve-all-users"}, nullptr, 200, 200, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ServerProcess server;
    server.addArguments(c.arguments);
    if (c.setUp) server.setUpProcess(c.setUp);
    ASSERT_TRUE(server.start()) << server.standardError().toStdString();
    EXPECT_EQ(askedAs(server), c.owner);
    EXPECT_EQ(askedAs(server, kNobody), c.neighbour);
    EXPECT_EQ(askedAs(server, kNobody), c.neighbour) << "again";
    EXPECT_EQ(askedAs(server), c.owner) << "the owner after the neighbour";
    if (c.said) {
      EXPECT_TRUE(server.errorOutputShows(c.said, 10000)) << server.standardError().toStdString();
      EXPECT_EQ(server.standardError().count("closed unanswered"), 1) << "once a minute at most";
    } else {
      EXPECT_FALSE(server.standardError().contains("closed unanswered")) << server.standardError().toStdString();
    }
  }
}

// The kernel's TCP tables as a stranger can fill them: 60,000 lines of its closed connections (about
// 9 MB) before the real ones. The server sees FIFOs in place of the tables, and each time it opens
// one, a thread here writes the filled table into it.
class FilledTables {
 public:
  FilledTables() {
    for (int i = 0; i < 60000; ++i)
      filling_ += QStringLiteral("%1: 0100007F:%2 0200007F:0050 06 00000000:00000000 03:00001770 00000000 %3 0 0 3 "
                                 "0000000000000000                                                   \n")
                      .arg(i, 5)
                      .arg(1024 + i % 60000, 4, 16, QLatin1Char('0'))
                      .arg(65534, 5)
                      .toUpper()
                      .toLatin1();
    for (const char* name : {"tcp", "tcp6"}) {
      const QByteArray path = QFile::encodeName(folder_.filePath(QString::fromLatin1(name)));
      ready_ = ready_ && ::mkfifo(path.constData(), 0600) == 0;
      feeders_.emplace_back([this, path, six = name == std::string("tcp6")] { feed(path, six); });
    }
  }
  ~FilledTables() {
    over_ = true;
    // A reader of this end lets a feeder waiting for one go, until it has seen it is over.
    std::vector<int> readers;
    for (const char* name : {"tcp", "tcp6"})
      readers.push_back(::open(QFile::encodeName(folder_.filePath(QString::fromLatin1(name))).constData(),
                               O_RDONLY | O_NONBLOCK | O_CLOEXEC));
    for (std::thread& feeder : feeders_) feeder.join();
    for (const int reader : readers)
      if (reader >= 0) ::close(reader);
  }
  bool ready() const { return ready_; }
  int reads() const { return reads_; }
  // Run in the server's process: the FIFOs in place of the kernel's tables (system calls only).
  std::function<void()> inPlace() const {
    return [folder = QFile::encodeName(folder_.path())] {
      if (::unshare(CLONE_NEWNS) != 0 || ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
          ::mount("none", "/proc", "tmpfs", 0, nullptr) != 0 || ::mkdir("/proc/net", 0755) != 0 ||
          ::mount(folder.constData(), "/proc/net", nullptr, MS_BIND, nullptr) != 0)
        ::_exit(126);
      refuseNetlink();
    };
  }

 private:
  void feed(const QByteArray& path, bool six) {
    while (!over_) {
      const int writer = ::open(path.constData(), O_WRONLY | O_CLOEXEC);
      if (writer < 0 || over_) {
        if (writer >= 0) ::close(writer);
        continue;
      }
      QFile real(six ? QStringLiteral("/proc/net/tcp6") : QStringLiteral("/proc/net/tcp"));
      QByteArray table = real.open(QIODevice::ReadOnly) ? real.readAll() : QByteArray();
      const qsizetype heading = table.indexOf('\n') + 1;
      table.insert(heading, six ? QByteArray() : filling_);
      for (qsizetype at = 0; at < table.size();) {
        const ssize_t wrote = ::write(writer, table.constData() + at, table.size() - at);
        if (wrote <= 0) break;
        at += wrote;
      }
      ::close(writer);
      if (!six) ++reads_;
    }
  }

  QTemporaryDir folder_;
  QByteArray filling_;
  bool ready_ = true;
  std::atomic<bool> over_{false};
  std::atomic<int> reads_{0};
  std::vector<std::thread> feeders_;
};

// Where netlink is refused, the tables are read once for all the connections accepted meanwhile,
// off the accepting thread, however large a stranger has made them: a burst of connections does not
// shut the owner out.
TEST(ServerUsers, FilledTablesAreReadOnceForABurstOfConnections) {
  if (::geteuid() != 0) GTEST_SKIP() << "a server with tables of the test's own needs root";
  FilledTables tables;
  ASSERT_TRUE(tables.ready());
  ServerProcess server;
  server.setUpProcess(tables.inPlace());
  ASSERT_TRUE(server.start()) << server.standardError().toStdString();
  ASSERT_EQ(askedAs(server), 200);
  const int before = tables.reads();
  std::vector<int> burst;
  for (int i = 0; i < 400; ++i) {
    const int client = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(server.port());
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ASSERT_EQ(::connect(client, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    burst.push_back(client);
  }
  QElapsedTimer clock;
  clock.start();
  EXPECT_EQ(askedAs(server), 200);
  // Generous for a busy machine: a read of the tables for each connection took 26 s here.
  EXPECT_LT(clock.elapsed(), 10000) << "the owner waited behind the burst";
  EXPECT_LT(tables.reads() - before, 20) << "a read of the tables for each connection";
  for (const int client : burst) ::close(client);
}

// Every user served: one user's registrations are limited, and the limit is that user's alone.
TEST(ServerUsers, EveryUserServedEachUserHasARegistrationLimitOfItsOwn) {
  if (::geteuid() != 0) GTEST_SKIP() << "a client of another user needs root to start";
  ServerProcess server;
  server.addArguments({"--serve-all-users"});
  ASSERT_TRUE(server.start()) << server.standardError().toStdString();
  EXPECT_EQ(neighbourSays(server, {"register", "6"}, kNobody), "200\n200\n200\n200\n200\n429\n");
  EXPECT_EQ(server.post("index.php", registration("+919876543210")).status, 200) << "the owner still registers";
  EXPECT_EQ(neighbourSays(server, {"register", "1"}, kNobody), "429\n");
}

// Every user served: one user's uploads stalled short of their end hold at most its share of the
// sum for large bodies, so another user's upload still finds room.
TEST(ServerUsers, EveryUserServedNoUserHoldsTheWholeBudgetForLargeBodies) {
  if (::geteuid() != 0) GTEST_SKIP() << "a client of another user needs root to start";
  ServerProcess server;
  server.addArguments({"--serve-all-users"});
  ASSERT_TRUE(server.start()) << server.standardError().toStdString();
  std::unique_ptr<QProcess> stalling(neighbour(server, {"stall", "40"}, kNobody));
  QByteArray said;
  ASSERT_TRUE(waitUntil([&] {
    said += stalling->readAllStandardOutput();
    return said.contains("holding\n") || stalling->state() == QProcess::NotRunning;
  }));
  ASSERT_EQ(said, "holding\n");
  // Stalled for a few seconds at most before the server closes them: long enough for the uploads below.
  ASSERT_TRUE(waitUntil([&] { return allTaken(server.port()); }));
  const Json upload = {{"action", "policies"}, {"note", std::string(200 * 1024, 'a')}};
  for (int i = 0; i < 5; ++i) EXPECT_EQ(server.post("index.php", upload).status, 200) << i;
  EXPECT_EQ(stalling->state(), QProcess::Running) << "while the neighbour went on";
  stalling->kill();
  stalling->waitForFinished();
}

}  // namespace
}  // namespace vantrel::test
