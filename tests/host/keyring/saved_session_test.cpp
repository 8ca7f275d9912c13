#include "host/session_channel.h"

#include "tests/support/test_support.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusObjectPath>
#include <QDBusVariant>
#include <QDirIterator>
#include <QProcess>

#include <optional>

namespace vantrel::host {
namespace {

// A secret as the Secret Service passes it: (session, parameters, value, content type).
struct Secret {
  QDBusObjectPath session;
  QByteArray parameters;
  QByteArray value;
  QString contentType;
};

QDBusArgument& operator<<(QDBusArgument& out, const Secret& secret) {
  out.beginStructure();
  out << secret.session << secret.parameters << secret.value << secret.contentType;
  out.endStructure();
  return out;
}

const QDBusArgument& operator>>(const QDBusArgument& in, Secret& secret) {
  in.beginStructure();
  in >> secret.session >> secret.parameters >> secret.value >> secret.contentType;
  in.endStructure();
  return in;
}

}  // namespace
}  // namespace vantrel::host

Q_DECLARE_METATYPE(vantrel::host::Secret)

namespace vantrel::host {
namespace {

// This test's own keyring, as a person's desktop would lock it, unlock it with its password
// ("vantrel", see tests/support/with_keyring) and delete an item in a keyring manager.
class Keyring {
 public:
  static QDBusMessage call(const QString& path, const QString& interface, const QString& method,
                           const QVariantList& arguments = {}) {
    QDBusMessage message = QDBusMessage::createMethodCall("org.freedesktop.secrets", path, interface, method);
    message.setArguments(arguments);
    const QDBusMessage reply = QDBusConnection::sessionBus().call(message);
    EXPECT_EQ(reply.type(), QDBusMessage::ReplyMessage) << method.toStdString() << ": " << reply.errorMessage().toStdString();
    return reply;
  }
  static QDBusObjectPath defaultCollection() {
    const QDBusMessage reply = call(kSecrets, "org.freedesktop.Secret.Service", "ReadAlias", {QStringLiteral("default")});
    return reply.arguments().isEmpty() ? QDBusObjectPath() : qdbus_cast<QDBusObjectPath>(reply.arguments().at(0));
  }
  static bool locked() {
    const QDBusMessage reply = call(defaultCollection().path(), "org.freedesktop.DBus.Properties", "Get",
                                    {QStringLiteral("org.freedesktop.Secret.Collection"), QStringLiteral("Locked")});
    return !reply.arguments().isEmpty() && qdbus_cast<QDBusVariant>(reply.arguments().at(0)).variant().toBool();
  }
  static void lock() {
    call(kSecrets, "org.freedesktop.Secret.Service", "Lock",
         {QVariant::fromValue(QList<QDBusObjectPath>{defaultCollection()})});
    ASSERT_TRUE(locked());
  }
  // With the password, as the desktop's login does: no prompt.
  static void unlock() {
    qDBusRegisterMetaType<Secret>();
    const QDBusMessage opened = call(kSecrets, "org.freedesktop.Secret.Service", "OpenSession",
                                     {QStringLiteral("plain"), QVariant::fromValue(QDBusVariant(QString()))});
    ASSERT_EQ(opened.arguments().size(), 2);
    const Secret password{qdbus_cast<QDBusObjectPath>(opened.arguments().at(1)), {}, "vantrel", "text/plain"};
    call(kSecrets, "org.gnome.keyring.InternalUnsupportedGuiltRiddenInterface", "UnlockWithMasterPassword",
         {QVariant::fromValue(defaultCollection()), QVariant::fromValue(password)});
    ASSERT_FALSE(locked());
  }
  // The program's item deleted, as a keyring manager does.
  static void deleteLogin() {
    QProcess tool;
    tool.start("secret-tool", {"clear", "server", "Corvail/Vantrel/session"});
    ASSERT_TRUE(tool.waitForFinished(10000));
    ASSERT_EQ(tool.exitCode(), 0) << tool.readAllStandardError().toStdString();
  }

 private:
  static inline const QString kSecrets = QStringLiteral("/org/freedesktop/secrets");
};

using engine::EncodableList;
using engine::EncodableMap;
using engine::EncodableValue;
using engine::MethodReply;

// The module's side of "vantrel/session" against the real keyring of this test's D-Bus session.
class SavedSessionTest : public ::testing::Test {
 protected:
  SavedSessionTest() : channel_(openSessionChannel(link_.host())) {}
  ~SavedSessionTest() override {
    if (Keyring::locked()) Keyring::unlock();
    call("write", EncodableMap{{"value", EncodableValue()}});
  }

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

  // What a read answers: "null", the value, or "CODE: message".
  std::string readOutcome() {
    const MethodReply reply = call("read");
    if (reply.kind == MethodReply::Kind::Error) return reply.errorCode + ": " + reply.errorMessage;
    if (reply.value.isNull()) return "null";
    const std::string* text = reply.value.as<std::string>();
    return text ? *text : "<not text>";
  }
  // The same with the keyring locked, which is opened again afterwards.
  std::string readWhileLocked() {
    Keyring::lock();
    const std::string outcome = readOutcome();
    Keyring::unlock();
    return outcome;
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

// A login kept in a locked keyring cannot be read (the prompt that would open it cannot show here,
// as when a person dismisses it), and while the keyring is locked a login deleted from it cannot
// be told from one kept: both are said. Once the keyring is open and holds none, the login is gone
// for good: nothing is said, then or at a later start with the keyring locked again.
TEST_F(SavedSessionTest, ALockedKeyringKeepsTheLoginUnreadableUntilItOpensWithoutIt) {
  const std::string unreadable = "WINDOWS_SESSION: Could not read the saved login.";
  const std::string login = "d41d8cd98f00b204e9800998ecf8427e-login";
  EXPECT_EQ(readOutcome(), "null") << "nobody signed in";
  EXPECT_EQ(readWhileLocked(), "null") << "nobody signed in, keyring locked";

  ASSERT_EQ(write(login).kind, MethodReply::Kind::Success);
  EXPECT_EQ(readWhileLocked(), unreadable) << "kept in the locked keyring";
  EXPECT_EQ(readOutcome(), login);

  Keyring::deleteLogin();
  EXPECT_EQ(readWhileLocked(), unreadable) << "deleted, but the keyring is locked";
  EXPECT_EQ(readOutcome(), "null") << "the open keyring holds no login";
  EXPECT_EQ(readWhileLocked(), "null") << "the login gone is no longer expected";

  ASSERT_EQ(write(login).kind, MethodReply::Kind::Success);
  EXPECT_EQ(readWhileLocked(), unreadable) << "a new sign-in is expected again";
}

}  // namespace
}  // namespace vantrel::host
