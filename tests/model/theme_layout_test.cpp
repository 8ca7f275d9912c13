#include "app/model/theme_layout.h"

#include <gtest/gtest.h>

namespace vantrel {
namespace {

TEST(ThemeLayout, ClampsIdsAndKeepsJsonKeyOrder) {
  EXPECT_EQ(&layoutFor(-5), &layoutFor(0));
  EXPECT_EQ(&layoutFor(500), &layoutFor(143));
  std::vector<std::string> keys;
  const auto json = layoutFor(0).toJson();
  for (auto it = json.begin(); it != json.end(); ++it) keys.push_back(it.key());
  EXPECT_EQ(keys, (std::vector<std::string>{"color", "backgroundAsset", "ticker", "tickerColor", "tickerTextColor",
                                            "titleTextColor", "aspect", "media", "title", "panels", "fields",
                                            "transparentTitle", "center"}));
}

}  // namespace
}  // namespace vantrel
