#include "host/session_channel.h"

#include "tests/support/test_support.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDirIterator>
#include <QProcess>

#include <optional>

namespace vantrel::host {
namespace {

using engine::EncodableList;
using engine::EncodableMap;
using engine::EncodableValue;
using engine::MethodReply;

// The module's side of "vantrel/session" against the real keyring of this test's D-Bus session.
class SavedSessionTest : public ::testing::Test {
 protected:
  SavedSessionTest() : channel_(openSessionChannel(link_.host())) {}
  ~SavedSessionTest() override { call("write", EncodableMap{{"value", EncodableValue()}}); }

  MethodReply call(const std::string& method, const EncodableValue& arguments = EncodableValue()) {
    std::optional<MethodReply> reply;
    engine::MethodChannel(link_.module(), kSessionChannel)
        .invokeMethod(method, arguments, [&](const MethodReply& r) { reply = r; });
    test::waitUntil([&] { return reply.has_value(); });
    EXPECT_TRUE(reply) << method << " got no reply";
    return reply.value_or(MethodReply::error("NONE", ""));
  }

  MethodReply write(const EncodableValue& value) { return call("write", EncodableMap{{"value", value}}); }

  EncodableValue read() {
    const MethodReply reply = call("read");
    EXPECT_EQ(reply.kind, MethodReply::Kind::Success) << reply.errorMessage;
    return reply.value;
  }

 private:
  engine::MessageLink link_;
  std::unique_ptr<engine::MethodChannel> channel_;
};

TEST_F(SavedSessionTest, KeepsWhatWasWrittenUntilItIsReplacedOrDeleted) {
  EXPECT_TRUE(read().isNull()) << "nothing saved yet";
  EXPECT_EQ(write(EncodableValue()).kind, MethodReply::Kind::Success) << "deleting nothing succeeds";

  const std::string session = R"({"token":"ab","user":{"id":7,"name":"Asha"},"expiresAt":1})";
  ASSERT_EQ(write(session).kind, MethodReply::Kind::Success);
  EXPECT_EQ(read(), EncodableValue(session));
  const std::string replacement = "{\"user\":{\"name\":\"\xe0\xa4\x85\"}}";
  ASSERT_EQ(write(replacement).kind, MethodReply::Kind::Success);
  EXPECT_EQ(read(), EncodableValue(replacement)) << "a later write replaces, UTF-8 intact";

  ASSERT_EQ(write("").kind, MethodReply::Kind::Success);
  EXPECT_TRUE(read().isNull()) << "an empty value reads as nothing saved";
  ASSERT_EQ(write(session).kind, MethodReply::Kind::Success);
  ASSERT_EQ(write(EncodableValue()).kind, MethodReply::Kind::Success);
  EXPECT_TRUE(read().isNull());
}

TEST_F(SavedSessionTest, TakesUpTo2560BytesAndKeepsTheOldValueBeyond) {
  const std::string fits(2560, 'a');
  ASSERT_EQ(write(fits).kind, MethodReply::Kind::Success);
  EXPECT_EQ(read(), EncodableValue(fits));

  const MethodReply tooLong = write(std::string(2561, 'b'));
  EXPECT_EQ(tooLong.kind, MethodReply::Kind::Error);
  EXPECT_EQ(tooLong.errorCode, "WINDOWS_SESSION");
  EXPECT_EQ(tooLong.errorMessage, "The saved login exceeds the storage limits.");
  EXPECT_EQ(read(), EncodableValue(fits));
}

TEST_F(SavedSessionTest, RefusesWritesWithoutAValue) {
  struct Case {
    const char* name;
    EncodableValue arguments;
    const char* message;
  };
  const Case cases[] = {
      {"no arguments", EncodableValue(), "Missing session value."},
      {"a list", EncodableList{"x"}, "Missing session value."},
      {"a map without value", EncodableMap{{"other", "x"}}, "Missing session value."},
      {"a number", EncodableMap{{"value", std::int32_t{5}}}, "Invalid session value."},
  };
  ASSERT_EQ(write("kept").kind, MethodReply::Kind::Success);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const MethodReply reply = call("write", c.arguments);
    EXPECT_EQ(reply.kind, MethodReply::Kind::Error);
    EXPECT_EQ(reply.errorCode, "INVALID_ARGUMENT");
    EXPECT_EQ(reply.errorMessage, c.message);
  }
  EXPECT_EQ(read(), EncodableValue("kept"));
}

// The session sits in the keyring under the program's service, and nowhere in the clear.
TEST_F(SavedSessionTest, LivesInTheKeyringOnly) {
  const std::string marker = "d41d8cd98f00b204e9800998ecf8427e-session-marker";
  ASSERT_EQ(write(marker).kind, MethodReply::Kind::Success);

  QProcess lookup;
  lookup.start("secret-tool", {"search", "--all", "--unlock", "server", "Corvail/Vantrel/session"});
  ASSERT_TRUE(lookup.waitForFinished(10000));
  const QByteArray found = lookup.readAllStandardOutput() + lookup.readAllStandardError();
  EXPECT_TRUE(found.contains("Vantrel")) << found.toStdString();

  for (const QString& root : {test::homeDir(), qEnvironmentVariable("XDG_CONFIG_HOME")}) {
    QDirIterator files(root, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (files.hasNext()) {
      const QString path = files.next();
      EXPECT_FALSE(test::readFile(path).contains(QByteArray::fromStdString(marker))) << path.toStdString();
    }
  }
}

}  // namespace
}  // namespace vantrel::host
