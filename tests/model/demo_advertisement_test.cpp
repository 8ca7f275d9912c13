/*
 * Checks demoAdvertisement for every theme from -2 to 145. Themes in the portrait, square and
 * ribbon sets map to their matching asset path, and every other theme, negatives included, yields
 * no advertisement.
 */
#include "app/model/demo_advertisement.h"

#include <gtest/gtest.h>

#include <set>

namespace vantrel {
namespace {

TEST(DemoAdvertisement, EachAdvertisingThemeGetsItsSampleShape) {
  const std::set<int> portrait = {0, 3, 4, 9, 40, 41, 75, 76, 100, 126, 130, 131};
  const std::set<int> square = {8, 95, 127, 129, 132, 133, 134, 135, 136, 137, 138, 139};
  const std::set<int> ribbon = {10, 121};
  // The range runs past both ends of the listed themes so that out-of-range values are checked to
  // return nullopt as well.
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

}  // namespace
}  // namespace vantrel
