/*
 * Holds the fixed table of gallery themes and answers questions about them: the theme list and
 * lookup by id, category membership, layout and requirement labels, festival grouping, featured
 * ids and a value per home category name. Row texts become GalleryTheme values once, in table
 * order. The rules that read a theme's texts and its layout from layoutFor are run once per theme
 * into a table indexed by id, which the public queries then read. Both id-indexed tables rely on
 * every row id lying in [0, kThemeCount).
 */
#include "app/model/theme_catalogue.h"

#include "app/core/count_text.h"
#include "app/model/theme_layout.h"
#include "json/featured_themes.h"

#include <QSet>

#include <array>
#include <vector>

namespace vantrel {

namespace {

// One source row per theme; both id-indexed tables slot the theme by this id, so it must be below
// kThemeCount.
struct Row {
  int id;
  // UTF-8 literals, turned into QString with fromUtf8 when the theme list is built.
  const char* title;
  const char* category;
  const char* headline;
  // Copied unchanged into the GalleryTheme.
  uint32_t color;
};

// Texts exactly as the product shows them, dashes, middle dots and Devanagari included.
constexpr Row rows[] = {
    {142, "Breaking News — Full Headline", "News", "BREAKING NEWS", 0xFFD60016},
    {143, "Latest News — Full Headline", "News", "LATEST NEWS", 0xFF075DE1},
    {140, "Breaking News — Lead Story", "News", "BREAKING NEWS", 0xFFE00017},
    {141, "Sports News — Match Report", "Sports", "SPORTS NEWS", 0xFF075FE0},
    {136, "Crime — Headline Desk", "Crime News", "CRIME NEWS", 0xFFCF001B},
    {137, "Education — Headline Desk", "Education News", "EDUCATION NEWS", 0xFF075ECB},
    {138, "Economy — Headline Desk", "Economy News", "ECONOMY NEWS", 0xFFCF1624},
    {139, "International — Headline Desk", "International News", "INTERNATIONAL NEWS", 0xFF0955D8},
    {132, "Politics News — Live Desk", "Politics News", "POLITICS NEWS", 0xFFB50015},
    {133, "Entertainment News — Live Desk", "Entertainment", "ENTERTAINMENT NEWS", 0xFFB5009E},
    {134, "Technology News — Live Desk", "Technology News", "TECHNOLOGY NEWS", 0xFF0059DF},
    {135, "Health News — Live Desk", "Health News", "HEALTH NEWS", 0xFF008F8B},
    {131, "Silver Breaking Desk — सबसे पहले", "News", "BREAKING NEWS", 0xFF08233E},
    {130, "Breaking Live — बड़ी खबर", "News", "BREAKING NEWS", 0xFFB50012},
    {126, "Crimson advertisement bulletin", "News", "BREAKING NEWS", 0xFF970819},
    {127, "National blue advertisement desk", "National News", "NATIONAL NEWS", 0xFF052657},
    {128, "Emerald market news desk", "Market News", "MARKET NEWS", 0xFF033C2D},
    {129, "Sky weather advertisement desk", "Weather News", "WEATHER NEWS", 0xFF0874BD},
    {121, "Crimson story overlay", "News", "NEWS REEL", 0xFFD51B35},
    {122, "Midnight headline portrait", "News", "NEWS REEL", 0xFF0D2035},
    {123, "Studio live portrait", "News", "NEWS REEL", 0xFFD51B35},
    {124, "Focus interview portrait", "News", "NEWS REEL", 0xFF0D2035},
    {125, "Burgundy short report", "News", "NEWS REEL", 0xFFD51B35},
    {120, "राष्ट्रीय समाचार — देश की आवाज़", "National News", "राष्ट्रीय समाचार", 0xFF0B2950},
    {117, "मनोरंजन — पर्पल स्पॉटलाइट", "Entertainment", "मनोरंजन समाचार", 0xFF251039},
    {118, "सिनेमा — मिडनाइट अपडेट", "Entertainment", "सिनेमा अपडेट", 0xFF102337},
    {119, "फिल्मी दुनिया — बरगंडी", "Entertainment", "फिल्मी दुनिया", 0xFF351522},
    {104, "Stock of the Day", "Market News", "MARKET NEWS", 0xFF06469F},
    {105, "Market Rally", "Market News", "MARKET NEWS", 0xFF06469F},
    {106, "Market Update", "Market News", "MARKET NEWS", 0xFF06469F},
    {107, "Expert View", "Market News", "MARKET NEWS", 0xFF06469F},
    {116, "सीधी बात — लाल सुनहरी रिपोर्ट", "Double Videos", "सीधी बात", 0xFF241329},
    {115, "खास बातचीत — स्टूडियो इंटरव्यू", "Double Videos", "खास बातचीत", 0xFF101F36},
    {113, "Crimson headline left", "News", "BREAKING NEWS", 0xFFBD0010},
    {114, "Crimson headline right", "News", "BREAKING NEWS", 0xFFBD0010},
    {112, "Breaking market bulletin", "Market News", "BREAKING NEWS", 0xFFBF0010},
    {111, "Full-screen ground report", "News", "GROUND REPORT", 0xFFCE0013},
    {109, "Top 05 blue bulletin", "Top 05 News", "TOP 5 NEWS", 0xFF06469F},
    {110, "Top 05 headline desk", "Top 05 News", "TOP 5 NEWS", 0xFFCE101B},
    {108, "Blue weather update", "Weather News", "WEATHER UPDATE", 0xFF052957},
    {102, "Weather yellow alert", "Weather News", "WEATHER NEWS", 0xFF06469F},
    {103, "Weather city report", "Weather News", "WEATHER NEWS", 0xFF06469F},
    {101, "Weather News bulletin", "Weather News", "WEATHER NEWS", 0xFF06469F},
    {97, "Crimson anchor stack reel", "Double Videos", "BREAKING NEWS", 0xFFD30D17},
    {98, "Midnight twin report reel", "Double Videos", "BREAKING NEWS", 0xFF142640},
    {99, "Silver anchor express", "Double Videos", "BREAKING NEWS", 0xFF153553},
    {100, "Red live headline overlay", "Advertisement", "BREAKING NEWS", 0xFFC9091D},
    {95, "Crimson breaking live", "Advertisement", "BREAKING NEWS", 0xFFB60929},
    {96, "Blue breaking spotlight", "Special / Latest", "BIG BREAKING", 0xFF123E69},
    {90, "Navratri Shakti portrait reel", "Festivals", "शुभ नवरात्रि", 0xFF80152C},
    {91, "Navratri garba invitation reel", "Festivals", "शुभ नवरात्रि", 0xFF284438},
    {92, "Navratri divine spotlight YouTube", "Festivals", "शुभ नवरात्रि", 0xFF702342},
    {93, "Navratri celebration stage YouTube", "Festivals", "शुभ नवरात्रि", 0xFF9C4018},
    {94, "Navratri twin memories YouTube", "Double Videos", "शुभ नवरात्रि", 0xFF312251},
    {87, "Sage quote square", "Social", "YOUR DAILY THOUGHT", 0xFF263B38},
    {88, "Plum social story", "Social", "SHARE YOUR STORY", 0xFF4B246D},
    {89, "Community connect", "Social", "COMMUNITY UPDATE", 0xFF124C64},
    {84, "Velvet photo stories", "Video with Images", "PHOTO STORIES", 0xFF271237},
    {85, "Paper photo journal", "Video with Images", "PHOTO JOURNAL", 0xFFF0E7D5},
    {86, "Neon photo spotlight", "Video with Images", "PHOTO SPOTLIGHT", 0xFF082E3B},
    {83, "Blue gold twin studio", "Double Videos", "TWIN STUDIO", 0xFF081E48},
    {80, "Crimson focus reel", "Reels", "TOP STORY", 0xFF65091D},
    {81, "Red explainer window reel", "Reels", "EXPLAINED", 0xFFA00725},
    {82, "Teal interview reel", "Reels", "THE FULL STORY", 0xFF123B46},
    {79, "Silver sidebar report", "Double Videos", "SPECIAL REPORT", 0xFFBFC4CA},
    {78, "Live story with presenter", "Double Videos", "BIG NEWS", 0xFF102B48},
    {77, "Red profile spotlight", "Special / Latest", "SPECIAL STORY", 0xFFDA0817},
    {75, "Ivory L-band headlines", "Advertisement", "TOP HEADLINES", 0xFFF3EBD7},
    {76, "Midnight gold L-band", "Advertisement", "NEWS SPOTLIGHT", 0xFF101B2D},
    {74, "Digital live split", "Double Videos", "LIVE COVERAGE", 0xFF101A30},
    {73, "Blue quick news", "News", "QUICK NEWS", 0xFF063568},
    {72, "Editorial speaker frame", "News", "EXPERT VIEW", 0xFF981D1D},
    {70, "Cricket match scorecard reel", "Sports", "CRICKET SCORECARD", 0xFF081E30},
    {71, "Cricket match scorecard YouTube", "Sports", "CRICKET SCORECARD", 0xFF081E30},
    {66, "Stadium scoreboard YouTube", "Sports", "SPORTS UPDATE", 0xFF071E2D},
    {67, "Matchday split YouTube", "Double Videos", "SPORTS UPDATE", 0xFF191429},
    {68, "Cricket score reel", "Sports", "SPORTS UPDATE", 0xFF07352C},
    {69, "Victory spotlight reel", "Sports", "SPORTS UPDATE", 0xFF241224},
    {54, "Navratri celebration reel", "Festivals", "शुभ नवरात्रि", 0xFF681433},
    {55, "Navratri celebration YouTube", "Festivals", "शुभ नवरात्रि", 0xFF681433},
    {56, "Dussehra celebration reel", "Festivals", "शुभ विजयदशमी", 0xFF8D2910},
    {57, "Dussehra celebration YouTube", "Festivals", "शुभ विजयदशमी", 0xFF8D2910},
    {58, "Diwali celebration reel", "Festivals", "शुभ दीपावली", 0xFF18224B},
    {59, "Diwali celebration YouTube", "Festivals", "शुभ दीपावली", 0xFF18224B},
    {60, "Karwa Chauth celebration reel", "Festivals", "शुभ करवा चौथ", 0xFF321B48},
    {61, "Karwa Chauth celebration YouTube", "Festivals", "शुभ करवा चौथ", 0xFF321B48},
    {62, "Govardhan Puja celebration reel", "Festivals", "शुभ गोवर्धन पूजा", 0xFF163E30},
    {63, "Govardhan Puja celebration YouTube", "Festivals", "शुभ गोवर्धन पूजा", 0xFF163E30},
    {64, "Bhai Doj celebration reel", "Festivals", "शुभ भाई दूज", 0xFF742B21},
    {65, "Bhai Doj celebration YouTube", "Festivals", "शुभ भाई दूज", 0xFF742B21},
    {42, "Navratri garba glow", "Festivals", "शुभ नवरात्रि", 0xFF681433},
    {43, "Navratri devi blessings", "Festivals", "शुभ नवरात्रि", 0xFFFFEDCC},
    {44, "Dussehra victory flame", "Festivals", "शुभ विजयदशमी", 0xFF8D2910},
    {45, "Dussehra golden victory", "Festivals", "शुभ विजयदशमी", 0xFFFFEFCE},
    {46, "Diwali midnight sparkle", "Festivals", "शुभ दीपावली", 0xFF18224B},
    {47, "Diwali lotus celebration", "Festivals", "शुभ दीपावली", 0xFFFFE5E9},
    {48, "Karwa Chauth moonlit wishes", "Festivals", "शुभ करवा चौथ", 0xFF321B48},
    {49, "Karwa Chauth rose celebration", "Festivals", "शुभ करवा चौथ", 0xFFFFE9DF},
    {50, "Govardhan Puja emerald blessings", "Festivals", "शुभ गोवर्धन पूजा", 0xFF163E30},
    {51, "Govardhan Puja annakut wishes", "Festivals", "शुभ गोवर्धन पूजा", 0xFFF2F1D0},
    {52, "Bhai Doj saffron bond", "Festivals", "शुभ भाई दूज", 0xFF742B21},
    {53, "Bhai Doj violet wishes", "Festivals", "शुभ भाई दूज", 0xFFEFE3FF},
    {40, "Blue L-band spotlight", "Advertisement", "YOUR LATEST HEADLINE", 0xFF123252},
    {41, "Gold L-band showcase", "Advertisement", "YOUR LATEST HEADLINE", 0xFF34251B},
    {39, "Crimson story spotlight", "News", "YOUR LATEST HEADLINE", 0xFFAC1227},
    {38, "Election breaking desk", "Double Videos", "RESULT BREAKING", 0xFFBB0614},
    {37, "Election results reel", "Election", "ELECTION RESULTS", 0xFFBF0714},
    {33, "Crimson headline reel", "Reels", "YOUR LATEST HEADLINE", 0xFFBE1830},
    {34, "White bulletin reel", "Reels", "YOUR LATEST HEADLINE", 0xFFBE1830},
    {35, "Blue studio reel", "Reels", "YOUR LATEST HEADLINE", 0xFFBE1830},
    {36, "Silver affairs reel", "Reels", "YOUR LATEST HEADLINE", 0xFFBE1830},
    {29, "Crimson dual bulletin", "Double Videos", "TWO VIEWS · ONE STORY", 0xFFB31530},
    {30, "Blue lead and live", "Double Videos", "TWO VIEWS · ONE STORY", 0xFFB31530},
    {31, "Silver two-view desk", "Double Videos", "TWO VIEWS · ONE STORY", 0xFFB31530},
    {32, "Maroon stacked report", "Double Videos", "TWO VIEWS · ONE STORY", 0xFFB31530},
    {26, "Tech story reel", "Reels", "YOUR STORY EXPLAINED", 0xFF102247},
    {27, "Teal explainer reel", "Reels", "YOUR STORY EXPLAINED", 0xFF102247},
    {28, "Spotlight story reel", "Reels", "YOUR STORY EXPLAINED", 0xFF102247},
    {25, "Two-state election results", "Election", "ELECTION RESULTS", 0xFFB40B20},
    {20, "Crimson world alert", "Special / Latest", "YOUR LATEST UPDATE", 0xFFBC1829},
    {21, "White paper bulletin", "Special / Latest", "YOUR LATEST UPDATE", 0xFFBC1829},
    {22, "Blue studio split", "Special / Latest", "YOUR LATEST UPDATE", 0xFFBC1829},
    {23, "Silver studio report", "Special / Latest", "YOUR LATEST UPDATE", 0xFFBC1829},
    {24, "Public affairs desk", "Special / Latest", "YOUR LATEST UPDATE", 0xFFBC1829},
    {19, "Global breaking bulletin", "Special / Latest", "YOUR LATEST HEADLINE", 0xFF101260},
    {17, "Shorts red report", "Reels", "YOUR TOP STORY", 0xFFC71930},
    {18, "Shorts midnight brief", "Reels", "THE DAILY BRIEF", 0xFF14263F},
    {15, "Breaking red spotlight", "News", "BREAKING NEWS", 0xFFC71930},
    {16, "Midnight news alert", "News", "NEWS ALERT", 0xFF112545},
    {0, "Redline bulletin", "Advertisement", "BREAKING NEWS", 0xFFCF303B},
    {1, "Dual live desk", "Double Videos", "TWO LOCATIONS · LIVE", 0xFF285BC0},
    {2, "Reporter window", "Double Videos", "GROUND REPORT", 0xFF087E86},
    {3, "Ticker command", "Advertisement", "HEADLINES / CITY UPDATES", 0xFFD34532},
    {4, "Velocity headlines", "Advertisement", "JUST IN", 0xFF152C48},
    {5, "Vertical dispatch", "Reels", "NEWS IN 60 SECONDS", 0xFF427854},
    {6, "Stacked story", "Double Videos", "TWO SIDES · ONE STORY", 0xFF744BB1},
    {7, "Editorial social", "Social", "THE CITY EDIT", 0xFF305745},
    {8, "Brand spotlight", "Advertisement", "YOUR BRAND · YOUR STORY", 0xFF976434},
    {9, "L-band sponsor", "Advertisement", "NEWS + SPONSOR", 0xFFB52F29},
    {10, "Sponsor ribbon", "Advertisement", "PARTNER SPOTLIGHT", 0xFF354CA0},
    {11, "Diwali royal lights", "Festivals", "दीपावली की शुभकामनाएं", 0xFF783868},
    {12, "Diwali golden wishes", "Festivals", "दीपावली की शुभकामनाएं", 0xFFBB662D},
    {13, "Election centre", "Election", "ELECTION CENTRE", 0xFF345594},
    {14, "The public debate", "Double Videos", "THE PUBLIC DEBATE", 0xFF963544},
};

// What the rules give a theme never changes, so each is worked out once.
struct Derived {
  // The formatOfAspect label of the theme's layout: Reel, Square or Landscape.
  QString format;
  // The groups from categoriesOf, in the order they were added and without repeats.
  QStringList categories;
  // One of the four labels chosen by layoutFilterOf.
  QString layoutFilter;
  QString requirements;
  // The festival name the title begins with, if any; categoriesOf reads it, so it is worked out
  // first.
  std::optional<QString> festival;
};

// Exact comparison with 1: a 9:16 layout (0.5625) is Reel, 1 is Square and 16:9 (about 1.78) is
// Landscape, while an aspect even slightly off 1 falls to one side or the other.
QString formatOfAspect(double aspect) {
  if (aspect < 1) return QStringLiteral("Reel");
  if (aspect == 1) return QStringLiteral("Square");
  return QStringLiteral("Landscape");
}

// Only these two keys mark an ad slot; layoutFilterOf and requirementsOf both count ad slots
// through this test.
bool isSponsor(const LayoutField& field) {
  return field.key == QLatin1String("sponsor") || field.key == QLatin1String("sponsorRight");
}

// A case-sensitive prefix test against festivals(), returning the first match. No name in that
// list begins another, so their order does not change the result. "Diwali lotus celebration" gives
// "Diwali"; a title whose festival word is not at its start gives none.
std::optional<QString> festivalOfTitle(const QString& title) {
  for (const QString& festival : festivals()) {
    if (title.startsWith(festival)) return festival;
  }
  return std::nullopt;
}

// Builds a theme's groups from its category, its festival and a few ids placed by hand. add keeps
// the first position and drops repeats. Traced: 136 (Crime News) gives Crime News, News &
// Breaking; 72 (News) gives Interviews & Discussions, News & Breaking; 94 (Double Videos, Navratri
// title) gives only Festivals & Wishes; 112 (Market News) gives only Market News.
QStringList categoriesOf(const GalleryTheme& theme, const std::optional<QString>& festival) {
  const QString& c = theme.category;
  const int id = theme.id;
  QStringList set;
  auto add = [&](const QString& name) {
    if (!set.contains(name)) set.push_back(name);
  };
  auto is = [&](std::initializer_list<const char*> names) {
    for (const char* n : names) {
      if (c == QLatin1String(n)) return true;
    }
    return false;
  };
  auto idIn = [&](std::initializer_list<int> ids) { return std::find(ids.begin(), ids.end(), id) != ids.end(); };
  const QString news = QStringLiteral("News & Breaking");
  // These categories stand as their own group and also join the general news group.
  if (is({"Crime News", "Education News", "Economy News", "International News"})) add(c), add(news);
  if (is({"Politics News", "Technology News", "Health News"})) add(c), add(news);
  if (is({"National News"})) add(QStringLiteral("National News")), add(news);
  // These categories stay in their own group only and never reach the news group through this
  // rule.
  if (is({"Entertainment", "Top 05 News", "Market News", "Weather News"})) add(c);
  if (festival) add(QStringLiteral("Festivals & Wishes"));
  // 38 and 67 are Double Videos rows moved to this group by id.
  if (is({"Sports", "Election"}) || idIn({38, 67})) add(QStringLiteral("Sports & Elections"));
  if (is({"Advertisement"})) add(QStringLiteral("Advertisement & Promotion"));
  if (is({"Social", "Video with Images"}) || idIn({26, 27, 28, 81})) add(QStringLiteral("Social & Photo Stories"));
  // The ids held back from the two Double Videos rules below, so that they keep only their sports
  // or festival group.
  const bool apart = idIn({94, 67, 38});
  if ((is({"Double Videos"}) && !apart) || idIn({72, 82})) add(QStringLiteral("Interviews & Discussions"));
  // The catch-all news group: the four general categories, minus the held-back ids, plus five ids
  // from other categories added by hand.
  if ((is({"News", "Special / Latest", "Reels", "Double Videos"}) && !apart) || idIn({0, 3, 4, 95, 100})) add(news);
  return set;
}

// The first matching rule wins: any ad slot gives Ad Banners even with two media slots; two or
// more media slots give Double Video; otherwise the Video with Images category gives Video +
// Photos, and everything else gives Single Video.
QString layoutFilterOf(const GalleryTheme& theme) {
  const ThemeLayout& layout = layoutFor(theme.id);
  if (std::any_of(layout.fields.begin(), layout.fields.end(), isSponsor)) return QStringLiteral("Ad Banners");
  if (layout.media.size() > 1) return QStringLiteral("Double Video");
  if (theme.category == QLatin1String("Video with Images")) return QStringLiteral("Video + Photos");
  return QStringLiteral("Single Video");
}

// Builds a label of the form "<format> · <need>". A wide layout is labelled differently from
// formatOfAspect's Landscape. The checks run in order: the Video with Images category, then ad
// slots, then a layout with no media, then the media count. A square layout with two sponsor
// fields gives "Square · Video + 2 ad images"; a reel with two media slots gives "Reel · 2 videos
// / photos".
QString requirementsOf(const GalleryTheme& theme) {
  const ThemeLayout& layout = layoutFor(theme.id);
  const QString format = layout.aspect < 1 ? QStringLiteral("Reel")
                         : layout.aspect == 1 ? QStringLiteral("Square")
                                              : QStringLiteral("YouTube");
  const QString dot = QStringLiteral(" · ");
  if (theme.category == QLatin1String("Video with Images")) return format + dot + QStringLiteral("Photos only · No video needed");
  // Counts each ad field, so a layout with both sponsor and sponsorRight asks for two images.
  const auto ads = std::count_if(layout.fields.begin(), layout.fields.end(), isSponsor);
  if (ads >= 1) {
    return format + dot + QStringLiteral("Video + ") +
           countText(ads, QStringLiteral("ad image"), QStringLiteral("ad images"));
  }
  if (layout.media.empty()) return format + dot + QStringLiteral("Text & images");
  const auto m = layout.media.size();
  return format + dot + countText(qsizetype(m), QStringLiteral("video"), QStringLiteral("videos")) +
         QStringLiteral(" / photos");
}

// Runs the rules for every theme on the first call only; a function-local static is initialised
// once, even when several threads call at the same time. Later calls read the finished vector.
const std::vector<Derived>& derivedById() {
  static const std::vector<Derived> table = [] {
    // Sized to kThemeCount and indexed by id. An id with no row keeps a default entry: empty
    // texts, no categories and no festival.
    std::vector<Derived> all(static_cast<size_t>(kThemeCount));
    for (const GalleryTheme& theme : galleryThemes()) {
      Derived& d = all[size_t(theme.id)];
      d.format = formatOfAspect(layoutFor(theme.id).aspect);
      // Must come before categoriesOf, which takes the festival as input.
      d.festival = festivalOfTitle(theme.title);
      d.categories = categoriesOf(theme, d.festival);
      d.layoutFilter = layoutFilterOf(theme);
      d.requirements = requirementsOf(theme);
    }
    return all;
  }();
  return table;
}

// Indexes without a range check, so the theme's id must be below kThemeCount, as every id in
// galleryThemes() is.
const Derived& derived(const GalleryTheme& theme) { return derivedById()[size_t(theme.id)]; }

}  // namespace

// Built once and never changed afterwards, which keeps the addresses stored by galleryTheme valid
// for the rest of the run.
const QList<GalleryTheme>& galleryThemes() {
  static const QList<GalleryTheme> list = [] {
    QList<GalleryTheme> themes;
    // Themes keep the table's order, not id order.
    themes.reserve(int(std::size(rows)));
    for (const Row& r : rows) {
      themes.push_back({r.id, QString::fromUtf8(r.title), QString::fromUtf8(r.category), QString::fromUtf8(r.headline),
                        r.color});
    }
    return themes;
  }();
  return list;
}

// A constant-time lookup through a pointer per id. It gives nullptr for a negative id, for one at
// or above kThemeCount, and for an id with no row.
const GalleryTheme* galleryTheme(int id) {
  static const std::vector<const GalleryTheme*> byId = [] {
    std::vector<const GalleryTheme*> index(size_t(kThemeCount), nullptr);
    // If two rows shared an id, the later one would take the slot.
    for (const GalleryTheme& theme : galleryThemes()) index[size_t(theme.id)] = &theme;
    return index;
  }();
  return id >= 0 && id < kThemeCount ? byId[size_t(id)] : nullptr;
}

// Each group name that categoriesOf can add appears in this list, and in this order.
const QStringList& homeCategories() {
  static const QStringList list = {
      QStringLiteral("News & Breaking"),      QStringLiteral("Interviews & Discussions"),
      QStringLiteral("Advertisement & Promotion"), QStringLiteral("Festivals & Wishes"),
      QStringLiteral("Sports & Elections"),   QStringLiteral("Top 05 News"),
      QStringLiteral("Weather News"),         QStringLiteral("Market News"),
      QStringLiteral("National News"),        QStringLiteral("Entertainment"),
      QStringLiteral("Politics News"),        QStringLiteral("Technology News"),
      QStringLiteral("Health News"),          QStringLiteral("Crime News"),
      QStringLiteral("Education News"),       QStringLiteral("Economy News"),
      QStringLiteral("International News"),   QStringLiteral("Social & Photo Stories"),
  };
  return list;
}

const QStringList& festivals() {
  static const QStringList list = {QStringLiteral("Diwali"),       QStringLiteral("Dussehra"),
                                   QStringLiteral("Navratri"),     QStringLiteral("Karwa Chauth"),
                                   QStringLiteral("Govardhan Puja"), QStringLiteral("Bhai Doj")};
  return list;
}

// A one-time copy of the built-in featured id array into a QList, so callers can use it like a
// server list.
const QList<int>& builtInFeaturedIds() {
  static const QList<int> ids(kBuiltInFeaturedThemes.begin(), kBuiltInFeaturedThemes.end());
  return ids;
}

// Goes to layoutFor each time instead of the derived table, so it also answers for ids that have
// no gallery row, as far as layoutFor accepts them.
QString themeFormat(int id) { return formatOfAspect(layoutFor(id).aspect); }

const QStringList& themeCategories(const GalleryTheme& theme) { return derived(theme).categories; }

// Pseudo-groups come first. All matches every theme. Featured matches the ids passed in. New
// matches ids 90 and above, so 94 is New. After that come the derived groups, Festivals for any
// theme whose title starts with a festival, and Reels & Shorts for any Reel-format layout. A
// Featured request for a theme that is not in the list falls through and returns false.
bool themeInCategory(const GalleryTheme& theme, const QString& name, const QList<int>& featured) {
  if (name == QLatin1String("All")) return true;
  if (name == QLatin1String("Featured") && featured.contains(theme.id)) return true;
  if (name == QLatin1String("New") && theme.id >= 90) return true;
  const Derived& d = derived(theme);
  if (d.categories.contains(name)) return true;
  // This matches on the title, not on the Festivals category, so a Double Videos row with a
  // festival title also counts.
  if (name == QLatin1String("Festivals") && d.festival) return true;
  if (name == QLatin1String("Reels & Shorts") && d.format == QLatin1String("Reel")) return true;
  return false;
}

QString themeLayoutFilter(const GalleryTheme& theme) { return derived(theme).layoutFilter; }

QString themeRequirements(const GalleryTheme& theme) { return derived(theme).requirements; }

std::optional<QString> festivalGroup(const GalleryTheme& theme) { return derived(theme).festival; }

// Uses the server list whenever one is given, even an empty one, which then yields no ids; only a
// missing list falls back to the built-in ids. Unknown ids and repeats are dropped, and the first
// occurrences keep their order: [5, -1, 5, 12] gives [5, 12].
QList<int> featuredThemeIds(const std::optional<QList<int>>& serverIds) {
  const QList<int>& source = serverIds ? *serverIds : builtInFeaturedIds();
  QList<int> ids;
  QSet<int> seen;
  for (int id : source) {
    if (!galleryTheme(id) || seen.contains(id)) continue;
    seen.insert(id);
    ids.push_back(id);
  }
  return ids;
}

// Case-sensitive substring tests in a fixed order, where the first matching group wins. Reels &
// Shorts and Entertainment take the first value; Interviews & Discussions and Technology News take
// the second; Market News takes the third; Festivals & Wishes takes the fourth; and News &
// Breaking matches none, so it gets the last.
uint32_t homeCategoryColor(const QString& name) {
  auto has = [&](std::initializer_list<const char*> parts) {
    for (const char* p : parts) {
      if (name.contains(QLatin1String(p))) return true;
    }
    return false;
  };
  if (has({"Reel", "Entertainment"})) return 0xFF7442A3;
  if (has({"Interview", "Technology", "Education"})) return 0xFF245BA8;
  if (has({"Health", "Market", "Economy"})) return 0xFF237453;
  if (has({"Festival", "Advertisement"})) return 0xFF945514;
  return 0xFFAD3540;
}

}  // namespace vantrel
