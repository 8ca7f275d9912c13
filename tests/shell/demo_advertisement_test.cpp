/*
 * Checks that demoAdvertisement gives a portrait, square or ribbon sample picture only for the
 * theme ids listed in the three sets, and no value for any other id. It also checks
 * festivalPreviewAsset against a table of festival preview pictures, including ids that have none.
 */
#include "app/shell/demo_advertisement.h"

#include <gtest/gtest.h>

#include <set>

namespace vantrel {
namespace {

TEST(DemoAdvertisement, EachAdvertisingThemeGetsItsSampleShape) {
  const std::set<int> portrait = {0, 3, 4, 9, 40, 41, 75, 76, 100, 126, 130, 131};
  const std::set<int> square = {8, 95, 127, 129, 132, 133, 134, 135, 136, 137, 138, 139};
  const std::set<int> ribbon = {10, 121};
  // The loop runs past both ends of the listed ids, so negative and too-large ids must also give
  // std::nullopt. The three sets share no id, so at most one of the assignments below fires for a
  // theme.
  for (int theme = -2; theme <= 145; ++theme) {
    std::optional<QString> expected;
    if (portrait.count(theme)) expected = "assets/advertisements/vantrel-portrait.png";
    if (square.count(theme)) expected = "assets/advertisements/vantrel-square.png";
    if (ribbon.count(theme)) expected = "assets/advertisements/vantrel-ribbon.png";
    EXPECT_EQ(demoAdvertisement(theme), expected) << "theme " << theme;
  }
  EXPECT_EQ(demoAdvertisement(1), std::nullopt);
  EXPECT_EQ(demoAdvertisement(121), QString("assets/advertisements/vantrel-ribbon.png"));
  EXPECT_EQ(demoAdvertisement(130), QString("assets/advertisements/vantrel-portrait.png"));
}

TEST(FestivalPreviewAsset, NamesThePictureOfTheThemesFestival) {
  const struct {
    int theme;
    std::optional<QString> asset;
  } cases[] = {
      {42, "assets/previews/festival-navratri.webp"},  {94, "assets/previews/festival-navratri.webp"},
      {57, "assets/previews/festival-dussehra.webp"},  {11, "assets/previews/festival-diwali.webp"},
      {60, "assets/previews/festival-karwa.webp"},     {50, "assets/previews/festival-govardhan.webp"},
      {65, "assets/previews/festival-bhai.webp"},      {0, std::nullopt},
      {66, std::nullopt},                              {-1, std::nullopt},
  };
  // Ids 42 and 94 expect the same picture, so the mapping need not be one-to-one. The ids 0, 66
  // and -1 expect no asset at all.
  for (const auto& c : cases) EXPECT_EQ(festivalPreviewAsset(c.theme), c.asset) << "theme " << c.theme;
}

}  // namespace
}  // namespace vantrel
