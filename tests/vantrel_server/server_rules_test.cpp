// The server's rules over its own database, in this process, with a clock the test moves.
#include "server/rules/account_rules.h"
#include "server/sqlite_store.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

namespace vantrel::server {
namespace {

// A test-driven clock pins the session lifetime at 30 days: one second before that the token still
// answers 200, and at that second it answers 401.
TEST(ServerRules, ASessionEndsThirtyDaysAfterItsSignIn) {
  QTemporaryDir folder;
  SqliteStore store(folder.path() + "/vantrel.sqlite");
  AccountRules rules(store, {.hashCost = HashCost::least()});
  std::int64_t now = 1767225600;  // 2026-01-01
  // The rules read time through this member, so every later change to now moves time for each
  // following handle call.
  rules.clock = [&] { return now; };
  ASSERT_EQ(rules.handle("register", {{"mobile", "+919876543210"}, {"password", "secret1"}, {"name", "Asha"},
                                      {"accepted_terms", true}, {"terms_version", "1"}, {"privacy_version", "1"}}, "")
                .status,
            200);
  std::string token;
  // Three logins fill the three-device limit named below; only the last token is kept.
  for (int device = 0; device < 3; ++device) {
    const Answer login = rules.handle("login", {{"mobile", "+919876543210"}, {"password", "secret1"}}, "");
    ASSERT_EQ(login.status, 200);
    token = login.body["token"];
  }
  EXPECT_EQ(store.sessionsOf(store.userByMobile("+919876543210")->id).at(0).tokenHash, tokenHash(token))
      << "only the token's hash is kept";
  EXPECT_NE(store.userByMobile("+919876543210")->passwordHash.find("$argon2id$"), std::string::npos);

  // 30 * 86400 - 1 = 2591999 seconds after sign-in, the last second the session still counts.
  now += 30 * 86400 - 1;
  EXPECT_EQ(rules.handle("me", Json::object(), token).status, 200);
  now += 1;
  const Answer expired = rules.handle("me", Json::object(), token);
  EXPECT_EQ(expired.status, 401);
  EXPECT_EQ(expired.body["code"], "SESSION_INVALID");
  // A fourth login right after the expiry succeeds only if the three expired sessions are not
  // counted.
  const Answer again = rules.handle("login", {{"mobile", "+919876543210"}, {"password", "secret1"}}, "");
  EXPECT_EQ(again.status, 200) << "expired sessions no longer count against the limit of 3 devices";
}

// From each peer, one success and three duplicate refusals are made; a later new mobile gets 429
// only where the per-address limit of 3 applies, since the overall limit of 100 is far off.
TEST(ServerRules, RegistrationsLockARemoteAddressButNoLoopbackOne) {
  struct Case {
    const char* peer;
    bool locked;
  };
  const Case cases[] = {{"127.0.0.1", false}, {"127.0.0.2", false}, {"::1", false}, {"192.0.2.7", true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.peer);
    QTemporaryDir folder;
    SqliteStore store(folder.path() + "/vantrel.sqlite");
    AccountRules rules(store, {.hashCost = HashCost::least(), .freeRegistrationFailures = 100,
                               .freeRegistrationFailuresFromAddress = 3});
    auto registers = [&](const std::string& mobile) {
      return rules.handle("register", {{"mobile", mobile}, {"password", "secret1"}, {"accepted_terms", true},
                                       {"terms_version", "1"}, {"privacy_version", "1"}}, "", c.peer).status;
    };
    ASSERT_EQ(registers("+919876543210"), 200);
    for (int i = 0; i < 3; ++i) ASSERT_EQ(registers("+919876543210"), 409) << i;
    EXPECT_EQ(registers("+919800000001"), c.locked ? 429 : 200);
  }
}

}  // namespace
}  // namespace vantrel::server
