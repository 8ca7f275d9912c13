#include "app/account/account_api.h"
#include "app/core/host_channel.h"
#include "app/model/profile_store.h"
#include "tests/account/account_fixture.h"

#include <gtest/gtest.h>

namespace vantrel {
namespace {

// The program's one account service starts with nobody signed in, so every folder is the guest's,
// and takes up the session the host keeps through the entry point's link: from then on every
// reader of it sees that account's key, until the session ends.
TEST(AccountKey, SignedOutByDefaultThenTheAccountOfTheSessionTheHostKeeps) {
  AccountApi& api = AccountApi::instance();
  EXPECT_FALSE(api.signedIn());
  EXPECT_EQ(api.user(), std::nullopt);
  EXPECT_EQ(ProfileStore::accountKey(api.user()), QStringLiteral("guest"));

  test::FakeHost host;
  const Json user = {{"id", 7}, {"name", "Asha Rao"}, {"mobile", "+919876543210"}};
  host.stored = Json{{"token", std::string(64, 'a')}, {"user", user}, {"expiresAt", 4102444800}}.dump();
  hostchannel::setMessenger(&host.module());
  test::await(api.restoreSession());
  const QString key = ProfileStore::accountKey(api.user());
  EXPECT_TRUE(api.signedIn());
  EXPECT_EQ(key, ProfileStore::accountKey(AccountUser(user)));
  EXPECT_NE(key, QStringLiteral("guest"));

  api.clearSession();
  test::await(api.sessionWrites());
  hostchannel::setMessenger(nullptr);
  EXPECT_EQ(ProfileStore::accountKey(api.user()), QStringLiteral("guest"));
  EXPECT_EQ(host.stored, std::nullopt) << "signing out erases the kept session";
}

}  // namespace
}  // namespace vantrel
