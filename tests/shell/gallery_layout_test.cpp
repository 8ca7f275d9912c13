/*
 * Checks the gallery's pure layout arithmetic against the built-in featured list. It covers row
 * and card sizes, the home screen sections, the all-themes grid at several widths, the column
 * counts of category and festival pages, and the themes-page filters. It also covers the view a
 * category page builds from its category, an optional festival, a chosen format and the featured
 * ids. No widget is created; each function is called with plain numbers and ids.
 */
#include "app/shell/gallery_layout.h"

#include <gtest/gtest.h>

namespace vantrel::gallery {
namespace {

// Passing std::nullopt asks for the built-in featured ids, which every test below uses as the
// server's list.
const QList<int> builtIn = featuredThemeIds(std::nullopt);

QList<int> idsOf(const QList<GalleryTheme>& themes) {
  QList<int> ids;
  for (const GalleryTheme& t : themes) ids.push_back(t.id);
  return ids;
}

TEST(GalleryLayout, RowSizes) {
  EXPECT_EQ(rowBase(1000), 360);
  EXPECT_EQ(rowBase(170), 160);
  EXPECT_EQ(rowBase(300), 260);
  EXPECT_EQ(cardStrip(1), 92);
  // The strip grows with text scale; 1.5 gives 128, which is 36 more than at scale 1.
  EXPECT_EQ(cardStrip(1.5), 128);

  // A themes-page row on a 1000-wide screen: pictures 202.5 high, widths by aspect.
  const CardRow row = evenRow({0, 7, 5}, 16.0 / 9.0, 1000, 1);
  // The row's picture height is shared by all its cards, and the card strip below it adds 92 at
  // scale 1. Each width is that height times the theme's aspect: 202.5 × 16/9 = 360, 202.5 × 1 =
  // 202.5, and 202.5 × 9/16 ≈ 113.9.
  EXPECT_DOUBLE_EQ(row.height, 202.5 + 92);
  EXPECT_DOUBLE_EQ(row.cards[0].width, 360);
  EXPECT_DOUBLE_EQ(row.cards[1].width, 202.5);
  EXPECT_NEAR(row.cards[2].width, 113.9, 0.05);

  // "Reels & Shorts" on the home screen: the first six reels, each 164 wide.
  const std::vector<Section> home = homeSections(builtIn);
  ASSERT_EQ(home.size(), 4u);
  EXPECT_EQ(home[0].title, "Special / Latest");
  EXPECT_EQ(home[0].themes, QList<int>({120, 96, 73, 29, 100, 92, 84}));
  EXPECT_EQ(home[1].title, "Browse Categories");
  EXPECT_EQ(home[2].themes, QList<int>({121, 122, 123, 124, 125, 97}));
  EXPECT_EQ(home[3].title, "Festivals");
  const CardRow reels = mixedRow(home[2].themes, 1000, 1);
  for (const CardSize& card : reels.cards) EXPECT_EQ(card.width, 164);
  // The row height is the picture height of a 9:16 card 164 wide, 164 / (9/16) ≈ 291.6, plus the
  // 92 strip.
  EXPECT_NEAR(reels.height, 164 / (9.0 / 16.0) + 92, 1e-9);
  // A landscape card in a mixed row is b wide.
  EXPECT_EQ(mixedRow({0}, 1000, 1).cards[0].width, 360);
}

TEST(GalleryLayout, AllThemesGridAtEachWidth) {
  const struct {
    double width;
    int twoOrOne, reelRows, lastRowSize, rows;
  } cases[] = {{600, 53, 10, 2, 63}, {1280, 53, 10, 2, 63}, {599, 106, 19, 1, 125}};
  for (const auto& c : cases) {
    const std::vector<GridRow> grid = allThemesGrid(c.width, 1);
    int reelRows = 0, otherRows = 0;
    // The first theme of a row decides whether it counts as a reel row, so rows are expected never
    // to mix reels with other formats.
    for (const GridRow& row : grid) (themeFormat(row.themes[0]) == "Reel" ? reelRows : otherRows)++;
    // Widths 600 and 1280 give identical grids, while 599 does not. The 106 non-reel cards sit two
    // per row (53 rows) when wide and one per row (106 rows) when narrow. The remaining 38 reels
    // take 10 rows when wide and 19 when narrow.
    EXPECT_EQ(otherRows, c.twoOrOne) << c.width;
    EXPECT_EQ(reelRows, c.reelRows) << c.width;
    EXPECT_EQ(int(grid.size()), c.rows) << c.width;
    EXPECT_EQ(grid.back().themes.size(), c.lastRowSize) << c.width;
    int cards = 0;
    for (const GridRow& row : grid) cards += int(row.themes.size());
    // Whatever the width, every one of the 144 catalogue themes is placed exactly once.
    EXPECT_EQ(cards, 144);
  }
  const std::vector<GridRow> wide = allThemesGrid(1000, 1);
  EXPECT_EQ(wide.back().themes, QList<int>({5, 6}));
  EXPECT_EQ(wide.back().capacity, 4);
  // The last reel row holds only two cards but keeps its kind's capacity of 4, so its cards match
  // the width of the full rows above. The subtracted amount grows with the number of gaps between
  // cards: 36 for four columns, 12 for two.
  EXPECT_DOUBLE_EQ(wide.back().cardWidth, (1000 - 32 - 36) / 4.0);  // a short last row keeps its kind's width
  EXPECT_EQ(wide.front().themes, QList<int>({142, 143}));
  EXPECT_DOUBLE_EQ(wide.front().cardWidth, (1000 - 32 - 12) / 2.0);
  EXPECT_DOUBLE_EQ(wide.front().height, wide.front().cardWidth / (16.0 / 9.0) + 92);
}

TEST(GalleryLayout, CategoryGrid) {
  const struct {
    const char* format;
    double width;
    int columns;
  } cases[] = {{"Reel", 1100, 6}, {"Reel", 100, 1}, {"Landscape", 100, 1}, {"All", 100, 1},
               {"Landscape", 1400, 4}, {"Square", 700, 2}, {"Reel", 5000, 6}, {"All", 5000, 4}};
  // Columns never fall below 1 on a tiny width. They stop growing at 6 for reels and 4 for the
  // other formats, as the 5000-wide cases show.
  for (const auto& c : cases) EXPECT_EQ(categoryColumns(c.format, c.width), c.columns) << c.format << c.width;
  EXPECT_EQ(categoryCellWidth(10, 1), 1);
  // Even an empty row has a height, 244 at width 300.
  EXPECT_EQ(categoryRowHeight({}, 300, 1), 244);
  // A text scale of 1.5 grows every row by 36.
  EXPECT_DOUBLE_EQ(categoryRowHeight({0}, 320, 1.5) - categoryRowHeight({0}, 320, 1), 36);
  const struct {
    double width;
    int columns;
  } festivalCases[] = {{100, 1}, {360, 2}, {800, 4}, {2000, 4}};
  // Festival columns run from 1 up to a cap of 4.
  for (const auto& c : festivalCases) EXPECT_EQ(festivalColumns(c.width), c.columns);
}

TEST(GalleryLayout, ThemesPageFilters) {
  const auto search = [](const char* text) {
    Filters f;
    f.search = QString::fromUtf8(text);
    return idsOf(filterThemes(f, builtIn));
  };
  EXPECT_EQ(search("DIWALI"), QList<int>({58, 59, 46, 47, 11, 12}));
  // Search ignores case, and an empty search matches all 144 themes.
  EXPECT_EQ(search("DIWALI"), search("diwali"));
  EXPECT_EQ(search("").size(), 144);
  // "news" matches the raw category too, and the search is not trimmed.
  const QList<int> news = search("news");
  EXPECT_TRUE(news.contains(128));  // "Emerald market news desk"
  // A theme can match through its category alone.
  EXPECT_TRUE(news.contains(126));  // title without "news", category "News"

  Filters none;
  none.category = "Festivals & Wishes";
  none.size = "Reel";
  none.layout = "Double Video";
  EXPECT_TRUE(filterThemes(none, builtIn).isEmpty());
  // When the filters leave no theme, no section is produced, so no empty heading is shown.
  EXPECT_TRUE(themesPageSections(filterThemes(none, builtIn), none.category, builtIn).empty());

  Filters sports;
  sports.category = "Sports & Elections";
  const std::vector<Section> sections = themesPageSections(filterThemes(sports, builtIn), sports.category, builtIn);
  ASSERT_EQ(sections.size(), 1u);
  EXPECT_EQ(sections[0].title, "Sports & Elections");
  EXPECT_EQ(sections[0].themes.size(), 11);

  // With no filter a theme of several categories shows in each of their sections.
  const std::vector<Section> all = themesPageSections(filterThemes(Filters{}, builtIn), "All", builtIn);
  EXPECT_EQ(all.size(), 18u);
  int with100 = 0;
  for (const Section& s : all) with100 += s.themes.contains(100);
  // With the category All there are 18 sections, and theme 100 appears in two of them because it
  // belongs to two categories.
  EXPECT_EQ(with100, 2);
}

TEST(GalleryLayout, CategoryPages) {
  const struct {
    const char* category;
    std::optional<QString> festival;
    std::optional<QString> chosen;
    QList<int> featured;
    const char* title;
    QStringList options;
    const char* current;
    QList<int> themes;
  } cases[] = {
      {"Featured", std::nullopt, std::nullopt, builtIn, "Featured", {"Landscape", "Reel"}, "Landscape",
       {120, 96, 73, 29, 100, 92}},
      {"Featured", std::nullopt, QString("Reel"), builtIn, "Featured", {"Landscape", "Reel"}, "Reel", {84}},
      // The server's order counts, not the catalogue's.
      {"Featured", std::nullopt, std::nullopt, {0, 142}, "Featured", {"Landscape"}, "Landscape", {0, 142}},
      {"Featured", std::nullopt, std::nullopt, {}, "Featured", {}, "", {}},
      {"Diwali", QString("Diwali"), std::nullopt, builtIn, "Diwali", {"All", "Landscape", "Reel", "Square"}, "All",
       {58, 59, 46, 47, 11, 12}},
      {"Festivals", QString("Diwali"), QString("Square"), builtIn, "Diwali", {"All", "Landscape", "Reel", "Square"},
       "Square", {46, 47, 11, 12}},
      // A chosen format the page does not offer falls back to the first option.
      {"Sports & Elections", std::nullopt, QString("Square"), builtIn, "Sports & Elections", {"Landscape", "Reel"},
       "Landscape", {141, 71, 66, 67, 38, 25, 13}},
  };
  for (const auto& c : cases) {
    const QString category = c.festival ? QString("Festivals") : QString(c.category);
    const CategoryView view = categoryView(category, c.festival, c.chosen, c.featured);
    EXPECT_EQ(view.title, c.title) << c.category;
    EXPECT_EQ(view.options, c.options) << c.category;
    EXPECT_EQ(view.current, c.current) << c.category;
    EXPECT_EQ(view.themes, c.themes) << c.category;
  }
  const CategoryView fresh = categoryView("New", std::nullopt, std::nullopt, builtIn);
  EXPECT_EQ(fresh.options, QStringList({"Landscape", "Reel"}));
  EXPECT_EQ(fresh.current, "Landscape");

  EXPECT_EQ(formatChipLabel("Landscape", false), "Landscape · 16:9");
  // The second argument swaps the format name for a platform name while keeping the ratio. All
  // never carries a ratio.
  EXPECT_EQ(formatChipLabel("Landscape", true), "YouTube · 16:9");
  EXPECT_EQ(formatChipLabel("Reel", true), "Reels · 9:16");
  EXPECT_EQ(formatChipLabel("Square", false), "Square · 1:1");
  EXPECT_EQ(formatChipLabel("All", true), "All");
}

}  // namespace
}  // namespace vantrel::gallery
