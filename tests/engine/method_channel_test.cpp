/*
 * Tests a method channel over a two-ended message link. A call made on one end reaches the handler
 * set on the other end under the same channel name, and the handler's answer comes back to the
 * caller's reply callback as a success, error or not-implemented reply. All of a test's channels
 * share the fixture's link. Handlers are removed when their channel is destroyed. Bytes that
 * cannot be decoded turn into malformed-message errors instead of reaching a handler.
 */
#include "engine/method_channel.h"

#include <gtest/gtest.h>

#include <optional>

namespace vantrel::engine {
namespace {

class ChannelTest : public ::testing::Test {
 protected:
  // Invokes on the module's end and returns the one reply, checking it came exactly once.
  MethodReply callFromModule(const std::string& channel, const std::string& method,
                             const EncodableValue& arguments = EncodableValue()) {
    // Counting the replies catches both a missing reply and a second one, which a plain optional
    // would hide.
    int replies = 0;
    MethodReply last;
    // The channel is a temporary, and the count is checked right after this statement, so the
    // reply must arrive before invokeMethod returns.
    MethodChannel(link.module(), channel).invokeMethod(method, arguments, [&](const MethodReply& r) {
      ++replies;
      last = r;
    });
    EXPECT_EQ(replies, 1);
    return last;
  }

  MessageLink link;
};

TEST_F(ChannelTest, RoutesModuleCallsToTheHostHandler) {
  MethodChannel session(link.host(), "vantrel/session");
  session.setMethodCallHandler([](const MethodCall& call, const MethodResult& result) {
    // A call without a "path" string leaves this null, so it falls through to notImplemented, as
    // appVersionCode does below.
    const std::string* path = stringEntry(call.arguments, "path");
    if (call.method == "diskFree" && path)
      result.success(std::int64_t{static_cast<std::int64_t>(path->size()) << 32});
    else
      result.notImplemented();
  });

  const MethodReply reply = callFromModule("vantrel/session", "diskFree", EncodableMap{{"path", "/tmp"}});
  ASSERT_EQ(reply.kind, MethodReply::Kind::Success);
  // "/tmp" has four characters, so the handler answers 4 << 32 = 17179869184, which is too wide
  // for 32 bits and checks that a 64-bit integer survives the round trip.
  EXPECT_EQ(reply.value.toInt64(), std::int64_t{4} << 32);
  EXPECT_EQ(callFromModule("vantrel/session", "appVersionCode").kind, MethodReply::Kind::NotImplemented);
}

TEST_F(ChannelTest, RoutesHostCallsToTheModuleHandlerAndNeverBackToTheSender) {
  std::vector<MethodCall> received;
  MethodChannel drops(link.module(), "vantrel/desktop_drop");
  drops.setMethodCallHandler([&](const MethodCall& call, const MethodResult&) { received.push_back(call); });

  MethodChannel hostSide(link.host(), "vantrel/desktop_drop");
  // No reply callback is given. The arguments hold a space and a non-ASCII character to show that
  // paths arrive byte for byte.
  hostSide.invokeMethod("filesDropped", EncodableList{"/a b/ç.mp4", "/c"});
  ASSERT_EQ(received.size(), 1u);
  EXPECT_EQ(received[0].method, "filesDropped");
  EXPECT_EQ(received[0].arguments, EncodableValue(EncodableList{"/a b/ç.mp4", "/c"}));

  // The module's own handler is not reachable from the module's end.
  std::optional<MethodReply> own;
  // A call from the module end is routed to handlers on the host end, where this name has no
  // handler. So the reply is NotImplemented and the module's own handler sees nothing, leaving
  // received at one.
  MethodChannel(link.module(), "vantrel/desktop_drop").invokeMethod("filesDropped", {}, [&](const MethodReply& r) {
    own = r;
  });
  EXPECT_EQ(received.size(), 1u);
  ASSERT_TRUE(own);
  EXPECT_EQ(own->kind, MethodReply::Kind::NotImplemented);
}

TEST_F(ChannelTest, HandlerAnswersReachTheCallerAsTheyWereGiven) {
  MethodChannel channel(link.host(), "answers");
  std::optional<MethodResult> deferred;
  channel.setMethodCallHandler([&](const MethodCall& call, const MethodResult& result) {
    if (call.method == "error") {
      result.error("PATH", "Missing storage path.", EncodableMap{{"k", 1.5}});
    } else if (call.method == "twice") {
      result.success("first");
      // Only the first answer counts; the check on "twice" below shows this later error never
      // reaches the caller.
      result.error("LATE", "ignored");
    } else if (call.method == "later") {
      // The result is copied out of the handler, so the reply is sent only when it is answered
      // after the handler has returned.
      deferred = result;
    } else if (call.method == "unanswered") {
      // Dropping the result without an answer must still release the caller.
    } else {
      result.notImplemented();
    }
  });

  const MethodReply error = callFromModule("answers", "error");
  ASSERT_EQ(error.kind, MethodReply::Kind::Error);
  EXPECT_EQ(error.errorCode, "PATH");
  EXPECT_EQ(error.errorMessage, "Missing storage path.");
  EXPECT_EQ(error.errorDetails, EncodableValue(EncodableMap{{"k", 1.5}}));

  const MethodReply twice = callFromModule("answers", "twice");
  ASSERT_EQ(twice.kind, MethodReply::Kind::Success);
  EXPECT_EQ(twice.value, EncodableValue("first"));

  EXPECT_EQ(callFromModule("answers", "other").kind, MethodReply::Kind::NotImplemented);
  // The handler returns without answering and drops its result, which still produces a
  // NotImplemented reply.
  EXPECT_EQ(callFromModule("answers", "unanswered").kind, MethodReply::Kind::NotImplemented);

  std::optional<MethodReply> late;
  MethodChannel caller(link.module(), "answers");
  caller.invokeMethod("later", {}, [&](const MethodReply& r) { late = r; });
  // No reply exists while the copied result is unanswered; answering it below delivers the reply
  // at that moment.
  EXPECT_FALSE(late);
  ASSERT_TRUE(deferred);
  deferred->success(true);
  ASSERT_TRUE(late);
  EXPECT_EQ(late->value, EncodableValue(true));
}

TEST_F(ChannelTest, UnknownAndReleasedChannelsAnswerNotImplemented) {
  EXPECT_EQ(callFromModule("nobody/listens", "read").kind, MethodReply::Kind::NotImplemented);
  {
    MethodChannel session(link.host(), "vantrel/session");
    session.setMethodCallHandler([](const MethodCall&, const MethodResult& r) { r.success(); });
    EXPECT_EQ(callFromModule("vantrel/session", "read").kind, MethodReply::Kind::Success);
  }
  // Leaving the scope destroyed the channel, and that removed its handler from the host end, so
  // the name answers like an unknown one again.
  EXPECT_FALSE(link.host().hasMessageHandler("vantrel/session"));
  EXPECT_EQ(callFromModule("vantrel/session", "read").kind, MethodReply::Kind::NotImplemented);
}

TEST_F(ChannelTest, MalformedMessagesBecomeErrorsOnBothSides) {
  bool handlerRan = false;
  MethodChannel channel(link.host(), "c");
  channel.setMethodCallHandler([&](const MethodCall&, const MethodResult& r) {
    handlerRan = true;
    r.success();
  });
  std::optional<Bytes> rawReply;
  // Tag 07 with size 05 claims a five-byte string, but only one byte follows, so this cannot
  // decode as a call. The host replies with an error envelope without running the handler.
  link.module().send("c", Bytes{0x07, 0x05, 'a'}, [&](const Bytes& b) { rawReply = b; });
  EXPECT_FALSE(handlerRan);
  ASSERT_TRUE(rawReply);
  const auto decoded = decodeReply(*rawReply);
  ASSERT_TRUE(decoded) << decoded.error;
  EXPECT_EQ(decoded.value->errorCode, kMalformedMessage);

  // 00 is a success envelope, but the 06 double after it has neither padding nor value bytes. The
  // caller fails to decode the reply and reports that as a malformed-message error.
  link.host().setMessageHandler("raw", [](const Bytes&, const BinaryReply& reply) { reply(Bytes{0x00, 0x06, 0x00}); });
  const MethodReply reply = callFromModule("raw", "anything");
  EXPECT_EQ(reply.kind, MethodReply::Kind::Error);
  EXPECT_EQ(reply.errorCode, kMalformedMessage);
}

}  // namespace
}  // namespace vantrel::engine
