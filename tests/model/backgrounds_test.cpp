/*
 * Tests the backdrop table and the rules that pick one for a theme. Rows 0 to 9 are studio colours
 * with one picture each, and rows 10 to 15 are festival backdrops with an aspect variant each. The
 * function under test in each case maps a theme number, together with any stored choice and the
 * aspect, to a row, an asset path or a list of choices.
 */
#include "app/model/backgrounds.h"

#include <gtest/gtest.h>

namespace vantrel {
namespace {

TEST(Backgrounds, TableRowsAndAssetPaths) {
  const auto& table = studioBackgrounds();
  // There are 16 rows; 0 to 9 are studio colours and 10 to 15 are festival backdrops, as the cases
  // below rely on.
  ASSERT_EQ(table.size(), 16);
  EXPECT_EQ(table[0].asset(), "assets/backgrounds/news-red.webp");
  EXPECT_EQ(table[9].asset(), "assets/backgrounds/news-silver.webp");
  EXPECT_EQ(table[12].asset(), "assets/backgrounds/festival-diwali.webp");
  EXPECT_EQ(table[15].id, "festival-bhai");
  EXPECT_EQ(table[13].label, QString::fromUtf8("Karwa Chauth · Moon & festive sieve"));
}

TEST(Backgrounds, FestivalBackdropOfEachFestivalGroup) {
  // Each festival backdrop row lists the themes that map to it; the last row lists themes,
  // including negatives and out-of-range values, that have no festival backdrop.
  const struct {
    std::optional<int> backdrop;
    std::initializer_list<int> themes;
  } cases[] = {
      {10, {42, 43, 54, 55, 90, 91, 92, 93, 94}},
      {11, {44, 45, 56, 57}},
      {12, {11, 12, 46, 47, 58, 59}},
      {13, {48, 49, 60, 61}},
      {14, {50, 51, 62, 63}},
      {15, {52, 53, 64, 65}},
      {std::nullopt, {-1, 0, 10, 13, 41, 66, 89, 95, 143, 144, 1000}},
  };
  for (const auto& c : cases)
    for (int theme : c.themes) EXPECT_EQ(festivalBackground(theme), c.backdrop) << "theme " << theme;
}

TEST(Backgrounds, DefaultBackdropFollowsFirstMatchingRule) {
  const struct {
    int theme;
    int expected;
  } cases[] = {
      {94, 10}, {12, 12},  {65, 15},                          // festival backdrop first
      {20, 0},  {142, 0},  {100, 0},                          // red list
      {143, 4}, {22, 4},   {96, 4},                           // blue list
      {23, 9},  {99, 9},                                      // silver list
      {27, 5},  {28, 3},   {32, 3},  {41, 8},                 // single themes
      {137, 7}, {0, 0},    {13, 3},  {105, 5}, {-3, 7}, {-10, 0}, {-21, 9},  // mod 10, non-negative
  };
  // The last rules fold any other theme into 0 to 9 with a non-negative remainder: 137 gives 7, -3
  // gives 7 and -21 gives 9.
  for (const auto& c : cases) EXPECT_EQ(defaultThemeBackground(c.theme), c.expected) << "theme " << c.theme;
}

TEST(Backgrounds, ChoicesPutOwnFestivalFirstAndOmitStudioColours) {
  // A festival theme is offered only festival rows, its own first and the rest in order; a theme
  // with no festival gets all 16 rows in order.
  EXPECT_EQ(backgroundChoices(12), QList<int>({12, 10, 11, 13, 14, 15}));
  EXPECT_EQ(backgroundChoices(94), QList<int>({10, 11, 12, 13, 14, 15}));
  EXPECT_EQ(backgroundChoices(65), QList<int>({15, 10, 11, 12, 13, 14}));
  EXPECT_EQ(backgroundChoices(0), QList<int>({0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15}));
  // A negative theme is offered the same list as theme 0.
  EXPECT_EQ(backgroundChoices(-7), backgroundChoices(0));
}

TEST(Backgrounds, EffectiveBackdropIndexAndVariant) {
  const struct {
    int theme;
    int stored;
    double aspect;
    int index;
    const char* asset;
  } cases[] = {
      // a festival theme overrides a studio colour; square counts as landscape
      {11, 3, 1.0, 12, "assets/backgrounds/festival-diwali-youtube.webp"},
      {58, 3, 9.0 / 16.0, 12, "assets/backgrounds/festival-diwali-reel.webp"},
      {58, -4, 9.0 / 16.0, 12, "assets/backgrounds/festival-diwali-reel.webp"},
      // a festival theme keeps another festival the user picked
      {46, 11, 16.0 / 9.0, 11, "assets/backgrounds/festival-dussehra-youtube.webp"},
      // a news theme may carry a festival backdrop, in its aspect's variant
      {0, 13, 16.0 / 9.0, 13, "assets/backgrounds/festival-karwa-youtube.webp"},
      {120, 13, 0.5625, 13, "assets/backgrounds/festival-karwa-reel.webp"},
      // out of range is clamped
      {0, 40, 16.0 / 9.0, 15, "assets/backgrounds/festival-bhai-youtube.webp"},
      {46, 40, 0.5, 15, "assets/backgrounds/festival-bhai-reel.webp"},
      {0, -2, 16.0 / 9.0, 0, "assets/backgrounds/news-red.webp"},
      // studio colours have one picture for every aspect
      {7, 7, 0.5625, 7, "assets/backgrounds/news-green.webp"},
      {7, 9, 1.0, 9, "assets/backgrounds/news-silver.webp"},
  };
  for (const auto& c : cases) {
    const EffectiveBackground got = effectiveBackground(c.theme, c.stored, c.aspect);
    EXPECT_EQ(got.index, c.index) << "theme " << c.theme << " stored " << c.stored;
    EXPECT_EQ(got.asset, QString::fromLatin1(c.asset)) << "theme " << c.theme << " stored " << c.stored;
  }
}

TEST(Backgrounds, FestivalPreviewFollowsTheFestivalBackdrop) {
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
  // The preview follows the festival backdrop row, so themes 42 and 94 share one, and themes with
  // no festival get none.
  for (const auto& c : cases) EXPECT_EQ(festivalPreviewAsset(c.theme), c.asset) << "theme " << c.theme;
}

}  // namespace
}  // namespace vantrel
