#include "app/account/account_api.h"
#include "app/model/profile_store.h"

#include <gtest/gtest.h>

namespace vantrel {
namespace {

TEST(AccountKey, SignedOutByDefault) {
  EXPECT_EQ(&AccountApi::instance(), &AccountApi::instance());
  EXPECT_EQ(AccountApi::instance().user(), std::nullopt);
  EXPECT_EQ(ProfileStore::accountKey(AccountApi::instance().user()), QStringLiteral("guest"));
}

}  // namespace
}  // namespace vantrel
