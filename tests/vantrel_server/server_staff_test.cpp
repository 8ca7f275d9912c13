// The staff's side of the server: its data folder, its database's health and its listings.
#include "tests/server/server_process.h"
#include "tests/support/test_support.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <sys/stat.h>

namespace vantrel::test {
namespace {

using Json = vantrel::Json;


// A sticky, world-writable folder (01777) must be refused by both a command and a server start,
// with its mode unchanged and no database created.
TEST(ServerStaff, ADataFolderOthersCanWriteToIsRefusedAndLeftAsItWas) {
  QTemporaryDir root;
  const QString shared = root.path() + "/shared";
  ASSERT_TRUE(QDir().mkpath(shared));
  ASSERT_EQ(::chmod(QFile::encodeName(shared).constData(), 01777), 0);
  const ServerProcess::Outcome command = ServerProcess::runFully({"--data", shared, "accounts"});
  EXPECT_EQ(command.code, 1);
  EXPECT_TRUE(command.err.contains("can be written by other users")) << command.err.toStdString();
  EXPECT_EQ(modeOf(shared), 01777u) << "the shared folder keeps its mode";
  EXPECT_FALSE(QFile::exists(shared + "/vantrel.sqlite")) << "and gets no files";
  ServerProcess server(shared);
  EXPECT_FALSE(server.start());

  const QString made = root.path() + "/made/data";
  // Both the parent and the folder are missing; the run must create them and give the final folder
  // mode 0700.
  EXPECT_EQ(ServerProcess::runFully({"--data", made, "accounts"}).code, 0);
  EXPECT_EQ(modeOf(made), 0700u) << "a folder it makes is its own";
}

// Registers an account and submits a channel whose text carries newlines, carriage returns and
// terminal control bytes, then checks that the staff listings keep one line per row and show those
// bytes only as escapes.
TEST(ServerStaff, ListingsShowOutsideTextEscapedOneRowPerAccount) {
  ServerProcess server;
  ASSERT_TRUE(server.start()) << server.standardError().toStdString();
  // The literal is split before "2J" because '2' is a hex digit: unsplit, \x9b2 would be read as
  // one escape.
  const std::string forged = "Asha\n999    +910000000000 2026-01-01 00:00:00  0  approved Admin\x1b[2J\x1b]0;owned\x07\x7f\xc2\x9b" "2J";
  ASSERT_EQ(server.post("index.php", registration("+919876543210", forged)).status, 200);
  ASSERT_EQ(server.post("index.php", registration("+919812345678", "Ravi")).status, 200);
  const QByteArray token = QByteArray::fromStdString(
      server.post("index.php", {{"action", "login"}, {"mobile", "+919876543210"}, {"password", "secret1"}})
          .json()
          .value("token", ""));
  ASSERT_EQ(server.post("channel.php", {{"action", "channel_submit"}, {"name", forged}, {"number", "R-1\r\n"}}, token).status, 200);

  struct Case {
    const char* command;
    int rows;
  };
  for (const Case& c : {Case{"accounts", 3}, Case{"channels", 1}}) {
    SCOPED_TRACE(c.command);
    const QByteArray listing = server.admin({c.command}).first;
    // Rows are counted as newline characters, so a newline printed raw from the forged name would
    // raise the count.
    EXPECT_EQ(listing.count('\n'), c.rows) << listing.toStdString();
    EXPECT_FALSE(listing.contains('\r'));
    for (const char raw : {'\x1b', '\x07', '\x7f'}) EXPECT_FALSE(listing.contains(raw)) << int(raw);
    EXPECT_FALSE(listing.contains("\xc2\x9b")) << "the one-byte escape of the C1 set";
    EXPECT_TRUE(listing.contains(R"(\n999)") && listing.contains(R"(\u001b[2J)") && listing.contains(R"(\u009b2J)"))
        << listing.toStdString();
  }
}

// Submits one channel, then names its owner to request-changes in several spellings of the mobile;
// each accepted spelling must also work with approve-channel and leave the channel approved.
TEST(ServerStaff, ChannelCommandsTakeTheNumberInTheProgramsForms) {
  ServerProcess server;
  ASSERT_TRUE(server.start()) << server.standardError().toStdString();
  ASSERT_EQ(server.post("index.php", registration("+919876501234", "Asha")).status, 200);
  const QByteArray token = QByteArray::fromStdString(
      server.post("index.php", {{"action", "login"}, {"mobile", "+919876501234"}, {"password", "secret1"}})
          .json()
          .value("token", ""));
  ASSERT_EQ(server.post("channel.php", {{"action", "channel_submit"}, {"name", "City News"}, {"number", "R-1"}}, token).status,
            200);
  struct Case {
    const char* number;
    int code;
  };
  // Accepted: ten bare digits, the +91 prefix, spaces, hyphens and parentheses. Refused: eight
  // digits, 91 without a plus, eleven digits after +91, and a letter O in place of a zero.
  const Case cases[] = {{"9876501234", 0}, {"+919876501234", 0}, {"+91 98765-01234", 0}, {"(98765) 01234", 0},
                        {"98765012", 1},   {"919876501234", 1},  {"+9198765012345", 1}, {"98765O1234", 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.number);
    EXPECT_EQ(server.admin({"request-changes", c.number, "Again."}).second, c.code);
    if (c.code == 0) {
      EXPECT_EQ(server.admin({"approve-channel", c.number}).second, 0);
      EXPECT_EQ(server.post("channel.php", {{"action", "channel_status"}}, token).json()["channel"]["verification_status"],
                "approved");
    }
  }
  const QByteArray help = ServerProcess::run({"--help"}).first;
  // The help text must name each of these quoted keys.
  for (const char* field : {"\"items\"", "\"category\"", "\"title\"", "\"description\"", "\"url\"", "\"image_path\""})
    EXPECT_TRUE(help.contains(field)) << field;
}

// Overwrites every page of the database file after its first with bytes no page has.
void damage(const QString& database) {
  QFile file(database);
  ASSERT_TRUE(file.open(QIODevice::ReadWrite));
  const qint64 size = file.size();
  // More than four 4096-byte pages, so there are data pages past the first to overwrite; the first
  // page is kept, so the file still starts with a database header.
  ASSERT_GT(size, 4 * 4096);
  ASSERT_TRUE(file.seek(4096));
  // Writing size - 4096 bytes from offset 4096 ends exactly at the old end, so the file keeps its
  // size.
  ASSERT_EQ(file.write(QByteArray(size - 4096, '\xab')), size - 4096);
}

// Damages the database under a running server, then checks that requests get 500 without the busy
// message, that standard error says the file is damaged and to restore it, and that a new start is
// refused.
TEST(ServerStaff, ADamagedDatabaseIsSaidToBeDamaged) {
  QTemporaryDir folder;
  const QString data = folder.path() + "/data";
  {
    ServerProcess first(data);
    ASSERT_TRUE(first.start()) << first.standardError().toStdString();
    ASSERT_EQ(first.post("index.php", registration("+919876543210", "Asha")).status, 200);
    // Stopping after one registration leaves the data written to the file before it is damaged.
    ASSERT_EQ(first.stop(), 0);
  }
  ServerProcess running(data);
  ASSERT_TRUE(running.start()) << running.standardError().toStdString();
  // The server is already running, so the damage is met by the queries that follow, not when the
  // database is opened.
  damage(data + "/vantrel.sqlite");
  // Met while serving: a server's fault, not a busy moment, and the staff hear what to do.
  struct Case {
    const char* file;
    Json body;
  };
  for (const Case& c : {Case{"index.php", {{"action", "login"}, {"mobile", "+919876543210"}, {"password", "secret1"}}},
                        Case{"index.php", {{"action", "policies"}}}}) {
    const RawReply reply = running.post(c.file, c.body);
    EXPECT_EQ(reply.status, 500) << reply.body.toStdString();
    EXPECT_NE(reply.json().value("error", ""), "The service is busy. Please try again.");
  }
  // Waits up to 30000 ms, since the message may be written after the replies.
  EXPECT_TRUE(running.errorOutputShows("is damaged", 30000));
  EXPECT_TRUE(running.standardError().contains("restore")) << running.standardError().toStdString();
  // Killed rather than stopped, so the test does not depend on an orderly end over a damaged file.
  running.kill();

  // Met at the start: the server does not start on it.
  ServerProcess again(data);
  // The same damaged file now stops the server before it starts.
  EXPECT_FALSE(again.start());
  EXPECT_TRUE(again.errorOutputShows("is damaged", 30000)) << again.standardError().toStdString();
}

}  // namespace
}  // namespace vantrel::test
