// The server as a process: its start, its files, its end, its staff's help.
#include "tests/server/server_process.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QFileInfo>

#include <functional>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace vantrel::test {
namespace {

// Runs one server from start to stop, checks that a second start on the same folder is refused
// while it runs, then checks that a later restart reuses the authority file.
TEST(ServerProgram, StartsOnLoopbackWithItsOwnAuthorityAndEndsOnSigterm) {
  QTemporaryDir folder;
  const QString data = folder.path() + "/data";
  ServerProcess server(data);
  ASSERT_TRUE(server.start()) << server.standardError().toStdString();
  EXPECT_TRUE(server.url().startsWith("https://127.0.0.1:")) << server.url().toStdString();
  EXPECT_EQ(server.authority(), data + "/ca.pem");
  // Both private keys must exist with owner-only permissions; masking with 0777 drops the
  // file-type bits of st_mode, so a regular file's 0100600 compares as 0600.
  for (const char* key : {"/ca.key", "/server.key"}) {
    struct stat file {};
    ASSERT_EQ(::stat(QFile::encodeName(data + key).constData(), &file), 0) << key;
    EXPECT_EQ(file.st_mode & 0777, 0600u) << key;
  }
  // A 200 here shows post() completed an HTTPS request, which needs the server's certificate to
  // check out against the authority file named above.
  EXPECT_EQ(server.post("index.php", {{"action", "policies"}}).status, 200) << "the certificate is trusted through the authority";

  ServerProcess second(data);
  // The first server still runs on the same folder, so this start must fail and say why on
  // standard error.
  EXPECT_FALSE(second.start()) << "one server per data folder";
  EXPECT_TRUE(second.standardError().contains("another vantrel-server"));

  // stop() hands back the exit code, so 0 means the process ended in order on its signal.
  EXPECT_EQ(server.stop(), 0);
  EXPECT_FALSE(QFile::exists(data + "/server.url")) << "scripts no longer find it";

  // Read before the restart so the restarted server's authority file can be compared with it byte
  // for byte; a failed open gives an empty array.
  const QByteArray authority = [&] {
    QFile file(data + "/ca.pem");
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
  }();
  ServerProcess again(data);
  ASSERT_TRUE(again.start());
  QFile file(again.authority());
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  EXPECT_EQ(file.readAll(), authority) << "a restart keeps the authority the program was told to trust";
  QFile found(data + "/server.url");
  ASSERT_TRUE(found.open(QIODevice::ReadOnly));
  // The file holds a single line: the url, the authority path and the process id, each separated
  // by one space; trimmed() drops surrounding whitespace such as a final newline.
  EXPECT_EQ(found.readAll().trimmed(),
            (again.url() + ' ' + again.authority() + ' ' + QString::number(again.pid())).toUtf8());
}

// Each case prepares the data path its own way and runs the accounts command once; an accepted
// case must end with a 0700 folder, and a refused one must fail with its own message and leave the
// mode as it was.
TEST(ServerProgram, ItsDataFolderIsPrivateFromItsFirstMomentAndOnlyItsOwn) {
  struct Case {
    const char* name;
    const char* path;                             // under a new temporary folder
    std::function<bool(const QString&)> prepare;  // false: this case cannot be set up here
    const char* refusal;                          // null: accepted
  };
  // chmod after mkdir sets the exact mode, because mkdir's mode is reduced by the process umask;
  // 0755 under umask 077 would otherwise become 0700 and defeat the readable-by-all case.
  auto folder = [](mode_t mode) {
    return [mode](const QString& path) {
      const QByteArray name = QFile::encodeName(path);
      return ::mkdir(name.constData(), mode) == 0 && ::chmod(name.constData(), mode) == 0;
    };
  };
  const Case cases[] = {
      {"missing with its parent", "/new/data", [](const QString&) { return true; }, nullptr},
      {"made by an older start, readable by all", "/data", folder(0755), nullptr},
      {"writable by its group", "/data", folder(0770), "can be written by other users"},
      {"another user's", "/data",
       [&](const QString& path) { return folder(0700)(path) && ::chown(QFile::encodeName(path).constData(), 65534, 65534) == 0; },
       "belongs to another user"},
      {"a file", "/data", [](const QString& path) { return QFile(path).open(QIODevice::WriteOnly); }, "is not a folder"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    QTemporaryDir parent;
    const QString data = parent.path() + c.path;
    // prepare fails only where this process cannot do the setup, such as chown without root, so a
    // skipped case is allowed only when not running as root.
    if (!c.prepare(data)) {
      EXPECT_NE(::geteuid(), 0u) << "only a case that needs another user's folder may be left out";
      continue;
    }
    const unsigned before = modeOf(data);
    const ServerProcess::Outcome outcome = ServerProcess::runFully({"--data", data, "accounts"});
    if (!c.refusal) {
      EXPECT_EQ(outcome.code, 0) << outcome.err.toStdString();
      EXPECT_EQ(modeOf(data), 0700u) << "private";
      continue;
    }
    EXPECT_NE(outcome.code, 0);
    EXPECT_TRUE(outcome.err.contains(c.refusal)) << outcome.err.toStdString();
    // Each refusal must give only its own reason: the other-user case must not also claim the
    // folder is writable, and the others must not claim another owner.
    EXPECT_FALSE(outcome.err.contains(c.refusal == std::string("belongs to another user") ? "can be written" : "another user"))
        << outcome.err.toStdString();
    EXPECT_EQ(modeOf(data), before) << "a refused folder is never changed";
  }
}

// A log left readable by all must be tightened to 0600 and added to, not truncated, when --log
// sends output there.
TEST(ServerProgram, ItsLogIsPrivateInItsDataFolder) {
  QTemporaryDir parent;
  const QString data = parent.path() + "/data";
  ASSERT_EQ(::mkdir(QFile::encodeName(data).constData(), 0700), 0);
  {
    QFile old(data + "/server.log");  // as an older start left it, readable by all
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.write("earlier\n");
  }
  ASSERT_EQ(::chmod(QFile::encodeName(data + "/server.log").constData(), 0644), 0);
  const ServerProcess::Outcome outcome = ServerProcess::runFully({"--data", data, "--log", "accounts"});
  EXPECT_EQ(outcome.code, 0) << outcome.err.toStdString();
  EXPECT_TRUE(outcome.out.isEmpty() && outcome.err.isEmpty()) << "it all went to the log";
  EXPECT_EQ(modeOf(data + "/server.log"), 0600u);
  QFile log(data + "/server.log");
  ASSERT_TRUE(log.open(QIODevice::ReadOnly));
  const QByteArray logged = log.readAll();
  // A size above the 8 bytes of the old line shows the command wrote something after it.
  EXPECT_TRUE(logged.startsWith("earlier\n") && logged.size() > 8) << "added to, with the command's output";
}

TEST(ServerProgram, HelpListsTheStaffCommands) {
  const auto [help, code] = ServerProcess::run({"--help"});
  EXPECT_EQ(code, 0);
  for (const char* command : {"accounts", "approve-channel", "request-changes", "announce", "set-featured", "set-help",
                              "publish-policy", "set-setting", "--data", "--port"})
    EXPECT_TRUE(help.contains(command)) << command;
  QTemporaryDir data;
  // An unknown command must end with code 2, set apart from the code 0 of a success.
  EXPECT_EQ(ServerProcess::run({"--data", data.path(), "no-such-command"}).second, 2);
}

}  // namespace
}  // namespace vantrel::test
