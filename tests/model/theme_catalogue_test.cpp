/*
 * Pins the gallery catalogue: which ids exist, their texts and colours, and how each theme is
 * sorted into formats, layout filters, home categories, festivals and requirement lines. Helpers
 * turn readable lists such as "5, 6, 26-28" into ids and collect, in id order from 0 to 143, the
 * themes a predicate accepts. Each test can then compare a whole class with its expected members
 * and its count. where dereferences galleryTheme for each id and relies on the first test's proof
 * that all 144 ids resolve.
 */
#include "app/model/theme_catalogue.h"

#include <gtest/gtest.h>

#include <QRegularExpression>
#include <QSet>

#include "app/model/backgrounds.h"

namespace vantrel {
namespace {

// "5, 6, 26-28" as ids.
QList<int> ids(const char* text) {
  // Entries are split at commas, with empty pieces skipped; a piece with a dash expands
  // inclusively, so "26-28" gives 26, 27 and 28, and a single number gives itself.
  QList<int> list;
  for (const QString& part : QString::fromLatin1(text).split(QLatin1Char(','), Qt::SkipEmptyParts)) {
    const QStringList range = part.trimmed().split(QLatin1Char('-'));
    const int from = range[0].toInt();
    const int to = range.size() > 1 ? range[1].toInt() : from;
    for (int id = from; id <= to; ++id) list.push_back(id);
  }
  return list;
}

// The ids, in id order, for which a rule holds.
template <class Pred>
QList<int> where(Pred pred) {
  QList<int> list;
  for (int id = 0; id < 144; ++id) {
    if (pred(*galleryTheme(id))) list.push_back(id);
  }
  return list;
}

// The complement of the given lists within 0–143, in id order; the set merges ids that appear in
// more than one list.
QList<int> allBut(const QList<QList<int>>& others) {
  QSet<int> taken;
  for (const auto& l : others) taken.unite(QSet<int>(l.begin(), l.end()));
  return where([&](const GalleryTheme& t) { return !taken.contains(t.id); });
}

TEST(ThemeCatalogue, HoldsEveryIdOnceWithItsTextsAsWritten) {
  const QList<GalleryTheme>& themes = galleryThemes();
  ASSERT_EQ(themes.size(), 144);
  QSet<int> seen;
  for (const GalleryTheme& t : themes) seen.insert(t.id);
  // A size of 144 with 144 distinct ids means each id appears exactly once.
  EXPECT_EQ(seen.size(), 144);
  // Catalogue order is not id order: it starts at 142 and ends at 14.
  EXPECT_EQ(themes.front().id, 142);
  EXPECT_EQ(themes.back().id, 14);
  // Ids outside the catalogue give nullptr rather than a theme.
  EXPECT_EQ(galleryTheme(150), nullptr);
  EXPECT_EQ(galleryTheme(-1), nullptr);

  const struct {
    int id;
    const char* title;
    const char* category;
    const char* headline;
    uint32_t color;
  } samples[] = {
      {142, "Breaking News — Full Headline", "News", "BREAKING NEWS", 0xFFD60016},
      {120, "राष्ट्रीय समाचार — देश की आवाज़", "National News", "राष्ट्रीय समाचार", 0xFF0B2950},
      {29, "Crimson dual bulletin", "Double Videos", "TWO VIEWS · ONE STORY", 0xFFB31530},
      {11, "Diwali royal lights", "Festivals", "दीपावली की शुभकामनाएं", 0xFF783868},
      {85, "Paper photo journal", "Video with Images", "PHOTO JOURNAL", 0xFFF0E7D5},
  };
  for (const auto& s : samples) {
    const GalleryTheme* t = galleryTheme(s.id);
    ASSERT_TRUE(t);
    // Byte for byte: the nukta of "आवाज़" stays a separate code point.
    EXPECT_EQ(t->title.toUtf8(), QByteArray(s.title)) << s.id;
    EXPECT_EQ(t->category, QString::fromUtf8(s.category));
    EXPECT_EQ(t->headline.toUtf8(), QByteArray(s.headline));
    EXPECT_EQ(t->color, s.color);
  }
  EXPECT_TRUE(galleryTheme(120)->title.contains(QString::fromUtf8("\u091C\u093C")));

  // The 22 raw categories and their counts.
  const std::map<QString, int> counts = {
      {"News", 19}, {"Sports", 6}, {"Crime News", 1}, {"Education News", 1}, {"Economy News", 1},
      {"International News", 1}, {"Politics News", 1}, {"Entertainment", 4}, {"Technology News", 1},
      {"Health News", 1}, {"National News", 2}, {"Market News", 6}, {"Weather News", 5}, {"Double Videos", 20},
      {"Top 05 News", 2}, {"Advertisement", 12}, {"Special / Latest", 8}, {"Festivals", 30}, {"Social", 4},
      {"Video with Images", 3}, {"Reels", 13}, {"Election", 3}};
  // The expected counts add up to 144, so each theme has exactly one raw category.
  std::map<QString, int> actual;
  for (const GalleryTheme& t : themes) ++actual[t.category];
  EXPECT_EQ(actual, counts);

  // Home categories are a separate list of 18 names, distinct from the 22 raw categories.
  EXPECT_EQ(homeCategories().size(), 18);
  EXPECT_EQ(homeCategories().front(), "News & Breaking");
  EXPECT_EQ(homeCategories().back(), "Social & Photo Stories");
  EXPECT_EQ(festivals(), QStringList({"Diwali", "Dussehra", "Navratri", "Karwa Chauth", "Govardhan Puja", "Bhai Doj"}));
  EXPECT_EQ(builtInFeaturedIds(), QList<int>({120, 96, 73, 29, 100, 92, 84}));
}

// The themes that have one value of a class, and how many they are.
struct ClassMembers {
  const char* value;
  int count;
  QList<int> ids;
};

// Each class is checked both as an exact id list and as a count. The last class is computed with
// allBut, so the classes must split all 144 ids between them: 38 + 16 + 90 and 26 + 20 + 3 + 95.
TEST(ThemeCatalogue, FormatsAndLayoutClasses) {
  const QList<int> reel = ids("5, 6, 17, 18, 26-28, 32-37, 54, 56, 58, 60, 62, 64, 68-70, 80-82, 84-86, 88, 90, 91, 97, 98, 121-125");
  const QList<int> square = ids("7, 11, 12, 42-53, 87");
  const ClassMembers formats[] = {{"Reel", 38, reel}, {"Square", 16, square}, {"Landscape", 90, allBut({reel, square})}};
  for (const auto& f : formats) {
    const QList<int> got = where([&](const GalleryTheme& t) { return themeFormat(t.id) == f.value; });
    EXPECT_EQ(got, f.ids) << f.value;
    EXPECT_EQ(got.size(), f.count) << f.value;
  }

  const QList<int> ads = ids("0, 3, 4, 8-10, 40, 41, 75, 76, 95, 100, 121, 126, 127, 129-139");
  const QList<int> doubles = ids("1, 2, 6, 14, 29-32, 38, 67, 74, 78, 79, 83, 94, 97-99, 115, 116");
  const QList<int> photos = ids("84-86");
  const ClassMembers layouts[] = {{"Ad Banners", 26, ads},
                 {"Double Video", 20, doubles},
                 {"Video + Photos", 3, photos},
                 {"Single Video", 95, allBut({ads, doubles, photos})}};
  for (const auto& l : layouts) {
    const QList<int> got = where([&](const GalleryTheme& t) { return themeLayoutFilter(t) == l.value; });
    EXPECT_EQ(got, l.ids) << l.value;
    EXPECT_EQ(got.size(), l.count) << l.value;
  }
}

// Home categories overlap, so one theme can sit in several; theme 100, for example, is in
// Advertisement & Promotion and News & Breaking, and themeCategories lists them in that order.
// "New" is ids 90–143, "Reels & Shorts" equals the Reel format list, and "Festivals" matches
// "Festivals & Wishes". Raw names such as "Reels" match nothing.
TEST(ThemeCatalogue, HomeCategoriesFestivalsAndPseudoCategories) {
  const QList<int> none;
  const struct {
    const char* name;
    int count;
    QList<int> ids;
  } cases[] = {
      {"News & Breaking", 71,
       ids("0-6, 14-24, 26-36, 39, 72-74, 77-83, 95-100, 111, 113-116, 120-127, 130-132, 134-140, 142, 143")},
      {"Interviews & Discussions", 19, ids("1, 2, 6, 14, 29-32, 72, 74, 78, 79, 82, 83, 97-99, 115, 116")},
      {"Advertisement & Promotion", 12, ids("0, 3, 4, 8-10, 40, 41, 75, 76, 95, 100")},
      {"Festivals & Wishes", 31, ids("11, 12, 42-65, 90-94")},
      {"Sports & Elections", 11, ids("13, 25, 37, 38, 66-71, 141")},
      {"Top 05 News", 2, ids("109, 110")},
      {"Weather News", 5, ids("101-103, 108, 129")},
      {"Market News", 6, ids("104-107, 112, 128")},
      {"National News", 2, ids("120, 127")},
      {"Entertainment", 4, ids("117-119, 133")},
      {"Politics News", 1, ids("132")},
      {"Technology News", 1, ids("134")},
      {"Health News", 1, ids("135")},
      {"Crime News", 1, ids("136")},
      {"Education News", 1, ids("137")},
      {"Economy News", 1, ids("138")},
      {"International News", 1, ids("139")},
      {"Social & Photo Stories", 11, ids("7, 26-28, 81, 84-89")},
      {"New", 54, ids("90-143")},
      {"Reels & Shorts", 38,
       ids("5, 6, 17, 18, 26-28, 32-37, 54, 56, 58, 60, 62, 64, 68-70, 80-82, 84-86, 88, 90, 91, 97, 98, 121-125")},
      {"Festivals", 31, ids("11, 12, 42-65, 90-94")},
      // A raw category is not a home category.
      {"Reels", 0, none},
      {"Double Videos", 0, none},
  };
  // The featured list is passed in because the "Featured" category depends on it; the built-in
  // list is used here.
  const QList<int> featured = featuredThemeIds(std::nullopt);
  for (const auto& c : cases) {
    const QList<int> got = where([&](const GalleryTheme& t) { return themeInCategory(t, c.name, featured); });
    EXPECT_EQ(got, c.ids) << c.name;
    EXPECT_EQ(got.size(), c.count) << c.name;
  }
  // No theme is left without a home category.
  for (int id = 0; id < 144; ++id) EXPECT_FALSE(themeCategories(*galleryTheme(id)).isEmpty()) << id;
  EXPECT_EQ(themeCategories(*galleryTheme(94)), QStringList({"Festivals & Wishes"}));
  EXPECT_EQ(themeCategories(*galleryTheme(38)), QStringList({"Sports & Elections"}));
  EXPECT_EQ(themeCategories(*galleryTheme(67)), QStringList({"Sports & Elections"}));
  EXPECT_EQ(themeCategories(*galleryTheme(100)), QStringList({"Advertisement & Promotion", "News & Breaking"}));
  EXPECT_EQ(themeCategories(*galleryTheme(136)), QStringList({"Crime News", "News & Breaking"}));

  const struct {
    const char* festival;
    QList<int> ids;
  } festivalCases[] = {
      {"Navratri", ids("42, 43, 54, 55, 90-94")}, {"Dussehra", ids("44, 45, 56, 57")},
      {"Diwali", ids("11, 12, 46, 47, 58, 59")},  {"Karwa Chauth", ids("48, 49, 60, 61")},
      {"Govardhan Puja", ids("50, 51, 62, 63")},  {"Bhai Doj", ids("52, 53, 64, 65")},
  };
  // Navratri has the most members, including 90–94; the six groups together cover exactly the 31
  // festival ids.
  for (const auto& f : festivalCases) {
    EXPECT_EQ(where([&](const GalleryTheme& t) { return festivalGroup(t) == QString(f.festival); }), f.ids) << f.festival;
  }
  // A non-festival theme has no festival group.
  EXPECT_EQ(festivalGroup(*galleryTheme(0)), std::nullopt);
}

// Each theme has one requirement string. The lines are distinct and the matches add up to 144, so
// every theme matches exactly one listed line.
TEST(ThemeCatalogue, RequirementLineOfEveryTheme) {
  const struct {
    const char* text;
    const char* ids;
  } lines[] = {
      {"Reel · 1 video / photos", "5, 17, 18, 26-28, 35, 36, 54, 56, 58, 60, 62, 64, 68, 69, 80-82, 88, 90, 91, 122-125"},
      {"Reel · 2 videos / photos", "6, 32, 97, 98"},
      {"Reel · Photos only · No video needed", "84-86"},
      {"Reel · Text & images", "33, 34, 37, 70"},
      {"Reel · Video + 1 ad image", "121"},
      {"Square · 1 video / photos", "7, 11, 12, 42-53, 87"},
      {"YouTube · 1 video / photos",
       "13, 22-24, 39, 55, 57, 59, 61, 63, 65, 66, 72, 73, 77, 89, 92, 93, 96, 101-108, 111-114, 117-120, 128, 140, 141"},
      {"YouTube · 2 videos / photos", "1, 2, 14, 29-31, 38, 67, 74, 78, 79, 83, 94, 99, 115, 116"},
      {"YouTube · Text & images", "15, 16, 19-21, 25, 71, 109, 110, 142, 143"},
      {"YouTube · Video + 1 ad image", "8-10, 40, 41, 75, 76, 95, 126, 127, 129-139"},
      {"YouTube · Video + 2 ad images", "0, 3, 4, 100"},
  };
  int covered = 0;
  for (const auto& l : lines) {
    const QList<int> got = where([&](const GalleryTheme& t) { return themeRequirements(t) == QString::fromUtf8(l.text); });
    EXPECT_EQ(got, ids(l.ids)) << l.text;
    covered += int(got.size());
  }
  EXPECT_EQ(covered, 144);
}

// A server list replaces the built-in one whenever it is present, even when empty. Unknown ids are
// dropped, order is kept, and a repeated id keeps only its first place.
TEST(ThemeCatalogue, FeaturedIds) {
  const struct {
    std::optional<QList<int>> server;
    QList<int> featured;
  } cases[] = {
      {std::nullopt, {120, 96, 73, 29, 100, 92, 84}},
      {QList<int>{}, {}},
      {QList<int>{150, -1}, {}},
      {QList<int>{5, 150, 3}, {5, 3}},
      // A repeat would show one theme twice in the featured row: only the first stays.
      {QList<int>{7, 3, 7, 3, 9}, {7, 3, 9}},
  };
  for (const auto& c : cases) EXPECT_EQ(featuredThemeIds(c.server), c.featured);

  // Membership of "Featured" follows whichever list is passed, so theme 120 drops out when the
  // server sends an empty list.
  const GalleryTheme& t120 = *galleryTheme(120);
  EXPECT_TRUE(themeInCategory(t120, "Featured", featuredThemeIds(std::nullopt)));
  EXPECT_FALSE(themeInCategory(t120, "Featured", featuredThemeIds(QList<int>{})));
}

// Several home categories share one colour, so a colour alone does not identify a category.
TEST(ThemeCatalogue, CategoryColoursAndFestivalPictures) {
  const struct {
    const char* name;
    uint32_t color;
  } colours[] = {
      {"Reels & Shorts", 0xFF7442A3},  {"Entertainment", 0xFF7442A3},     {"Interviews & Discussions", 0xFF245BA8},
      {"Technology News", 0xFF245BA8}, {"Education News", 0xFF245BA8},    {"Health News", 0xFF237453},
      {"Market News", 0xFF237453},     {"Economy News", 0xFF237453},      {"Festivals & Wishes", 0xFF945514},
      {"Advertisement & Promotion", 0xFF945514}, {"News & Breaking", 0xFFAD3540}, {"Sports & Elections", 0xFFAD3540},
      {"Special / Latest", 0xFFAD3540},
  };
  for (const auto& c : colours) EXPECT_EQ(homeCategoryColor(c.name), c.color) << c.name;
  // An argument of 0 yields no preview asset.
  EXPECT_EQ(festivalPreviewAsset(0), std::nullopt);
}

}  // namespace
}  // namespace vantrel
