/*
 * Checks how a Scene turns stored content strings into geometry, timing and labels. Each test
 * builds a scene with fixedScene, writes keys into scene.content, and compares the derived values
 * with expected numbers: layout, logo and reporter rects, overlays, backdrops, headline rotation,
 * seconds, watermark opacity and frame audio. Stored rects are JSON arrays under "layout.<key>",
 * and anything unusable falls back to the theme's design. Theme 0 is a 16:9 frame, where a height
 * of width × 16/9 keeps a box square on screen. The last test fills every key with malformed
 * values and requires finite results and a stable JSON round trip.
 */
#include "app/model/project.h"
#include "tests/model/model_test_util.h"
#include "tests/support/parts.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

namespace vantrel {
namespace {

using test::expectRectNear;
using test::fixedScene;

// Every clip here is a photo at the same path; only its length in seconds varies between cases.
Clip clipOf(double seconds) { return test::photoClip(QStringLiteral("/m.jpg"), seconds); }

// A stored rect must be a JSON array of exactly four finite numbers; three or five entries, a
// quoted number, a boolean, an overflowing literal, NaN, an object or non-JSON text all give the
// fallback. Usable rects are clamped: a width of 0.02 rises to 0.04, a height of 0.01 rises to
// 0.025, a height of 2 falls to 1 with y pulled to 0, x of −3 becomes 0, and [0.99, 0.99, 0.1,
// 0.1] is shifted back inside the frame to x = y = 1 − 0.1 = 0.9.
TEST(SceneGeometry, ElementRectClampsStoredRects) {
  const Rect fallback{0.3, 0.3, 0.2, 0.2};
  const struct {
    const char* stored;
    Rect expected;
  } cases[] = {
      {"[0.5, 0.5, 0.02, 2]", {0.5, 0, 0.04, 1}},
      {"[0.99, 0.99, 0.1, 0.1]", {0.9, 0.9, 0.1, 0.1}},
      {"[0, 0, 1, 1]", {0, 0, 1, 1}},
      {"[-3, 0.2, 0.5, 0.01]", {0, 0.2, 0.5, 0.025}},
      {"[0.1, 0.2, 0.3]", fallback},
      {"[0.1, 0.2, 0.3, 0.4, 0.5]", fallback},
      {"[0.1, \"0.2\", 0.3, 0.4]", fallback},
      {"[0.1, true, 0.3, 0.4]", fallback},
      {"[1e400, 0.2, 0.3, 0.4]", fallback},
      {"[NaN, 0.2, 0.3, 0.4]", fallback},
      {"not json", fallback},
      {"{\"x\": 1}", fallback},
      {"", fallback},
  };
  for (const auto& c : cases) {
    // A fresh scene for each case, so a rect written in one round never leaks into the next.
    Scene scene = fixedScene(0);
    scene.content.set(QStringLiteral("layout.logo"), QString::fromUtf8(c.stored));
    expectRectNear(scene.elementRect(QStringLiteral("logo"), fallback), c.expected);
  }
  // With no layout.logo key at all, the fallback comes back unchanged.
  expectRectNear(fixedScene(0).elementRect(QStringLiteral("logo"), fallback), fallback);
}

// Only the keys that are written move their element: media1 and the ticker take the stored rects,
// while media0, the title, the aspect and the colour stay as layoutFor gives them.
TEST(SceneGeometry, LayoutAppliesMovesToSlotsTitleTickerAndFields) {
  Scene scene = fixedScene(1);  // two media slots
  scene.content.set(QStringLiteral("layout.media1"), QStringLiteral("[0.5, 0.1, 0.4, 0.4]"));
  scene.content.set(QStringLiteral("layout.ticker"), QStringLiteral("[0, 0.5, 1, 0.1]"));
  scene.content.set(QStringLiteral("layout.headline"), QStringLiteral("[0.1, 0.2, 0.3]"));  // unusable
  const ThemeLayout& base = layoutFor(1);
  const ThemeLayout effective = scene.layout();
  EXPECT_EQ(effective.media[0], base.media[0]);
  expectRectNear(effective.media[1], {0.5, 0.1, 0.4, 0.4});
  expectRectNear(effective.ticker, {0, 0.5, 1, 0.1});
  EXPECT_EQ(effective.title, base.title);
  EXPECT_EQ(effective.aspect, base.aspect);
  EXPECT_EQ(effective.color, base.color);

  // Fields are matched by key: only theme 42's festivalSender entry may differ from the design,
  // and the field count and every other field stay as designed.
  Scene festival = fixedScene(42);
  festival.content.set(QStringLiteral("layout.festivalSender"), QStringLiteral("[0.1, 0.1, 0.5, 0.1]"));
  const auto& fields = festival.layout().fields;
  ASSERT_EQ(fields.size(), layoutFor(42).fields.size());
  for (size_t i = 0; i < fields.size(); ++i) {
    if (fields[i].key == QLatin1String("festivalSender")) {
      expectRectNear(fields[i].rect, {0.1, 0.1, 0.5, 0.1});
    } else {
      EXPECT_EQ(fields[i], layoutFor(42).fields[i]);
    }
  }
}

// The geometry keeps no cache: the call after an edit already sees it, and what a caller does to the
// layout it was given reaches neither the part nor the next call.
TEST(SceneGeometry, EachCallSeesThePartAsItIsNow) {
  Scene scene = fixedScene(1);
  ThemeLayout given = scene.layout();
  given.ticker = {0, 0, 0.5, 0.5};
  given.media.clear();
  given.panels.clear();
  EXPECT_EQ(scene.layout(), layoutFor(1));

  // The steps run in order on one scene, and each builds on the last. The slot move stays in place
  // while the ticker is later removed, and removing layout.ticker returns the ticker to the
  // design, not to the value stored before.
  const struct {
    const char* what;
    std::function<void(Scene&)> edit;
    std::function<void(const ThemeLayout&)> check;
  } steps[] = {
      {"ticker moved", [](Scene& s) { s.content.set(QStringLiteral("layout.ticker"), QStringLiteral("[0, 0.5, 1, 0.1]")); },
       [](const ThemeLayout& l) { expectRectNear(l.ticker, {0, 0.5, 1, 0.1}); }},
      {"ticker moved again", [](Scene& s) { s.content.set(QStringLiteral("layout.ticker"), QStringLiteral("[0, 0.2, 1, 0.05]")); },
       [](const ThemeLayout& l) { expectRectNear(l.ticker, {0, 0.2, 1, 0.05}); }},
      {"slot moved", [](Scene& s) { s.content.set(QStringLiteral("layout.media0"), QStringLiteral("[0.1, 0.1, 0.3, 0.3]")); },
       [](const ThemeLayout& l) { expectRectNear(l.media[0], {0.1, 0.1, 0.3, 0.3}); }},
      {"ticker put back", [](Scene& s) { s.content.remove(QStringLiteral("layout.ticker")); },
       [](const ThemeLayout& l) { EXPECT_EQ(l.ticker, layoutFor(1).ticker); }},
      {"theme changed", [](Scene& s) { s.theme = 42; },
       [](const ThemeLayout& l) {
         // Changing only the theme number switches to theme 42's design, so the field count,
         // aspect and slot count all follow it even though the earlier layout keys are still
         // stored.
         EXPECT_EQ(l.fields.size(), layoutFor(42).fields.size());
         EXPECT_EQ(l.aspect, layoutFor(42).aspect);
         EXPECT_EQ(l.media.size(), layoutFor(42).media.size());
       }},
  };
  for (const auto& step : steps) {
    // SCOPED_TRACE tags any failure with the step's name, because the checks are lambdas that
    // carry no context of their own.
    SCOPED_TRACE(step.what);
    step.edit(scene);
    step.check(scene.layout());
  }
}

// When a field moves, a panel that frames it follows at the same scale. Here the width halves and
// the height doubles, so the band's offset from the heading's origin is scaled by 0.5 horizontally
// and by 2 vertically, and the band's size is scaled the same way.
TEST(SceneGeometry, MovedFieldDragsTheFramingPanelOnly) {
  // Theme 42's top band frames its festival heading and subtitle; the title plate frames no field.
  const ThemeLayout& base = layoutFor(42);
  const Rect band = base.panels[0].rect;
  const Rect heading = base.fields[0].rect;
  ASSERT_EQ(base.fields[0].key, QStringLiteral("festivalBanner"));

  Scene scene = fixedScene(42);
  const Rect moved{heading.x + 0.1, heading.y + 0.2, heading.w / 2, heading.h * 2};
  scene.content.set(QStringLiteral("layout.festivalBanner"),
                    QString::fromStdString(rectToJson(moved).dump()));
  const ThemeLayout effective = scene.layout();
  ASSERT_EQ(effective.panels.size(), base.panels.size());
  expectRectNear(effective.panels[0].rect,
                 {moved.x + (band.x - heading.x) * 0.5, moved.y + (band.y - heading.y) * 2, band.w * 0.5, band.h * 2});
  EXPECT_EQ(effective.panels[0].color, base.panels[0].color);
  // The panels after the first frame nothing that moved, so each must match the design exactly;
  // the index is streamed to name a failing panel.
  for (size_t i = 1; i < base.panels.size(); ++i) EXPECT_EQ(effective.panels[i], base.panels[i]) << i;

  // Moving a field that no panel frames (the sender line at the foot) leaves every panel in place.
  ASSERT_EQ(base.fields[2].key, QStringLiteral("festivalSender"));
  Scene other = fixedScene(42);
  other.content.set(QStringLiteral("layout.festivalSender"), QStringLiteral("[0.1, 0.1, 0.5, 0.1]"));
  // The ASSERT_NE first proves that the move took effect, so the panel check below cannot pass
  // merely because nothing moved.
  ASSERT_NE(other.layout().fields[2].rect, base.fields[2].rect);
  EXPECT_EQ(other.layout().panels, base.panels);
}

// For every theme, a design with a festivalBanner or sportsBanner field loses all of its
// full-frame {0, 0, 1, 1} panels in the effective layout; a theme without such a field keeps all
// of its panels.
TEST(SceneGeometry, BannerThemesDropFullFramePanels) {
  const Rect full{0, 0, 1, 1};
  for (int theme = 0; theme < kThemeCount; ++theme) {
    const ThemeLayout& base = layoutFor(theme);
    const bool banner = std::any_of(base.fields.begin(), base.fields.end(), [](const LayoutField& f) {
      return f.key == QLatin1String("festivalBanner") || f.key == QLatin1String("sportsBanner");
    });
    const auto fullPanels = [&](const ThemeLayout& l) {
      return std::count_if(l.panels.begin(), l.panels.end(), [&](const LayoutPanel& p) { return p.rect == full; });
    };
    const ThemeLayout effective = fixedScene(theme).layout();
    EXPECT_EQ(fullPanels(effective), banner ? 0 : fullPanels(base)) << theme;
    // The size check shows that only the full-frame panels are removed: the panel count drops by
    // exactly their number.
    EXPECT_EQ(effective.panels.size(), base.panels.size() - (banner ? fullPanels(base) : 0)) << theme;
  }
}

// In theme 0's 16:9 frame the logo's height is its width × 16/9 (0.06 × 16/9 ≈ 0.1066667, 0.136 ×
// 16/9 ≈ 0.2417778), so it shows square. Setting a logo path widens the box from 0.06 to 0.136 and
// scales the city name's x by 0.864, which is 1 − 0.136.
TEST(SceneGeometry, LogoRects) {
  Scene scene = fixedScene(0);  // 16:9
  expectRectNear(scene.logoDisplayRect(), {0.91, 0.04, 0.06, 0.1066667});
  expectRectNear(scene.cityNameRect(), {0.03, 0.04, 0.3, 0.06});
  scene.logoPath = QStringLiteral("/logo.png");
  expectRectNear(scene.logoDisplayRect(), {0.83808, 0.0227467, 0.136, 0.2417778});
  expectRectNear(scene.cityNameRect(), {0.03 * 0.864, 0.0227467, 0.3, 0.06});
  // A stored layout.logo overrides the computed placement and is clamped the same way as in
  // ElementRectClampsStoredRects.
  scene.content.set(QStringLiteral("layout.logo"), QStringLiteral("[0.5, 0.5, 0.02, 2]"));
  expectRectNear(scene.logoDisplayRect(), {0.5, 0, 0.04, 1});

  // Theme 7 is square, so height equals width. With placement {0, 1, 0.2} the box sits at the left
  // edge with its foot on the bottom edge: y = 1 − 0.2 = 0.8.
  Scene square = fixedScene(7);
  square.logoPath = QStringLiteral("/logo.png");
  square.logoPlacement = {0, 1, 0.2};
  expectRectNear(square.logoDisplayRect(), {0, 0.8, 0.2, 0.2});
}

// The reporter photo is square on screen like the logo (0.1496 × 16/9 ≈ 0.2659556). The name scale
// is the photo width divided by 0.088: 0.1496 / 0.088 = 1.7, and for the moved photo below 0.176 /
// 0.088 = 2.0.
TEST(SceneGeometry, ReporterPhotoAndLabel) {
  Scene scene = fixedScene(0);  // 16:9, ticker top 0.93
  ASSERT_EQ(layoutFor(0).ticker.y, 0.93);
  EXPECT_NEAR(scene.reporterNameScale(), 1.7, 1e-9);
  expectRectNear(scene.reporterDisplayRect(), {0.824888, 0.6459591, 0.1496, 0.2659556});
  // With no photo path, no showReporter flag and no name, the scene produces no overlay box.
  EXPECT_TRUE(scene.overlays().empty());

  scene.reporterPath = QStringLiteral("/reporter.png");
  scene.content.set(QStringLiteral("showReporter"), QStringLiteral("true"));
  scene.content.set(QStringLiteral("reporterName"), QStringLiteral("Asha"));
  EXPECT_TRUE(scene.hasReporterName());
  // Once a name will be shown, the photo rises from y ≈ 0.6459591 to y ≈ 0.5705444 to leave room
  // for its label; its x and size stay the same.
  expectRectNear(scene.reporterDisplayRect(), {0.824888, 0.5705444, 0.1496, 0.2659556});
  expectRectNear(scene.reporterNameRect(), {0.804376, 0.845, 0.190624, 0.0765});

  // Without a photo the label sits above the ticker.
  scene.showReporterPhoto = false;
  EXPECT_NEAR(scene.reporterNameRect().y, 0.88, 1e-9);

  // The photo and its label keep to the design's ticker, wherever the user moved the ticker.
  scene.content.set(QStringLiteral("layout.ticker"), QStringLiteral("[0, 0.3, 1, 0.07]"));
  ASSERT_NEAR(scene.layout().ticker.y, 0.3, 1e-9);
  EXPECT_NEAR(scene.reporterNameRect().y, 0.88, 1e-9);
  scene.showReporterPhoto = true;
  expectRectNear(scene.reporterDisplayRect(), {0.824888, 0.5705444, 0.1496, 0.2659556});
  expectRectNear(scene.reporterNameRect(), {0.804376, 0.845, 0.190624, 0.0765});
  // Removing the ticker key and hiding the photo again returns the scene to the state the
  // blank-name checks below start from.
  scene.content.remove(QStringLiteral("layout.ticker"));
  scene.showReporterPhoto = false;

  // A blank name is no name: no label, and no room kept for it.
  scene.content.set(QStringLiteral("reporterName"), QStringLiteral("   "));
  EXPECT_FALSE(scene.hasReporterName());
  // The photo drops back to the y it had before any name was set.
  EXPECT_NEAR(scene.reporterDisplayRect().y, 0.6459591, 1e-6);
  EXPECT_TRUE(scene.overlays().empty());

  // A moved photo is used as stored, and its width sets the label scale.
  scene.content.set(QStringLiteral("layout.reporter"), QStringLiteral("[0.1, 0.1, 0.176, 0.2]"));
  expectRectNear(scene.reporterDisplayRect(), {0.1, 0.1, 0.176, 0.2});
  EXPECT_NEAR(scene.reporterNameScale(), 2.0, 1e-9);
  scene.content.set(QStringLiteral("layout.reporter"), QStringLiteral("garbage"));
  // An unreadable stored photo rect does not fall back to the computed placement but to the fixed
  // rect {0.8, 0.7, 0.1, 0.1}.
  expectRectNear(scene.reporterDisplayRect(), {0.8, 0.7, 0.1, 0.1});
}

// The cases pin the visibility rules. The city label needs showCity to be exactly "true" (the
// "TRUE" case hides it) and a non-blank name. The reporter label needs showReporter "true" and a
// non-blank name. The badge needs only non-empty text. Boxes come in the order city, reporter,
// badge, and all are white.
TEST(SceneGeometry, Overlays) {
  const struct {
    const char* showCity;
    const char* city;
    const char* showReporter;
    const char* reporter;
    const char* badge;
    QStringList keys;
  } cases[] = {
      {"true", "Pune", "true", "Asha", "LIVE", {"cityName", "reporterName", "newsBadge"}},
      {"true", " ", "false", "Asha", " ", {"newsBadge"}},  // a badge of blanks still shows
      {"false", "Pune", "true", "", "", {}},
      {"TRUE", "Pune", "true", "Asha", "", {"reporterName"}},
  };
  for (const auto& c : cases) {
    Scene scene = fixedScene(0);
    scene.content.set(QStringLiteral("showCity"), QString::fromUtf8(c.showCity));
    scene.content.set(QStringLiteral("cityName"), QString::fromUtf8(c.city));
    scene.content.set(QStringLiteral("showReporter"), QString::fromUtf8(c.showReporter));
    scene.content.set(QStringLiteral("reporterName"), QString::fromUtf8(c.reporter));
    scene.content.set(QStringLiteral("newsBadge"), QString::fromUtf8(c.badge));
    QStringList keys;
    for (const LabelBox& box : scene.overlays()) {
      keys.push_back(box.key);
      EXPECT_EQ(box.color, 0xFFFFFFFFu);
      EXPECT_TRUE(test::isFiniteRect(box.rect));
    }
    EXPECT_EQ(keys, c.keys) << c.city;
  }

  Scene scene = fixedScene(0);
  scene.content.set(QStringLiteral("newsBadge"), QStringLiteral("LIVE"));
  // The badge sits a fixed 0.063 above the ticker's top: 0.93 − 0.063 = 0.867 by default, and 0.5
  // − 0.063 = 0.437 once the ticker is stored at y 0.5.
  expectRectNear(scene.overlays()[0].rect, {0.03, 0.867, 0.3, 0.055});
  EXPECT_EQ(scene.overlays()[0].label, QStringLiteral("News badge"));
  scene.content.set(QStringLiteral("layout.ticker"), QStringLiteral("[0, 0.5, 1, 0.1]"));  // takes the badge along
  expectRectNear(scene.overlays()[0].rect, {0.03, 0.437, 0.3, 0.055});
  // A stored layout.newsBadge replaces the ticker-based placement entirely.
  scene.content.set(QStringLiteral("layout.newsBadge"), QStringLiteral("[0.2, 0.2, 0.2, 0.2]"));
  expectRectNear(scene.overlays()[0].rect, {0.2, 0.2, 0.2, 0.2});
}

// backgroundIndex keeps the user's choice, and effectiveBackgroundIndex resolves it against the
// theme. For theme 0 an index of 42 resolves to 15. For themes 46 and 58 an index of 3 resolves to
// 12, and the asset variant follows the format: youtube for square theme 46, reel for portrait
// theme 58.
TEST(SceneGeometry, Backdrops) {
  const struct {
    int theme;
    int stored;
    int effective;
    const char* asset;
  } cases[] = {
      {0, 3, 3, "assets/backgrounds/news-maroon.webp"},
      {0, 42, 15, "assets/backgrounds/festival-bhai-youtube.webp"},
      {46, 3, 12, "assets/backgrounds/festival-diwali-youtube.webp"},  // square counts as landscape
      {46, 10, 10, "assets/backgrounds/festival-navratri-youtube.webp"},
      {58, 3, 12, "assets/backgrounds/festival-diwali-reel.webp"},  // portrait
      {58, 12, 12, "assets/backgrounds/festival-diwali-reel.webp"},
      {5, 11, 11, "assets/backgrounds/festival-dussehra-reel.webp"},
  };
  for (const auto& c : cases) {
    Scene scene = fixedScene(c.theme);
    scene.backgroundIndex = c.stored;
    EXPECT_EQ(scene.effectiveBackgroundIndex(), c.effective) << c.theme;
    EXPECT_EQ(scene.backgroundAsset(), QString::fromUtf8(c.asset)) << c.theme;
    EXPECT_EQ(scene.toJson()["backgroundIndex"], c.stored);  // the stored choice is written
  }
}

// The message list is the headline followed by the non-blank cards, so the "  " card is dropped.
// Without rotateHeadlines, headlineAt returns the headline at any time.
TEST(SceneGeometry, HeadlineRotation) {
  Scene scene = fixedScene(0);
  scene.headline = QStringLiteral("A");
  scene.content.set(QStringLiteral("headlineCards"), QStringLiteral("[\"B\", \"  \", \"C\"]"));
  scene.content.set(QStringLiteral("headlineInterval"), QStringLiteral("4"));
  EXPECT_EQ(scene.headlineMessages(), QStringList({"A", "B", "C"}));
  EXPECT_FALSE(scene.rotatingHeadlines());
  EXPECT_EQ(scene.headlineAt(5), QStringLiteral("A"));

  scene.content.set(QStringLiteral("rotateHeadlines"), QStringLiteral("true"));
  const struct {
    double t;
    const char* shown;
  } cases[] = {{0, "A"},  {3.99, "A"}, {4, "B"},   {8, "C"},  {12, "A"}, {-1, "C"},
               {std::nan(""), "A"}, {-std::numeric_limits<double>::infinity(), "A"}};
  // With an interval of 4, each message shows for 4 seconds in a 12-second cycle: 3.99 is still A,
  // 8 is C, 12 wraps to A, and −1 wraps backwards to C. NaN and −infinity give the first message.
  for (const auto& c : cases) EXPECT_EQ(scene.headlineAt(c.t), QString::fromUtf8(c.shown)) << c.t;
  // A rotating scene lasts at least one full cycle, 3 × 4 = 12 seconds, even with no media.
  EXPECT_GE(scene.seconds(), 12);
  EXPECT_EQ(scene.headlineInterval(), 4);
}

// When headlineCards is a JSON array of strings it wins, and blank entries are kept as written.
// Otherwise the older headlineMessages text is split at blank lines; blank paragraphs are dropped
// and a single newline stays inside a card. An array of numbers counts as unusable and falls back
// to the older text.
TEST(SceneGeometry, AdditionalHeadlineCards) {
  const struct {
    const char* cards;  // nullptr: absent
    const char* older;
    QStringList expected;
  } cases[] = {
      {"[\"B\", \" \"]", "X\n\nY", {"B", " "}},
      {nullptr, "X\n\n \n\nY\nZ", {"X", "Y\nZ"}},
      {"[1, 2]", "X", {"X"}},
      {"not json", nullptr, {}},
      {nullptr, nullptr, {}},
  };
  for (const auto& c : cases) {
    Scene scene = fixedScene(0);
    if (c.cards) scene.content.set(QStringLiteral("headlineCards"), QString::fromUtf8(c.cards));
    if (c.older) scene.content.set(QStringLiteral("headlineMessages"), QString::fromUtf8(c.older));
    EXPECT_EQ(scene.additionalHeadlineCards(), c.expected);
  }
}

// The blank card is dropped, which leaves a single message, so rotation stays off despite
// rotateHeadlines and adds no seconds.
TEST(SceneGeometry, SingleMessageDoesNotRotate) {
  Scene scene = fixedScene(0);
  scene.headline = QStringLiteral("A");
  scene.content.set(QStringLiteral("rotateHeadlines"), QStringLiteral("true"));
  scene.content.set(QStringLiteral("headlineCards"), QStringLiteral("[\" \"]"));
  EXPECT_FALSE(scene.rotatingHeadlines());
  EXPECT_EQ(scene.seconds(), 0);
}

// The cases show three regimes. Two-frame theme 1 takes the longer frame (max(5, 8) = 8) and
// ignores the clip list. Theme 15 gives 4 seconds without clips and the clip's 2.5 with one. Theme
// 0 gives 0 with no clips. A readable voiceSeconds, trimmed of spaces, yields its value here,
// while "nan", "inf", "1e400" and "ten" are ignored.
TEST(SceneGeometry, Seconds) {
  const struct {
    int theme;
    std::vector<double> clips;
    std::optional<double> left;
    std::optional<double> right;
    const char* voice;  // nullptr: absent
    double expected;
  } cases[] = {
      {1, {}, 5, 8, nullptr, 8},
      {1, {}, 5, 8, "12.5", 12.5},
      {1, {30}, std::nullopt, 2, nullptr, 2},  // two-frame parts ignore the clip list
      {15, {}, std::nullopt, std::nullopt, nullptr, 4},
      {15, {2.5}, std::nullopt, std::nullopt, nullptr, 2.5},
      {0, {}, std::nullopt, std::nullopt, nullptr, 0},
      {0, {3, 4.5}, std::nullopt, std::nullopt, " 9 ", 9},
      {0, {3}, std::nullopt, std::nullopt, "nan", 3},
      {0, {3}, std::nullopt, std::nullopt, "inf", 3},
      {0, {3}, std::nullopt, std::nullopt, "1e400", 3},
      {0, {3}, std::nullopt, std::nullopt, "ten", 3},
      {0, {1e308, 1e308}, std::nullopt, std::nullopt, nullptr, std::numeric_limits<double>::max()},
  };
  for (const auto& c : cases) {
    Scene scene = fixedScene(c.theme);
    // The last case shows that clip lengths add with saturation: 1e308 + 1e308 would overflow to
    // infinity but yields the largest finite double instead.
    for (double s : c.clips) scene.clips.push_back(clipOf(s));
    if (c.left) scene.leftFrame = clipOf(*c.left);
    if (c.right) scene.rightFrame = clipOf(*c.right);
    if (c.voice) scene.content.set(QStringLiteral("voiceSeconds"), QString::fromUtf8(c.voice));
    EXPECT_EQ(scene.seconds(), c.expected) << c.theme << " " << (c.voice ? c.voice : "");
  }
  // A project's length is the sum of its scenes: two theme-15 scenes of 4 seconds each give 8.
  Project project(Project::Args{.scenes = {fixedScene(15), fixedScene(15)}});
  EXPECT_EQ(project.seconds(), 8);
}

// Opacity defaults to 0.25 and is clamped to [0.1, 0.7] (0.05 → 0.1, 0.9 → 0.7). Text with
// surrounding spaces is accepted (" .4 " → 0.4), and empty, non-numeric or non-finite text counts
// as absent.
TEST(SceneGeometry, WatermarkOpacity) {
  const struct {
    const char* stored;  // nullptr: absent
    double expected;
  } cases[] = {{nullptr, 0.25}, {"0.05", 0.1}, {"0.9", 0.7}, {"0.5", 0.5}, {"half", 0.25},
               {"nan", 0.25},   {"inf", 0.25}, {"-inf", 0.25}, {"", 0.25}, {" .4 ", 0.4}};
  for (const auto& c : cases) {
    Scene scene = fixedScene(0);
    if (c.stored) scene.content.set(QStringLiteral("watermarkOpacity"), QString::fromUtf8(c.stored));
    EXPECT_DOUBLE_EQ(scene.watermarkOpacity(), c.expected) << (c.stored ? c.stored : "absent");
  }
}

// For two-frame theme 1, frameAudio chooses which frames keep their sound. Absent or an unknown
// word such as "left" enables both, "frame1" and "frame2" pick one, and "none" picks neither.
// muteOriginal "true" silences both whatever frameAudio says. Theme 0 ignores frameAudio and
// follows muteOriginal alone.
TEST(SceneGeometry, FrameAudio) {
  const struct {
    int theme;
    const char* mute;
    const char* frameAudio;  // nullptr: absent
    bool frame0;
    bool frame1;
  } cases[] = {
      {1, "false", nullptr, true, true},   {1, "false", "frame1", true, false}, {1, "false", "frame2", false, true},
      {1, "false", "none", false, false},  {1, "false", "left", true, true},    {1, "true", "both", false, false},
      {0, "false", "none", true, true},    {0, "true", nullptr, false, false},
  };
  for (const auto& c : cases) {
    Scene scene = fixedScene(c.theme);
    scene.content.set(QStringLiteral("muteOriginal"), QString::fromUtf8(c.mute));
    if (c.frameAudio) scene.content.set(QStringLiteral("frameAudio"), QString::fromUtf8(c.frameAudio));
    EXPECT_EQ(scene.frameAudioEnabled(0), c.frame0) << c.theme << (c.frameAudio ? c.frameAudio : "");
    EXPECT_EQ(scene.frameAudioEnabled(1), c.frame1) << c.theme << (c.frameAudio ? c.frameAudio : "");
  }
}

// Whatever a file holds in content keys, every derived value stays finite and nothing throws.
TEST(SceneGeometry, HostileContentNeverYieldsNonFiniteGeometry) {
  // Each value is written to every key at once, so one malformed string reaches rects, numbers,
  // flags and card lists together.
  const char* values[] = {"[1e400, 1e400, 1e400, 1e400]", "[-1e308, 1e308, -1e308, 1e308]", "[NaN, 0, 1, 1]",
                          "nan", "inf", "-inf", "1e400", "[[0,0,1,1]]", "[0,0,0,0]", "\"text\"", "null", "[",
                          "{}", "[\"a\",\"b\",\"c\",\"d\"]", "4", "-0"};
  const QStringList keys = {"layout.logo", "layout.reporter", "layout.headline", "layout.ticker", "layout.media0",
                            "layout.media1", "layout.festivalBanner", "layout.cityName", "layout.reporterName",
                            "layout.newsBadge", "layout.watermark", "voiceSeconds", "watermarkOpacity",
                            "headlineInterval", "headlineCards", "headlineMessages", "rotateHeadlines"};
  for (int theme : {0, 1, 5, 15, 42, 94, 143}) {
    for (const char* value : values) {
      Scene scene = fixedScene(theme);
      // The paths and visible labels are set so that the logo, the reporter photo and all three
      // overlays are computed rather than skipped.
      scene.logoPath = QStringLiteral("/l.png");
      scene.reporterPath = QStringLiteral("/r.png");
      for (const QString& key : keys) scene.content.set(key, QString::fromUtf8(value));
      scene.content.set(QStringLiteral("showCity"), QStringLiteral("true"));
      scene.content.set(QStringLiteral("cityName"), QStringLiteral("x"));
      scene.content.set(QStringLiteral("showReporter"), QStringLiteral("true"));
      scene.content.set(QStringLiteral("reporterName"), QStringLiteral("x"));
      scene.content.set(QStringLiteral("newsBadge"), QStringLiteral("x"));
      const ThemeLayout layout = scene.layout();
      for (const Rect& r : layout.media) EXPECT_TRUE(test::isFiniteRect(r)) << value;
      for (const LayoutPanel& p : layout.panels) EXPECT_TRUE(test::isFiniteRect(p.rect)) << value;
      for (const LayoutField& f : layout.fields) EXPECT_TRUE(test::isFiniteRect(f.rect)) << value;
      EXPECT_TRUE(test::isFiniteRect(layout.title));
      EXPECT_TRUE(test::isFiniteRect(layout.ticker));
      EXPECT_TRUE(test::isFiniteRect(scene.logoDisplayRect())) << value;
      EXPECT_TRUE(test::isFiniteRect(scene.reporterDisplayRect())) << value;
      EXPECT_TRUE(test::isFiniteRect(scene.reporterNameRect())) << value;
      for (const LabelBox& box : scene.overlays()) EXPECT_TRUE(test::isFiniteRect(box.rect)) << value;
      EXPECT_TRUE(std::isfinite(scene.seconds())) << value;
      EXPECT_TRUE(std::isfinite(scene.watermarkOpacity())) << value;
      EXPECT_TRUE(std::isfinite(scene.reporterNameScale())) << value;
      // The result is discarded; the call only has to complete without throwing.
      scene.headlineAt(7);
      // The written text reads back the same.
      const Project project(Project::Args{.scenes = {scene}});
      const QByteArray text = project.toJsonText();
      // Writing, reading back and writing again must give identical bytes, so no stored value
      // changes across a second round trip.
      EXPECT_EQ(Project::fromJsonText(text).toJsonText(), text) << value;
    }
  }
}

}  // namespace
}  // namespace vantrel
