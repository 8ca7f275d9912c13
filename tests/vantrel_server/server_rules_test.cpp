// The server's rules over its own database, in this process, with a clock the test moves.
#include "server/rules/account_rules.h"
#include "server/sqlite_store.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

namespace vantrel::server {
namespace {

TEST(ServerRules, ASessionEndsThirtyDaysAfterItsSignIn) {
  QTemporaryDir folder;
  SqliteStore store(folder.path() + "/vantrel.sqlite");
  AccountRules rules(store, {.hashCost = HashCost::least()});
  std::int64_t now = 1767225600;  // 2026-01-01
  rules.clock = [&] { return now; };
  ASSERT_EQ(rules.handle("register", {{"mobile", "+919876543210"}, {"password", "secret1"}, {"name", "Asha"},
                                      {"accepted_terms", true}, {"terms_version", "1"}, {"privacy_version", "1"}}, "")
                .status,
            200);
  std::string token;
  for (int device = 0; device < 3; ++device) {
    const Answer login = rules.handle("login", {{"mobile", "+919876543210"}, {"password", "secret1"}}, "");
    ASSERT_EQ(login.status, 200);
    token = login.body["token"];
  }
  EXPECT_EQ(store.sessionsOf(store.userByMobile("+919876543210")->id).at(0).tokenHash, tokenHash(token))
      << "only the token's hash is kept";
  EXPECT_NE(store.userByMobile("+919876543210")->passwordHash.find("$argon2id$"), std::string::npos);

  now += 30 * 86400 - 1;
  EXPECT_EQ(rules.handle("me", Json::object(), token).status, 200);
  now += 1;
  const Answer expired = rules.handle("me", Json::object(), token);
  EXPECT_EQ(expired.status, 401);
  EXPECT_EQ(expired.body["code"], "SESSION_INVALID");
  const Answer again = rules.handle("login", {{"mobile", "+919876543210"}, {"password", "secret1"}}, "");
  EXPECT_EQ(again.status, 200) << "expired sessions no longer count against the limit of 3 devices";
}

}  // namespace
}  // namespace vantrel::server
