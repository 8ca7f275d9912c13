// The users of this machine a server serves: only the one who started it, or with
// --serve-all-users every one, each within a share of its own.
#include "tests/server/server_process.h"
#include "tests/support/test_support.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QProcess>

#include <cerrno>
#include <cstddef>
#include <iterator>
#include <functional>
#include <linux/filter.h>
#include <linux/seccomp.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/syscall.h>
#include <unistd.h>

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
