// The server as a process: its start, its files, its end, its staff's help.
#include "tests/server/server_process.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QFileInfo>

#include <sys/stat.h>

namespace vantrel::test {
namespace {

TEST(ServerProgram, StartsOnLoopbackWithItsOwnAuthorityAndEndsOnSigterm) {
  QTemporaryDir folder;
  const QString data = folder.path() + "/data";
  ServerProcess server(data);
  ASSERT_TRUE(server.start()) << server.standardError().toStdString();
  EXPECT_TRUE(server.url().startsWith("https://127.0.0.1:")) << server.url().toStdString();
  EXPECT_EQ(server.authority(), data + "/ca.pem");
  for (const char* key : {"/ca.key", "/server.key"}) {
    struct stat file {};
    ASSERT_EQ(::stat(QFile::encodeName(data + key).constData(), &file), 0) << key;
    EXPECT_EQ(file.st_mode & 0777, 0600u) << key;
  }
  EXPECT_EQ(server.post("index.php", {{"action", "policies"}}).status, 200) << "the certificate is trusted through the authority";

  ServerProcess second(data);
  EXPECT_FALSE(second.start()) << "one server per data folder";
  EXPECT_TRUE(second.standardError().contains("another vantrel-server"));

  EXPECT_EQ(server.stop(), 0);
  EXPECT_FALSE(QFile::exists(data + "/server.url")) << "scripts no longer find it";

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
  EXPECT_EQ(found.readAll().trimmed(),
            (again.url() + ' ' + again.authority() + ' ' + QString::number(again.pid())).toUtf8());
}

TEST(ServerProgram, HelpListsTheStaffCommands) {
  const auto [help, code] = ServerProcess::run({"--help"});
  EXPECT_EQ(code, 0);
  for (const char* command : {"accounts", "approve-channel", "request-changes", "announce", "set-featured", "set-help",
                              "publish-policy", "set-setting", "--data", "--port"})
    EXPECT_TRUE(help.contains(command)) << command;
  QTemporaryDir data;
  EXPECT_EQ(ServerProcess::run({"--data", data.path(), "no-such-command"}).second, 2);
}

}  // namespace
}  // namespace vantrel::test
