/*
 * Drives the "vantrel/session" channel from the module's side of a MessageLink and checks the
 * host's answers: argument errors with their codes and sentences, free disk space, device info,
 * opening checked https links through a recording hook, and NotImplemented for unknown names. A
 * second part swaps in LockableKeyring, an in-memory store whose flags the test flips. It opens a
 * new channel for each call to check what a read reports across starts, once a login has been
 * saved, refused, signed out or deleted behind the program's back.
 */
#include "host/session_channel.h"

#include "tests/support/test_support.h"

#include <gtest/gtest.h>

#include <QDirIterator>
#include <QStorageInfo>
#include <QUrl>

#include <optional>

namespace vantrel::host {
namespace {

using engine::EncodableList;
using engine::EncodableMap;
using engine::EncodableValue;
using engine::MethodReply;

// The module's side of "vantrel/session", talking to the real handler over a link.
class SessionChannelTest : public ::testing::Test {
 protected:
  // The browser hook only records the link and answers with browserWorks, so no real browser
  // starts, and a failure can be staged by clearing that flag.
  SessionChannelTest()
      : channel_(openSessionChannel(link_.host(), {.openBrowser = [this](const QUrl& url) {
                                      opened.push_back(url);
                                      return browserWorks;
                                    }})) {}

  MethodReply call(const std::string& method, const EncodableValue& arguments = EncodableValue()) {
    std::optional<MethodReply> reply;
    engine::MethodChannel(link_.module(), kSessionChannel)
        .invokeMethod(method, arguments, [&](const MethodReply& r) { reply = r; });
    // There is no waiting here: every method these tests use must answer before invokeMethod
    // returns. A missing reply falls back to a NONE error, which then fails the caller's checks.
    EXPECT_TRUE(reply) << method << " got no reply before the call returned";
    return reply.value_or(MethodReply::error("NONE", ""));
  }

  // Every link handed to the browser hook, in order; a rejected link must never reach it.
  std::vector<QUrl> opened;
  bool browserWorks = true;

 private:
  engine::MessageLink link_;
  std::unique_ptr<engine::MethodChannel> channel_;
};

struct ErrorCase {
  const char* name;
  std::string method;
  EncodableValue arguments;
  std::string code;
  std::string message;
};

TEST_F(SessionChannelTest, RefusesBadArgumentsWithTheChannelsErrors) {
  const std::string insecure = "Only secure website links are allowed.";
  const ErrorCase cases[] = {
      {"diskFree without arguments", "diskFree", {}, "PATH", "Missing storage path."},
      {"diskFree with a number", "diskFree", EncodableMap{{"path", std::int32_t{5}}}, "PATH", "Missing storage path."},
      {"diskFree with an empty path", "diskFree", EncodableMap{{"path", ""}}, "STORAGE", "Could not read disk space."},
      {"diskFree with invalid UTF-8", "diskFree", EncodableMap{{"path", "/tmp/\xff"}}, "STORAGE",
       "Could not read disk space."},
      {"diskFree of a missing folder", "diskFree", EncodableMap{{"path", "/no/such/folder/here"}}, "STORAGE",
       "Could not read disk space."},
      {"openBrowser without a url", "openBrowser", EncodableList{}, "URL", "Invalid website link."},
      {"openBrowser plain http", "openBrowser", EncodableMap{{"url", "http://example.com"}}, "URL", insecure},
      {"openBrowser prefix in capitals", "openBrowser", EncodableMap{{"url", "HTTPS://example.com"}}, "URL", insecure},
      {"openBrowser with a double quote", "openBrowser", EncodableMap{{"url", "https://a.com/\"x"}}, "URL", insecure},
      {"openBrowser with a line feed", "openBrowser", EncodableMap{{"url", "https://a.com/\nx"}}, "URL", insecure},
      {"openBrowser with a backslash", "openBrowser", EncodableMap{{"url", "https://a.com\\x"}}, "URL", insecure},
      {"openBrowser with a NUL", "openBrowser", EncodableMap{{"url", std::string("https://a.com/\0x", 15)}}, "URL",
       insecure},
      {"openBrowser invalid UTF-8", "openBrowser", EncodableMap{{"url", "https://a.com/\xc3"}}, "URL",
       "Invalid website link."},
      {"openBrowser without a host", "openBrowser", EncodableMap{{"url", "https:///path"}}, "URL",
       "Invalid website link."},
      {"openBrowser with user info", "openBrowser", EncodableMap{{"url", "https://bank.com@evil.example/"}}, "URL",
       "Invalid website link."},
  };
  for (const ErrorCase& c : cases) {
    SCOPED_TRACE(c.name);
    const MethodReply reply = call(c.method, c.arguments);
    ASSERT_EQ(reply.kind, MethodReply::Kind::Error);
    EXPECT_EQ(reply.errorCode, c.code);
    EXPECT_EQ(reply.errorMessage, c.message);
    EXPECT_TRUE(reply.errorDetails.isNull());
  }
  EXPECT_TRUE(opened.empty());
}

TEST_F(SessionChannelTest, DiskFreeReportsTheBytesAvailableAsA64BitInteger) {
  const MethodReply reply = call("diskFree", EncodableMap{{"path", test::homeDir().toStdString()}});
  ASSERT_EQ(reply.kind, MethodReply::Kind::Success) << reply.errorMessage;
  // The figure must convert to a 64-bit integer; ASSERT_TRUE stops the test when it does not.
  const auto bytes = reply.value.toInt64();
  ASSERT_TRUE(bytes);
  EXPECT_GT(*bytes, 0);
  // Free space moves while other tests write, so compare against the same volume's figure loosely.
  const qint64 expected = QStorageInfo(test::homeDir()).bytesAvailable();
  // The allowed drift is just under 1 << 30 bytes (1 GiB): a reply of 50 GiB passes against a
  // fresh reading strictly between 49 and 51 GiB.
  EXPECT_LT(std::abs(*bytes - expected), qint64{1} << 30);
}

TEST_F(SessionChannelTest, DeviceInfoHasExactlyTheNameAndThePlatform) {
  // The argument is ignored, and the map must hold exactly device_name and platform, nothing more.
  const MethodReply reply = call("deviceInfo", EncodableValue("ignored"));
  ASSERT_EQ(reply.kind, MethodReply::Kind::Success);
  const auto* map = reply.value.as<EncodableMap>();
  ASSERT_TRUE(map);
  ASSERT_EQ(map->size(), 2u);
  const std::string* name = engine::stringEntry(reply.value, "device_name");
  ASSERT_TRUE(name);
  EXPECT_TRUE(name->starts_with("Linux PC - ")) << *name;
  EXPECT_EQ(*map->find("platform"), EncodableValue("linux"));
}

TEST_F(SessionChannelTest, OpenBrowserOpensCheckedSecureLinksAndReportsFailure) {
  const MethodReply ok = call("openBrowser", EncodableMap{{"url", "https://example.com/help?a=1"}});
  EXPECT_EQ(ok.kind, MethodReply::Kind::Success);
  EXPECT_TRUE(ok.value.isNull());
  ASSERT_EQ(opened.size(), 1u);
  EXPECT_EQ(opened[0], QUrl("https://example.com/help?a=1"));

  browserWorks = false;
  const MethodReply failed = call("openBrowser", EncodableMap{{"url", "https://example.com/"}});
  ASSERT_EQ(failed.kind, MethodReply::Kind::Error);
  EXPECT_EQ(failed.errorCode, "BROWSER");
  EXPECT_EQ(failed.errorMessage, "Could not open your default browser.");
}

TEST_F(SessionChannelTest, UnknownMethodsAreNotImplemented) {
  // Method names match exactly, so a capitalised known name and the empty name are refused like an
  // unknown one.
  for (const char* method : {"appVersionCode", "DiskFree", ""}) {
    SCOPED_TRACE(method);
    EXPECT_EQ(call(method).kind, MethodReply::Kind::NotImplemented);
  }
}

// A keyring holding one value that answers at once. Locked, it withholds every read, as a locked
// keyring does when its prompt is cancelled; open and empty, it has nothing; refusing, it fails
// every write and removal.
class LockableKeyring : public CredentialStore {
 public:
  // Locked wins over contents: a locked store withholds its value even when it holds one, and
  // answers with an empty payload.
  void read(std::function<void(Read, QByteArray)> done) override {
    if (locked) return done(Read::Withheld, {});
    // An empty value counts as nothing stored, so a store emptied by remove or by the test reads
    // as Missing.
    done(value.isEmpty() ? Read::Missing : Read::Found, value);
  }
  // A refused write leaves the earlier value in place and reports false.
  void write(QByteArray written, std::function<void(bool)> done) override {
    if (!refusing) value = std::move(written);
    done(!refusing);
  }
  void remove(std::function<void(bool)> done) override {
    if (!refusing) value.clear();
    done(!refusing);
  }
  QByteArray value;
  bool locked = false;
  bool refusing = false;
};

// The program's side of "vantrel/session" over that keyring, as one start of the program has it.
MethodReply callSession(const std::shared_ptr<LockableKeyring>& keyring, const std::string& method,
                        const EncodableValue& arguments = EncodableValue()) {
  // A new link and channel for each call stand for a fresh start of the program, with the same
  // keyring passed in each time.
  engine::MessageLink link;
  SessionServices services;
  services.credentials = keyring;
  const auto channel = openSessionChannel(link.host(), std::move(services));
  std::optional<MethodReply> reply;
  engine::MethodChannel(link.module(), kSessionChannel)
      .invokeMethod(method, arguments, [&](const MethodReply& r) { reply = r; });
  // There is no wait loop: LockableKeyring answers inside each call, so the reply is expected
  // before invokeMethod returns.
  return reply.value_or(MethodReply::error("NONE", "no reply"));
}

// A login saved earlier that a locked keyring then withholds is a read that failed, not a guest;
// signing out, or a login never saved, leaves nothing to tell.
TEST(SavedLoginFact, ALoginSavedEarlierThatTheKeyringWithholdsIsAFailedRead) {
  // The keyring answers every locked read the same way, with Withheld and no bytes. So the
  // different outcomes below rest on what earlier saves, sign-outs and open reads recorded outside
  // any single channel, and the final scan shows that this record is not the login itself in a
  // file.
  auto keyring = std::make_shared<LockableKeyring>();
  auto save = [&](const EncodableValue& value) { return callSession(keyring, "write", EncodableMap{{"value", value}}); };
  // What a start with the keyring locked and its prompt cancelled reads: "" for nothing.
  auto lockedRead = [&] {
    // The keyring is locked for this read only, so the saves and open reads around it see an open
    // keyring.
    keyring->locked = true;
    const MethodReply reply = callSession(keyring, "read");
    keyring->locked = false;
    if (reply.kind == MethodReply::Kind::Error) return reply.errorCode + ": " + reply.errorMessage;
    EXPECT_TRUE(reply.value.isNull());
    // A success from a locked read must carry no value; the empty string then stands for "no login
    // expected".
    return std::string();
  };
  const std::string unreadable = "WINDOWS_SESSION: Could not read the saved login.";
  const std::string login = "d41d8cd98f00b204e9800998ecf8427e-login-marker";

  EXPECT_EQ(lockedRead(), "") << "nobody ever signed in";
  ASSERT_EQ(save(login).kind, MethodReply::Kind::Success);
  EXPECT_EQ(lockedRead(), unreadable);
  EXPECT_EQ(callSession(keyring, "read").value, EncodableValue(login)) << "unlocked, the login is read";

  keyring->refusing = true;
  EXPECT_EQ(save("another").kind, MethodReply::Kind::Error);
  keyring->refusing = false;
  EXPECT_EQ(lockedRead(), unreadable) << "a failed write keeps the earlier login";

  ASSERT_EQ(save(EncodableValue()).kind, MethodReply::Kind::Success);
  EXPECT_EQ(lockedRead(), "") << "signed out";

  ASSERT_EQ(save(login).kind, MethodReply::Kind::Success);
  keyring->refusing = true;
  EXPECT_EQ(save(EncodableValue()).kind, MethodReply::Kind::Error);
  keyring->refusing = false;
  // This counts as a sign-out even though the refused removal left the login in the store.
  EXPECT_EQ(lockedRead(), "") << "signed out, though the keyring refused to let the login go";

  ASSERT_EQ(save(login).kind, MethodReply::Kind::Success);
  ASSERT_EQ(save("").kind, MethodReply::Kind::Success);
  EXPECT_EQ(lockedRead(), "") << "an empty value is no login";

  // Deleted from the keyring behind the program's back: while locked that cannot be told from a
  // login kept locked away; once it opens empty, the login is gone for good.
  ASSERT_EQ(save(login).kind, MethodReply::Kind::Success);
  // The value is emptied directly, as a deletion in a keyring manager would be, and the channel is
  // not told.
  keyring->value.clear();
  EXPECT_EQ(lockedRead(), unreadable);
  const MethodReply gone = callSession(keyring, "read");
  // This open read finds the value Missing, and that is what clears the expectation, so the next
  // locked read says nothing.
  EXPECT_EQ(gone.kind, MethodReply::Kind::Success);
  EXPECT_TRUE(gone.value.isNull());
  EXPECT_EQ(lockedRead(), "") << "a login found gone is no longer expected";

  ASSERT_EQ(save(login).kind, MethodReply::Kind::Success);
  // The last save leaves a login stored, and no file under home, hidden ones included, may contain
  // it.
  QDirIterator files(test::homeDir(), QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
  while (files.hasNext()) {
    const QString path = files.next();
    EXPECT_FALSE(test::readFile(path).contains(QByteArray::fromStdString(login))) << path.toStdString();
  }
}

}  // namespace
}  // namespace vantrel::host
