/*
 * Drives the account client end to end against a local HTTPS server and a FakeHost through
 * AccountFixture. The tests check the wire format of requests, how replies and transport failures
 * become user-facing sentences, and how the signed-in session is stored, restored and ended. Each
 * test builds its own fixture and signs in through f.login() where it needs a session. It then
 * reads the server's recorded requests, the host's recorded calls and writes, and the fixture's
 * count of changed notifications. outcome() reduces a future to "ok" or the failure's sentence, so
 * case tables compare one string each. Several tests hold a reply or a host read so that a session
 * change lands while a request is still open.
 */
#include "tests/account/account_fixture.h"

#include <gtest/gtest.h>

#include <QDateTime>
#include <QTcpServer>

namespace vantrel::test {
namespace {

// The action's name chooses the endpoint file. When the caller already passed an "action" key, the
// real action overwrites it in its place, which is first for "me" here. Otherwise action is
// appended after the caller's fields and, for login_devices, after the device fields. Every other
// key keeps the order the caller gave it.
TEST(AccountWire, PostsOrderedJsonToTheFileOfTheAction) {
  AccountFixture f;
  ASSERT_EQ(outcome(f.api.request("policies")), "ok");
  ASSERT_EQ(outcome(f.login()), "ok");
  // Reads the token back from the record the host stored at sign-in. With no signed-in user the
  // empty string makes every authorization check below fail instead of reading the store.
  const std::string token = f.api.user() ? f.host.storedJson()["token"].get<std::string>() : "";
  // Drops the policies and login requests so that only the four requests below are compared, by
  // index.
  f.server.clearRequests();
  ASSERT_EQ(outcome(f.api.request("me", {{"action", "spoofed"}, {"extra", 1}})), "ok");
  ASSERT_EQ(outcome(f.api.request("channel_status")), "ok");
  ASSERT_EQ(outcome(f.api.request("push_inbox", {{"before_id", "12"}})), "ok");
  ASSERT_EQ(outcome(f.api.request("login_devices", {{"include_history", true}})), "ok");

  struct Expected {
    const char* path;
    const char* body;
  };
  // Bodies are compared byte for byte, so key order is part of what is checked. For example,
  // before_id comes ahead of action because the caller supplied it.
  const Expected expected[] = {
      {"/vantrel/api/v1/index.php", R"({"action":"me","extra":1})"},
      {"/vantrel/api/v1/channel.php", R"({"action":"channel_status"})"},
      {"/vantrel/api/v1/notifications.php", R"({"before_id":"12","action":"push_inbox"})"},
      {"/vantrel/api/v1/index.php",
       R"({"include_history":true,"device_name":"Linux PC - test","platform":"linux","action":"login_devices"})"},
  };
  const auto sent = f.server.requests();
  // Equal counts are required before the loop indexes both arrays in step.
  ASSERT_EQ(sent.size(), std::size(expected));
  for (std::size_t i = 0; i < sent.size(); ++i) {
    SCOPED_TRACE(expected[i].body);
    EXPECT_EQ(sent[i].method, "POST");
    EXPECT_EQ(sent[i].path, expected[i].path);
    EXPECT_EQ(sent[i].body, expected[i].body);
    EXPECT_EQ(sent[i].header("content-type"), "application/json; charset=utf-8");
    // Every signed-in request carries the same bearer token, including those without device
    // fields.
    EXPECT_EQ(sent[i].header("authorization"), QByteArray::fromStdString("Bearer " + token));
  }
}

// Signed out, neither the policies request nor login itself carries authorization. Only the login
// body gets device_name and platform, appended after the caller's fields and before action.
TEST(AccountWire, SignInCarriesTheDeviceAndNoTokenWhileSignedOut) {
  AccountFixture f;
  ASSERT_EQ(outcome(f.api.request("policies")), "ok");
  ASSERT_EQ(outcome(f.login()), "ok");
  const auto sent = f.server.requests();
  ASSERT_EQ(sent.size(), 2u);
  EXPECT_FALSE(sent[0].hasHeader("authorization"));
  EXPECT_FALSE(sent[1].hasHeader("authorization"));
  EXPECT_EQ(sent[0].body, R"({"action":"policies"})");
  EXPECT_EQ(sent[1].body, R"({"mobile":"+919876543210","password":"secret1","device_name":"Linux PC - test",)"
                          R"("platform":"linux","action":"login"})");
  // The host's call log shows that device information was asked for once across both requests.
  EXPECT_EQ(std::count(f.host.calls.begin(), f.host.calls.end(), "deviceInfo"), 1) << "only for login";
}

TEST(AccountWire, ARequestGoesOnWithoutDeviceFieldsWhenTheHostIsSilent) {
  // deviceInfoMs = 300 limits the wait for the host's device answer. With the host silent, the
  // wait runs out and login goes with only mobile, password and action.
  AccountFixture f({.deviceInfoMs = 300});
  f.host.deviceInfoSilent = true;
  ASSERT_EQ(outcome(f.login()), "ok");
  EXPECT_EQ(f.server.requests().at(0).body, R"({"mobile":"+919876543210","password":"secret1","action":"login"})");
}

// One fixture serves all cases. Each case scripts the next policies reply, then expects either
// "ok" or the exact sentence, code and device count that the AccountFailure carries.
TEST(AccountReplies, SizeCapErrorBodiesAndCodes) {
  AccountFixture f;
  // Builds an object whose serialized size is exactly size bytes: the 8-byte head, size - 10 x's
  // and the 2-byte tail. So padded(262144) holds 262134 x's and padded(262145) one more.
  auto padded = [](qsizetype size) -> QByteArray {
    const QByteArray head = "{\"pad\":\"";
    return head + QByteArray(size - head.size() - 2, 'x') + "\"}";
  };
  // Three entries, one of them the bare number 7. The device-limit case expects 2 devices, so the
  // non-object entry is dropped while {"id":5} without a name is kept.
  const Json devices = Json::array({{{"id", 4}, {"device_name", "A"}}, 7, {{"id", 5}}});
  struct Case {
    const char* name;
    ScriptedReply reply;
    QString sentence;
    std::optional<QString> code;
    std::size_t devices;
  };
  // Three fallback sentences. invalid is for a reply over the size cap. unavailable is for a body
  // that is not a JSON object. generic is for an unusable error text or a redirect.
  const QString invalid = "The account service returned an invalid response.";
  const QString unavailable = "The account service is not available yet. You can continue as guest.";
  const QString generic = "Unable to complete this request. Please try again.";
  // A reply of exactly 262144 bytes is read, and one byte more gives the invalid-response
  // sentence. Error text is shown as sent up to 499 UTF-16 units. At 500, or when it is not a
  // string, the generic sentence replaces it. U+0905 takes three UTF-8 bytes each, so its 499
  // units (1497 bytes) still pass, which shows the limit counts units, not bytes. Nesting 100000
  // levels deep must end as unavailable. A non-string code is dropped while the error text stays.
  const Case cases[] = {
      {"exactly the cap", ScriptedReply::raw(200, padded(262144), "application/json"), "ok", {}, 0},
      {"one byte over the cap", ScriptedReply::raw(200, padded(262145), "application/json"), invalid, {}, 0},
      {"error of 499", ScriptedReply::json(400, {{"error", std::string(499, 'e')}}), QString(499, 'e'), {}, 0},
      {"error of 500", ScriptedReply::json(400, {{"error", std::string(500, 'e')}}), generic, {}, 0},
      {"error of 499 UTF-16 units", ScriptedReply::json(400, {{"error", QString(499, QChar(0x905)).toStdString()}}),
       QString(499, QChar(0x905)), {}, 0},
      {"error not a string", ScriptedReply::json(400, {{"error", 5}}), generic, {}, 0},
      {"HTML error page", ScriptedReply::raw(404, "<html>Not found</html>"), unavailable, {}, 0},
      {"empty body", ScriptedReply::raw(500, ""), unavailable, {}, 0},
      {"invalid UTF-8", ScriptedReply::raw(200, "{\"a\":\"\xc3\x28\"}", "application/json"), unavailable, {}, 0},
      {"JSON but not an object", ScriptedReply::raw(200, "[1]", "application/json"), unavailable, {}, 0},
      {"nested deeper than a stack can copy",
       ScriptedReply::raw(200, "{\"a\": " + QByteArray(100000, '[') + QByteArray(100000, ']') + ", \"b\": 1, \"c\": 2}",
                          "application/json"),
       unavailable, {}, 0},
      {"device limit", ScriptedReply::json(409, {{"error", "Limit"}, {"code", "DEVICE_LIMIT"}, {"devices", devices}}),
       "Limit", "DEVICE_LIMIT", 2},
      {"code not a string", ScriptedReply::json(409, {{"error", "No"}, {"code", 3}}), "No", {}, 0},
      {"redirect not followed", ScriptedReply::redirect("https://127.0.0.1:1/elsewhere"), generic, {}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    f.server.script("policies", c.reply);
    try {
      // await() rethrows the failure. A case that reaches the next line therefore succeeded and
      // must be one that expects "ok".
      await(f.api.request("policies"));
      EXPECT_EQ(c.sentence, "ok");
    } catch (const AccountFailure& failure) {
      EXPECT_EQ(failure.error(), c.sentence);
      EXPECT_EQ(failure.code(), c.code);
      EXPECT_EQ(failure.devices().size(), c.devices);
    }
  }
  EXPECT_EQ(f.server.requests().size(), std::size(cases)) << "the redirect was not followed";
}

TEST(AccountReplies, TransportFailuresReadAsTheirSentences) {
  // connectMs 700 bounds reaching the server and completing TLS. exchangeMs 1500 bounds the wait
  // for the reply after that.
  AccountFixture f({.deviceInfoMs = 5000, .connectMs = 700, .exchangeMs = 1500, .maxReplyBytes = 262144});
  struct Case {
    const char* name;
    std::function<void()> arrange;
    QString sentence;
  };
  // Listening on port 0 takes a free port from the system. Closing it right away leaves a
  // localhost port that refuses connections.
  QTcpServer closed;
  ASSERT_TRUE(closed.listen(QHostAddress::LocalHost, 0));
  const quint16 closedPort = closed.serverPort();
  closed.close();
  // Each case changes one thing: VANTREL_SERVER_URL pointing at the refused port or at plain http,
  // stalled handshakes, a silent reply, an untrusted certificate, or a connection closed with no
  // reply. A plain http address gets the same sentence as a refused port.
  const Case cases[] = {
      {"closed port", [&] { qputenv("VANTREL_SERVER_URL", QByteArray("https://127.0.0.1:") + QByteArray::number(closedPort)); },
       "Cannot connect to the account service. Your local projects are still available."},
      {"no TLS within the connection limit", [&] { f.server.stallHandshakes(true); },
       "Cannot connect to the account service. Your local projects are still available."},
      {"silent server", [&] { f.server.script("policies", ScriptedReply::silent()); },
       "The connection timed out. Check your connection and try again."},
      {"untrusted certificate", [&] { f.server.useUntrustedCertificate(true); },
       "A secure connection could not be established. Please try again later."},
      // The network client tries a closed connection a few times before it gives up.
      {"connection closed without a reply", [&] { f.server.script("policies", ScriptedReply::closed(), 10); },
       "The account service could not complete the connection. Please try again."},
      {"plain http address", [&] { qputenv("VANTREL_SERVER_URL", f.server.url().replace("https", "http").toUtf8()); },
       "Cannot connect to the account service. Your local projects are still available."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The cases share one fixture, so these three calls undo whatever the previous case arranged
    // before the next one is set up.
    f.server.useEnvironment();
    f.server.stallHandshakes(false);
    f.server.useUntrustedCertificate(false);
    c.arrange();
    EXPECT_EQ(outcome(f.api.request("policies")), c.sentence);
    // Removes scripted replies a case did not use up, such as spare copies of the ten closed
    // replies.
    f.server.clearScripts();
  }
  // The same reset after the last case must give a working request again. This shows each failure
  // came from its arrangement alone.
  f.server.useEnvironment();
  f.server.stallHandshakes(false);
  f.server.useUntrustedCertificate(false);
  EXPECT_EQ(outcome(f.api.request("policies")), "ok") << "the server itself is fine";
}

TEST(AccountSession, SignInStoresTheRecordAndTellsListenersOnce) {
  AccountFixture f;
  // Taken before the sign-in so the stored expiry can be bounded from both sides: it must fall
  // between before and now, each plus 2,592,000,000 ms.
  const qint64 before = QDateTime::currentMSecsSinceEpoch();
  ASSERT_EQ(outcome(f.login()), "ok");
  // changed fired exactly once for the sign-in.
  EXPECT_EQ(f.notified, 1);
  ASSERT_TRUE(f.api.user());
  EXPECT_EQ((*f.api.user())["name"], "Asha Rao");
  const Json stored = f.host.storedJson();
  ASSERT_TRUE(stored.is_object());
  std::vector<std::string> keys;
  for (const auto& [key, value] : stored.items()) keys.push_back(key);
  // The record holds exactly these three keys, in this order.
  EXPECT_EQ(keys, (std::vector<std::string>{"token", "user", "expiresAt"}));
  // The stored user equals the in-memory user, not a reduced copy.
  EXPECT_EQ(stored["user"], *f.api.user());
  const qint64 expires = stored["expiresAt"].get<qint64>();
  EXPECT_GE(expires, before + 2592000000LL);
  EXPECT_LE(expires, QDateTime::currentMSecsSinceEpoch() + 2592000000LL);

  // A second program start finds the session in the host.
  AccountApi restarted(&f.host.module());
  int told = 0;
  QObject::connect(&restarted, &AccountApi::changed, [&] { ++told; });
  // restoreSession reads the record through the same host module the first client wrote to. It
  // emits changed once when it accepts the record.
  await(restarted.restoreSession());
  EXPECT_EQ(told, 1);
  EXPECT_EQ(restarted.user(), f.api.user());
  EXPECT_EQ(outcome(restarted.request("me")), "ok") << "the restored token is accepted";
}

TEST(AccountSession, InvalidSignInRepliesLeaveTheSessionAlone) {
  // A 64-character lowercase token, as the accepted sign-in form; the cases below change one thing
  // at a time.
  const std::string token(64, 'a');
  const Json user = {{"id", 1}, {"name", "A"}, {"mobile", kMobile}};
  struct Case {
    const char* name;
    Json reply;
  };
  // The token is refused when upper-case, 63 characters long or not a string. The user is refused
  // when missing, not an object, or without a mobile. A mobile of one space is refused even though
  // an email is present.
  const Case cases[] = {
      {"upper-case token", {{"token", std::string(64, 'A')}, {"user", user}}},
      {"63 characters", {{"token", std::string(63, 'a')}, {"user", user}}},
      {"token not a string", {{"token", 5}, {"user", user}}},
      {"no user", {{"token", token}}},
      {"user not an object", {{"token", token}, {"user", "A"}}},
      {"user without identity", {{"token", token}, {"user", {{"id", 1}, {"name", "A"}}}}},
      {"empty mobile", {{"token", token}, {"user", {{"id", 1}, {"mobile", " "}, {"email", "a@b.c"}}}}},
  };
  // One fixture for every case. Since nothing is accepted, each attempt starts signed out again.
  AccountFixture f;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    f.server.script("login", ScriptedReply::json(200, c.reply));
    EXPECT_EQ(outcome(f.login()), "The sign-in response was invalid. Please try again.");
    EXPECT_FALSE(f.api.user());
  }
  // No rejected reply reached the host or told listeners.
  EXPECT_TRUE(f.host.writes.empty());
  EXPECT_EQ(f.notified, 0);
}

TEST(AccountSession, UnauthorisedRepliesEndTheSessionOnlyByTheRules) {
  struct Case {
    const char* name;
    const char* action;
    ScriptedReply reply;
    bool signsOut;
  };
  // A 401 ends the session when its code is SESSION_INVALID or its error is "Please sign in
  // again.", but never for delete_external. Another code with 401, or SESSION_INVALID with 403, or
  // a 500 from logout leaves the session.
  const Case cases[] = {
      {"session invalid", "push_inbox", ScriptedReply::json(401, {{"code", "SESSION_INVALID"}, {"error", "Gone"}}), true},
      {"sign in again", "me", ScriptedReply::json(401, {{"error", "Please sign in again."}}), true},
      {"never for delete_external", "delete_external",
       ScriptedReply::json(401, {{"code", "SESSION_INVALID"}, {"error", "Please sign in again."}}), false},
      {"another code", "logout", ScriptedReply::json(401, {{"code", "WRONG"}, {"error", "Wrong password."}}), false},
      {"session invalid with another status", "logout", ScriptedReply::json(403, {{"code", "SESSION_INVALID"}}), false},
      {"failed logout", "logout", ScriptedReply::json(500, {{"error", "Try later."}}), false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A fresh fixture per case, because a case that signs out leaves no session for the next one.
    AccountFixture f;
    ASSERT_EQ(outcome(f.login()), "ok");
    f.server.script(c.action, c.reply);
    // Every scripted reply is a failure, so the request itself never succeeds. Only whether it
    // also cleared the session differs between cases.
    EXPECT_NE(outcome(f.api.request(c.action, {{"mobile", kMobile}, {"password", "x"}})), "ok");
    EXPECT_EQ(!f.api.user(), c.signsOut);
    if (c.signsOut) {
      // The erase reaches the host later than the request finishes; sessionWrites() waits for
      // pending writes before stored is checked.
      await(f.api.sessionWrites());
      EXPECT_FALSE(f.host.stored) << "the stored session is erased";
      // Two notifications: one from the sign-in and one from the forced sign-out.
      EXPECT_EQ(f.notified, 2);
    }
  }
  AccountFixture guest;
  // A 401 from login while signed out is only a failed sign-in with the server's sentence.
  EXPECT_EQ(outcome(guest.login(kMobile, "wrong")), "Incorrect mobile number or password.");
  EXPECT_TRUE(guest.host.writes.empty()) << "a 401 while signed out clears nothing";
}

TEST(AccountSession, SignOutAndDeletionEraseTheStoredSessionBeforeTheyFinish) {
  struct Case {
    const char* name;
    const char* action;
    Json body;
    bool signsOut;
  };
  // delete_external ends the session only for this account's mobile. "+91 98765-43210" matches
  // kMobile once spaces and hyphens are ignored; "+919000000000" does not.
  const Case cases[] = {
      {"logout", "logout", Json::object(), true},
      {"delete", "delete", {{"password", kPassword}}, true},
      {"delete_external of this account, written otherwise", "delete_external",
       {{"mobile", "+91 98765-43210"}, {"password", "x"}}, true},
      {"delete_external of another account", "delete_external", {{"mobile", "+919000000000"}, {"password", "x"}},
       false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    AccountFixture f;
    ASSERT_EQ(outcome(f.login()), "ok");
    // A 200 ms host write keeps the erase pending when the server answers. The checks below then
    // show the request waited for the erase before finishing.
    f.host.writeDelayMs = 200;
    f.server.script(c.action, ScriptedReply::json(200, {{"message", "Done."}}));
    const QFuture<Json> done = f.api.request(c.action, c.body);
    EXPECT_EQ(outcome(done), "ok");
    EXPECT_EQ(!f.api.user(), c.signsOut);
    EXPECT_EQ(!f.host.stored, c.signsOut) << "erased by the time the request finished";
  }
}

TEST(AccountSession, AChangedSessionFailsRequestsInFlight) {
  AccountFixture f;
  ASSERT_EQ(outcome(f.login()), "ok");
  // A held reply is sent only on releaseHeld(), which keeps the inbox request open.
  f.server.script("push_inbox", [] {
    ScriptedReply reply = ScriptedReply::json(200, {{"items", Json::array()}});
    reply.held = true;
    return reply;
  }());
  const QFuture<Json> inbox = f.api.request("push_inbox");
  // Clearing only after the server has logged the request ensures the session changes while the
  // request is in flight.
  ASSERT_TRUE(waitUntil([&] { return !f.server.requests("push_inbox").empty(); }));
  f.api.clearSession();
  f.server.releaseHeld();
  // A successful reply still becomes the account-changed failure, because the session it was sent
  // under is gone.
  EXPECT_EQ(outcome(inbox), "Your account changed. Please try again.");

  // Of two overlapping sign-ins only the later one finishes.
  const QFuture<Json> first = f.login();
  // Started before the first sign-in finishes, it supersedes it. The first then fails with the
  // account-changed sentence and the second's user stays.
  const QFuture<Json> second = f.login();
  EXPECT_EQ(outcome(first), "Your account changed. Please try again.");
  EXPECT_EQ(outcome(second), "ok");
  EXPECT_TRUE(f.api.user());
}

TEST(AccountSession, ASignOutOvertakenByTheEndOfItsSessionStillSignsOut) {
  struct Case {
    const char* name;
    bool otherSignIn;  // else another answer ended the session
    const char* expected;
  };
  // A logout overtaken by the end of its own session still resolves as "ok". One overtaken by a
  // different sign-in fails and leaves the new user signed in.
  for (const Case& c : {Case{"session ended", false, "ok"},
                        Case{"another sign-in meanwhile", true, "Your account changed. Please try again."}}) {
    SCOPED_TRACE(c.name);
    AccountFixture f;
    ASSERT_EQ(outcome(f.login()), "ok");
    ScriptedReply done = ScriptedReply::json(200, {{"message", "Done."}});
    done.held = true;
    f.server.script("logout", done);
    const QFuture<Json> signOut = f.api.request("logout");
    // Waits until the server has the logout before ending or replacing the session.
    ASSERT_TRUE(waitUntil([&] { return !f.server.requests("logout").empty(); }));
    if (c.otherSignIn)
      ASSERT_EQ(outcome(f.login()), "ok");
    else
      f.api.clearSession();
    f.server.releaseHeld();
    EXPECT_EQ(outcome(signOut), c.expected);
    // A user remains only when another sign-in happened, and it is that newer user.
    EXPECT_EQ(f.api.user().has_value(), c.otherSignIn);
  }
}

TEST(AccountSession, SessionWritesReachTheHostInOrderAndTheLastWins) {
  AccountFixture f;
  // Slows each host write to 100 ms so clearSession() arrives while the sign-in's record is still
  // being written.
  f.host.writeDelayMs = 100;
  const QFuture<Json> signIn = f.login();
  // Waits until the record write has started before clearing.
  ASSERT_TRUE(waitUntil([&] { return !f.host.writes.empty(); }));
  f.api.clearSession();
  await(f.api.sessionWrites());
  // The erase queues behind the record write rather than replacing it, so the host sees both, in
  // call order.
  ASSERT_EQ(f.host.writes.size(), 2u);
  EXPECT_TRUE(f.host.writes[0]) << "the record first";
  EXPECT_FALSE(f.host.writes[1]) << "then the erasure";
  EXPECT_FALSE(f.host.stored);
  EXPECT_EQ(outcome(signIn), "ok") << "its own write succeeded";
}

TEST(AccountSession, ASignInWhoseReplyCameInTimeSucceedsWhateverItsWriteTakes) {
  // exchangeMs 800 against a host write of 1500 ms. Once the reply has arrived, the write's time
  // does not count against the exchange limit.
  AccountFixture f({.deviceInfoMs = 5000, .connectMs = 15000, .exchangeMs = 800, .maxReplyBytes = 262144});
  f.host.writeDelayMs = 1500;
  EXPECT_EQ(outcome(f.login()), "ok");
  EXPECT_TRUE(f.api.user());
  EXPECT_EQ(f.notified, 1);
}

TEST(AccountSession, AFailedWriteAtSignInArrivesAsTheHostsFailure) {
  AccountFixture f;
  // The host refuses every write, so the sign-in fails with the host's sentence and listeners are
  // never told.
  f.host.writeFails = true;
  EXPECT_EQ(outcome(f.login()), "Could not securely save this login.");
  EXPECT_EQ(f.notified, 0);
  // Awaited directly, the failure is a HostChannelFailure carrying the host's code rather than an
  // AccountFailure. The catch order tells the two apart.
  try {
    await(f.login());
  } catch (const AccountFailure&) {
    ADD_FAILURE() << "not an account failure";
  } catch (const HostChannelFailure& failure) {
    EXPECT_EQ(failure.code(), "WINDOWS_SESSION");
  }
}

TEST(AccountSession, RestoreTakesOnlyAValidRecord) {
  const std::string token(64, 'c');
  const Json user = {{"id", 3}, {"name", "A"}, {"mobile", kMobile}};
  struct Case {
    const char* name;
    std::optional<std::string> stored;
    bool readFails;
    bool signedIn;
    bool erased;
  };
  // Builds the stored string from any three JSON values, so one case can break one field.
  auto record = [&](const Json& t, const Json& u, const Json& e) {
    return Json{{"token", t}, {"user", u}, {"expiresAt", e}}.dump();
  };
  // A record that parses as an object but has a fractional expiry, a malformed token or a user
  // without a mobile is erased, and listeners are told once. A missing, unreadable, non-JSON or
  // non-object record is left in place and nothing is told.
  const Case cases[] = {
      {"valid", record(token, user, 1700000000000LL), false, true, false},
      {"nothing stored", std::nullopt, false, false, false},
      {"read fails", record(token, user, 1), true, false, false},
      {"expiry a fraction", record(token, user, 1.5), false, false, true},
      {"token of wrong form", record("ABC", user, 1), false, false, true},
      {"user without identity", record(token, {{"id", 3}, {"mobile", ""}}, 1), false, false, true},
      {"not JSON", std::string("not json"), false, false, false},
      {"not an object", std::string("[1,2]"), false, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case gets its own host and client without signing in, so only the restore touches the
    // session.
    FakeHost host;
    host.stored = c.stored;
    host.readFails = c.readFails;
    AccountApi api(&host.module());
    int told = 0;
    QObject::connect(&api, &AccountApi::changed, [&] { ++told; });
    await(api.restoreSession());
    // Waits for any erase the restore queued before host.stored is checked.
    await(api.sessionWrites());
    EXPECT_EQ(api.signedIn(), c.signedIn);
    EXPECT_EQ(api.user().has_value(), c.signedIn);
    // changed fires once when a record is taken or erased, and not when it is only left in place.
    EXPECT_EQ(told, c.signedIn || c.erased ? 1 : 0);
    EXPECT_EQ(!host.stored.has_value(), c.erased || !c.stored) << "kept unless erased";
  }
}

TEST(AccountSession, ASignInDuringTheReadWins) {
  AccountFixture f;
  // The older record belongs to another mobile. Its expiry of 1 is still an integer, so only the
  // ordering decides the outcome.
  f.host.stored = Json{{"token", std::string(64, 'd')}, {"user", {{"mobile", "+910000000000"}}}, {"expiresAt", 1}}.dump();
  // The keyring answers the read only after the sign-in has finished, with the login stored before it.
  f.host.holdReads = true;
  const QFuture<void> restore = f.api.restoreSession();
  ASSERT_EQ(outcome(f.login()), "ok");
  ASSERT_EQ(f.host.heldReads.size(), 1u);
  f.host.heldReads.front()();
  // The late answer from the read must not replace the newer session, either in memory or in the
  // host.
  await(restore);
  await(f.api.sessionWrites());
  EXPECT_EQ((*f.api.user())["mobile"], kMobile);
  EXPECT_EQ(f.host.storedJson()["user"]["mobile"], kMobile);
}

}  // namespace
}  // namespace vantrel::test
