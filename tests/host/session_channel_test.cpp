#include "host/session_channel.h"

#include "tests/support/test_support.h"

#include <gtest/gtest.h>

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
  SessionChannelTest()
      : channel_(openSessionChannel(link_.host(), {.openBrowser = [this](const QUrl& url) {
                                      opened.push_back(url);
                                      return browserWorks;
                                    }})) {}

  MethodReply call(const std::string& method, const EncodableValue& arguments = EncodableValue()) {
    std::optional<MethodReply> reply;
    engine::MethodChannel(link_.module(), kSessionChannel)
        .invokeMethod(method, arguments, [&](const MethodReply& r) { reply = r; });
    EXPECT_TRUE(reply) << method << " got no reply before the call returned";
    return reply.value_or(MethodReply::error("NONE", ""));
  }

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
  const auto bytes = reply.value.toInt64();
  ASSERT_TRUE(bytes);
  EXPECT_GT(*bytes, 0);
  // Free space moves while other tests write, so compare against the same volume's figure loosely.
  const qint64 expected = QStorageInfo(test::homeDir()).bytesAvailable();
  EXPECT_LT(std::abs(*bytes - expected), qint64{1} << 30);
}

TEST_F(SessionChannelTest, DeviceInfoHasExactlyTheNameAndThePlatform) {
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
  for (const char* method : {"appVersionCode", "DiskFree", ""}) {
    SCOPED_TRACE(method);
    EXPECT_EQ(call(method).kind, MethodReply::Kind::NotImplemented);
  }
}

}  // namespace
}  // namespace vantrel::host
