/*
 * Points the session bus at a socket path where nothing listens, then checks that reading, saving
 * and removing the login over the "vantrel/session" channel each fail with code WINDOWS_SESSION
 * and their own sentence. It also checks that the value meant for saving turns up in no file under
 * the home folder.
 */
#include "host/session_channel.h"

#include "tests/support/test_support.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDirIterator>

#include <optional>

namespace vantrel::host {
namespace {

using engine::EncodableMap;
using engine::EncodableValue;
using engine::MethodReply;

// Without a reachable keyring the session is neither read nor saved, and never lands in a file.
TEST(SavedSessionWithoutKeyring, FailsWithTheChannelsSentences) {
  // This is set before the link and channel are created, so their keyring calls see only this
  // address.
  qputenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/vantrel-test-bus");
  engine::MessageLink link;
  const auto channel = openSessionChannel(link.host());
  auto call = [&](const std::string& method, const EncodableValue& arguments) {
    std::optional<MethodReply> reply;
    engine::MethodChannel(link.module(), kSessionChannel)
        .invokeMethod(method, arguments, [&](const MethodReply& r) { reply = r; });
    test::waitUntil([&] { return reply.has_value(); });
    return reply.value_or(MethodReply::error("NONE", "no reply"));
  };

  struct Case {
    const char* method;
    EncodableValue arguments;
    const char* message;
  };
  const Case cases[] = {
      {"read", EncodableValue(), "Could not read the saved login."},
      {"write", EncodableMap{{"value", "clear-text-marker"}}, "Could not securely save this login."},
      {"write", EncodableMap{{"value", EncodableValue()}}, "Could not remove the saved login."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message);
    const MethodReply reply = call(c.method, c.arguments);
    EXPECT_EQ(reply.kind, MethodReply::Kind::Error);
    EXPECT_EQ(reply.errorCode, "WINDOWS_SESSION");
    EXPECT_EQ(reply.errorMessage, c.message);
  }
  // A failed save must not fall back to a file, so the whole home tree is searched for the marker,
  // hidden files included.
  QDirIterator files(test::homeDir(), QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
  while (files.hasNext()) {
    const QString path = files.next();
    EXPECT_FALSE(test::readFile(path).contains("clear-text-marker")) << path.toStdString();
  }
}

}  // namespace
}  // namespace vantrel::host
