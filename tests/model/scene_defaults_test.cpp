/*
 * Checks the defaults a Scene or Project fills in when built from Args with only some fields set:
 * the sample headline and ticker for a theme, the text styles the constructor adds, the background
 * index, and the logo and reporter placements. Later cases cover defaultTextSettings, which
 * reports a style without storing it, and textStyle, which creates and stores one on first use so
 * that toJson writes it. Scenes come either from Scene::Args directly or from fixedScene(theme);
 * the project cases check the name, single first scene, aspect, active scene and favourites.
 */
#include "app/model/backgrounds.h"
#include "app/model/project.h"
#include "tests/model/model_test_util.h"

#include <QSet>

#include <gtest/gtest.h>

namespace vantrel {
namespace {

using test::fixedScene;

// Several themes expect the same pair of texts, and an empty expectation, as for theme 72's ticker
// or both texts of theme 83, is itself the default being checked.
TEST(SceneDefaults, SampleTextsByTheme) {
  const struct {
    int theme;
    const char* headline;
    const char* ticker;
  } cases[] = {
      {0, "आपके शहर की सबसे बड़ी खबर", "ताज़ा अपडेट • आपके साथ हर कदम"},
      {11, "रोशनी, खुशियाँ और समृद्धि\nआपके घर आएँ", "सुख, शांति और समृद्धि की मंगलकामनाएँ"},
      {94, "माँ दुर्गा का आशीर्वाद\nआपके जीवन में खुशियाँ लाए", "सुख, शांति और समृद्धि की मंगलकामनाएँ"},
      {65, "भाई-बहन का प्यार\nहमेशा बना रहे", "सुख, शांति और समृद्धि की मंगलकामनाएँ"},
      {70, "मैच जारी है • दूसरी पारी", "मैच अपडेट • स्कोर • खेल की हर खबर"},
      {69, "खेल के मैदान से बड़ी खबर", "मैच अपडेट • स्कोर • खेल की हर खबर"},
      {72, "आपका नाम • संपादक | @yourhandle", ""},
      {83, "", ""},
      {89, "मिलकर बनाएं\nबेहतर कल", "आपकी आवाज़ • आपका समुदाय"},
      {113, "यहाँ लिखें\nमुख्य खबर का\nबड़ा हेडलाइन", "ताज़ा अपडेट • आपके साथ हर कदम"},
      {143, "ताज़ा अपडेट\nसबसे पहले", "ताज़ा अपडेट • आपके साथ हर कदम"},
      {100, "आपके शहर की सबसे बड़ी खबर", "ताज़ा अपडेट • आपके साथ हर कदम"},
  };
  for (const auto& c : cases) {
    // Only the theme is given, so headline and ticker must come from that theme's defaults.
    const Scene scene(Scene::Args{.theme = c.theme});
    EXPECT_EQ(scene.headline, QString::fromUtf8(c.headline)) << c.theme;
    EXPECT_EQ(scene.ticker, QString::fromUtf8(c.ticker)) << c.theme;
  }
  // An explicit empty text is kept.
  const Scene empty(Scene::Args{.theme = 0, .headline = QString(), .ticker = QString()});
  // Theme 0 has non-empty default texts, so an empty result here shows that an explicitly given
  // empty QString is not replaced by the default.
  EXPECT_TRUE(empty.headline.isEmpty());
  EXPECT_TRUE(empty.ticker.isEmpty());
}

// Each case lists, in order, every style the constructor must create for its theme; themes 0 and
// 83 expect none at all.
TEST(SceneDefaults, ConstructorTextStylesByTheme) {
  struct Entry {
    const char* key;
    const char* animation;
    double size;
    bool bold;
  };
  const struct {
    int theme;
    std::vector<Entry> entries;
  } cases[] = {
      {87, {{"headline", "Fade", 28, true}, {"ticker", "None", 14, false}}},
      {89, {{"headline", "Fade", 23, true}, {"ticker", "None", 14, false}}},
      {85, {{"headline", "Rise", 34, true}, {"photoCaption", "Fade", 18, false}, {"ticker", "None", 14, false}}},
      {86, {{"headline", "Slide", 34, true}, {"photoCaption", "Fade", 18, false}, {"ticker", "None", 14, false}}},
      {77,
       {{"headline", "Slide", 23, true},
        {"profileTitle", "Rise", 23, true},
        {"factLeftTop", "Slide", 24, true},
        {"factLeftBottom", "Rise", 24, true},
        {"factRightTop", "Fade", 24, true},
        {"factRightBottom", "Rise", 24, true}}},
      {79,
       {{"headline", "None", 23, true},
        {"programmeBadge", "None", 15, true},
        {"sidebarTop", "None", 21, true},
        {"sidebarBottom", "None", 23, true}}},
      {82,
       {{"headline", "None", 32, true},
        {"reelSummary", "None", 22, true},
        {"reelTopic", "None", 18, true},
        {"ticker", "None", 12, false}}},
      {80, {{"headline", "None", 36, true}, {"reelSummary", "None", 22, true}, {"reelTopic", "None", 18, true},
            {"ticker", "None", 12, false}}},
      {0, {}},
      {83, {}},
  };
  for (const auto& c : cases) {
    const Scene scene(Scene::Args{.theme = c.theme});
    QStringList keys;
    for (const Entry& e : c.entries) {
      keys.push_back(QString::fromUtf8(e.key));
      // find returns null when the constructor added no style under that key, which the ASSERT
      // turns into a failure before the dereference below.
      const TextSettings* style = scene.textSettings.find(QString::fromUtf8(e.key));
      ASSERT_NE(style, nullptr) << c.theme << e.key;
      // Constructor styles leave the colour unset and always use sans-serif, while size, animation
      // and bold vary by theme and key.
      EXPECT_EQ(*style, (TextSettings{std::nullopt, e.size, "sans-serif", e.animation, e.bold})) << c.theme << e.key;
    }
    // Comparing the whole key list proves the constructor adds no extra styles and stores them in
    // the listed order.
    EXPECT_EQ(scene.textSettings.keys(), keys) << c.theme;
  }
}

// Every theme is checked: a theme with a festival background always gets it, any other draws an
// index from 0 to 9 for each new scene.
TEST(SceneDefaults, Backdrop) {
  for (int theme = 0; theme < kThemeCount; ++theme) {
    const Scene scene(Scene::Args{.theme = theme});
    if (const auto festival = festivalBackground(theme)) {
      EXPECT_EQ(scene.backgroundIndex, *festival) << theme;
    } else {
      // Drawn afresh for each new part, not the theme's fixed default.
      QSet<int> drawn;
      // A fixed index would yield a single distinct value; thirty draws make a chance run of
      // identical draws an unlikely false failure.
      for (int i = 0; i < 30; ++i) {
        const int index = Scene(Scene::Args{.theme = theme}).backgroundIndex;
        EXPECT_TRUE(index >= 0 && index <= 9) << theme << ": " << index;
        drawn.insert(index);
      }
      EXPECT_GT(drawn.size(), 1) << theme;
    }
  }
  // An explicitly given backgroundIndex is kept instead of being drawn.
  EXPECT_EQ(Scene(Scene::Args{.theme = 46, .backgroundIndex = 2}).backgroundIndex, 2);
}

TEST(SceneDefaults, Placements) {
  const Scene scene;
  EXPECT_EQ(scene.logoPlacement, (ImagePlacement{0.97, 0.03, 0.136}));
  EXPECT_EQ(scene.reporterPlacement, (ImagePlacement{0.97, 0.88, 0.1496}));
  const struct {
    ImagePlacement logo;
    ImagePlacement reporter;
    ImagePlacement expectedLogo;
    ImagePlacement expectedReporter;
  } cases[] = {
      {{0.97, 0.18, 0.16}, {0.03, 0.18, 0.16}, {0.97, 0.03, 0.136}, {0.97, 0.88, 0.1496}},
      {{0.03, 0.18, 0.16}, {0.97, 0.18, 0.16}, {0.03, 0.18, 0.16}, {0.97, 0.18, 0.16}},
      {{0.97, 0.18, 0.160001}, {0.5, 0.5, 0.2}, {0.97, 0.18, 0.160001}, {0.5, 0.5, 0.2}},
  };
  // The first case's pair is replaced by the defaults; the same values with logo and reporter
  // swapped are kept, and so is a logo whose size differs by 0.000001 paired with another
  // reporter.
  for (const auto& c : cases) {
    const Scene s(Scene::Args{.logoPlacement = c.logo, .reporterPlacement = c.reporter});
    EXPECT_EQ(s.logoPlacement, c.expectedLogo);
    EXPECT_EQ(s.reporterPlacement, c.expectedReporter);
  }
}

TEST(SceneDefaults, ProjectDefaults) {
  const Project project;
  EXPECT_EQ(project.name, QStringLiteral("My news bulletin"));
  ASSERT_EQ(project.scenes.size(), 1u);
  EXPECT_EQ(project.scenes[0].theme, 0);
  EXPECT_EQ(project.canvasAspect, kAspectLandscape);
  EXPECT_EQ(project.activeScene, 0);
  EXPECT_TRUE(project.favorites.isEmpty());
  // The aspect follows the scenes: fixedScene(5), which isShorts reports true for below, gives a
  // portrait project.
  const Project portrait(Project::Args{.scenes = {fixedScene(5)}});
  EXPECT_EQ(portrait.canvasAspect, kAspectPortrait);
}

TEST(TextStyles, DefaultSizeAndBold) {
  const struct {
    int theme;
    const char* key;
    double size;
    bool bold;
  } cases[] = {
      {128, "headline", 40, true},       {126, "headline", 29, true},      {0, "headline", 14, true},
      {15, "headline", 28, true},        {19, "headline", 16, true},       {26, "headline", 22, true},
      {20, "headline", 26, true},        {37, "electionSeats3", 64, true}, {25, "state1Seats0", 18, false},
      {25, "state1Name", 12, false},     {10, "ticker", 14, false},        {73, "ticker", 20, false},
      {116, "ticker", 26, true},         {140, "leadSummary", 20, false},  {140, "leadNews", 30, true},
      {127, "deskSummary", 17, false},   {127, "deskBadge", 13, true},     {50, "festivalSender", 10, false},
      {5, "someField", 14, false},       {50, "festivalBanner", 32, true}, {50, "headline", 25, true},
      {66, "sportsScoreA", 30, true},    {70, "sportsScoreB", 42, true},   {70, "cricketTarget", 14, true},
      {40, "advertiserTag", 15, true},   {40, "sponsor", 10, false},       {33, "headline", 38, true},
      {33, "dualBanner", 24, true},      {29, "dualBanner", 16, false},    {29, "headline", 28, true},
      {30, "ticker", 14, false},         {38, "state1Seats0", 30, true},   {38, "state1Total", 18, true},
      {38, "resultBanner", 19, true},    {39, "storyLabel", 18, true},     {108, "weatherCardValue1", 28, true},
      {109, "topFiveNumber3", 26, true}, {101, "weatherSource", 8, false}, {101, "weatherMax", 26, true},
      {130, "sponsor", 23, true},        {131, "silverTopics", 15, true},  {142, "flashNews", 34, true},
      {0, "newsBadge", 18, true},        {0, "cityName", 12, true},        {0, "credit", 9, false},
      {0, "frameLabel2", 11, false},     {122, "ticker", 11, false},       {84, "ticker", 14, false},
      {26, "reelDetail", 14, false},     {34, "reelDetail", 18, false},    {0, "ticker", 11, false},
  };
  // Each case pairs a theme and key with a default size and bold flag; even a key such as
  // someField on theme 5 gets a style, at 14 and not bold.
  for (const auto& c : cases) {
    const Scene scene = fixedScene(c.theme);
    // Unlike the constructor styles checked above, these defaults always have animation None, font
    // sans-serif and no colour.
    const TextSettings style = scene.defaultTextSettings(QString::fromUtf8(c.key));
    EXPECT_EQ(style.size, c.size) << c.theme << " " << c.key;
    EXPECT_EQ(style.bold, c.bold) << c.theme << " " << c.key;
    EXPECT_EQ(style.font, QStringLiteral("sans-serif"));
    EXPECT_EQ(style.animation, QStringLiteral("None"));
    EXPECT_EQ(style.color, std::nullopt);
  }
}

TEST(TextStyles, TextStyleStoresOneObjectThatTheSnapshotWrites) {
  Scene scene = fixedScene(0);
  EXPECT_FALSE(scene.textSettings.contains(QStringLiteral("ticker")));
  // The ticker style is absent before this call, so the first textStyle call creates and stores
  // it; the second must return that same object.
  TextSettings& first = scene.textStyle(QStringLiteral("ticker"));
  TextSettings& again = scene.textStyle(QStringLiteral("ticker"));
  EXPECT_EQ(&first, &again);
  // The reference stays valid while other styles are added.
  scene.textStyle(QStringLiteral("headline"));
  first.animation = QStringLiteral("Pulse");
  const Json json = scene.toJson();
  ASSERT_TRUE(json["textSettings"].contains("ticker"));
  EXPECT_EQ(json["textSettings"]["ticker"]["animation"], "Pulse");
  // The size written is theme 0's default ticker size, 11, as in DefaultSizeAndBold, showing the
  // created style started from that default.
  EXPECT_EQ(json["textSettings"]["ticker"]["size"], 11.0);
  // Asked for and never changed, the headline is stored all the same.
  ASSERT_TRUE(json["textSettings"].contains("headline"));
  // A style only asked for through textStyle is written with its default, here theme 0's headline
  // size of 14.
  EXPECT_EQ(json["textSettings"]["headline"]["size"], 14.0);
  // A stored style is never replaced by a default.
  const Scene read = Scene::fromJson(json);
  EXPECT_EQ(read.textSettings.find(QStringLiteral("ticker"))->animation, QStringLiteral("Pulse"));
}

// Only fixedScene(5) among these is a shorts scene, the same theme that gave the portrait project
// above.
TEST(TextStyles, IsShorts) {
  EXPECT_TRUE(fixedScene(5).isShorts());
  EXPECT_FALSE(fixedScene(7).isShorts());
  EXPECT_FALSE(fixedScene(0).isShorts());
}

}  // namespace
}  // namespace vantrel
