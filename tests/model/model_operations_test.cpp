/*
 * Tests the editing operations on projects and parts: which themes a project accepts, copying a
 * project into another theme, duplicating a part, changing a part's design, applying a branding
 * profile, and deriving an account key from a user record. Most cases start from fixedScene so the
 * backdrop is fixed. They change a few fields and check that the operation touches exactly the
 * fields it should. Table-driven loops pair inputs with expected results, and SCOPED_TRACE or
 * streamed values name the failing row.
 */
#include "app/model/backgrounds.h"
#include "app/model/profile_store.h"
#include "app/model/project.h"
#include "tests/model/model_test_util.h"

#include <gtest/gtest.h>

namespace vantrel {
namespace {

using test::fixedScene;

TEST(ModelOperations, AcceptsTheme) {
  // With no canvas aspect given, a project of theme 0 is landscape. It accepts theme 3 but rejects
  // the portrait theme 5 and also theme 7.
  const Project landscape(Project::Args{.scenes = {fixedScene(0)}});
  EXPECT_TRUE(landscape.acceptsTheme(3));
  EXPECT_FALSE(landscape.acceptsTheme(5));
  EXPECT_FALSE(landscape.acceptsTheme(7));
  // An aspect of 1.0009 still passes for theme 7, so the acceptance check allows a small tolerance
  // around the aspect.
  const Project nearlySquare(Project::Args{.canvasAspect = 1.0009, .scenes = {fixedScene(0)}});
  EXPECT_TRUE(nearlySquare.acceptsTheme(7));
}

TEST(ModelOperations, CopyInTheme) {
  // The first part gets a moved headline, a headline size and a logo placement, so the copy can be
  // checked to carry all of them unchanged.
  Scene first = fixedScene(0);
  first.content.set(QStringLiteral("layout.headline"), QStringLiteral("[0.1, 0.1, 0.5, 0.2]"));
  first.textStyle(QStringLiteral("headline")).size = 40;
  first.logoPlacement = {0.2, 0.2, 0.2};
  const Project project(Project::Args{.name = QStringLiteral("Morning news"),
                                      .activeScene = 1,
                                      .scenes = {first, fixedScene(3)},
                                      .favorites = {9, 4}});
  const Project copy = project.copyInTheme(5);
  EXPECT_EQ(copy.name, QStringLiteral("Morning news - resized copy"));
  EXPECT_EQ(copy.activeScene, 0);
  EXPECT_EQ(copy.canvasAspect, kAspectPortrait);
  EXPECT_EQ(copy.favorites, QList<int>({9, 4}));
  ASSERT_EQ(copy.scenes.size(), 2u);
  for (const Scene& scene : copy.scenes) {
    EXPECT_EQ(scene.theme, 5);
    EXPECT_EQ(scene.backgroundIndex, defaultThemeBackground(5));
  }
  // Nothing else of the part changes; its styles are kept as they were.
  EXPECT_EQ(copy.scenes[0].content, first.content);
  for (const auto& [key, style] : first.textSettings) EXPECT_EQ(copy.scenes[0].textSettings.value(key), style) << key.toStdString();
  EXPECT_EQ(copy.scenes[0].logoPlacement, first.logoPlacement);
  EXPECT_EQ(copy.scenes[0].headline, first.headline);
}

// Showing a part asks for the style of every text it draws, and asking stores it: a resized copy
// of a part the user never styled keeps the sizes the old design showed. A text the part does not
// show (no city name) is left to the new design's default.
TEST(ModelOperations, AResizedCopyKeepsTheSizesTheOldDesignShowed) {
  // Each row takes a part with an empty style map from theme from into theme to. If the copy keeps
  // size rather than newSize, the old design's style was stored before the switch.
  const struct {
    int from, to;
    const char* key;
    double size;      // the old design's default
    double newSize;   // what the new design would give
  } cases[] = {{20, 3, "headline", 26, 14}, {73, 0, "ticker", 20, 11}, {73, 0, "mainBanner", 28, 24}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.key);
    const Scene part(Scene::Args{.textSettings = TextSettingsMap{}, .theme = c.from, .backgroundIndex = 0});
    // Guards the row: if the new design's default already equalled the old size, keeping it would
    // prove nothing.
    ASSERT_EQ(fixedScene(c.to).defaultTextSettings(c.key).size, c.newSize);
    const Project copy = Project(Project::Args{.scenes = {part}}).copyInTheme(c.to);
    const Scene& copied = copy.scenes[0];
    ASSERT_TRUE(copied.textSettings.contains(c.key));
    EXPECT_EQ(copied.textStyleOrDefault(c.key).size, c.size);
    // These parts do not draw cityName, so no style was stored for it and the new design's default
    // applies.
    EXPECT_FALSE(copied.textSettings.contains(QStringLiteral("cityName")));
  }
}

TEST(ModelOperations, DuplicatePassesThroughTheReader) {
  Scene scene = fixedScene(0);
  // The former default placement and background 40 are set directly, without going through the
  // reader. duplicate passes them through it, which maps them to the current default placement and
  // background 15.
  scene.logoPlacement = {0.97, 0.18, 0.16};  // a former default, set directly
  scene.backgroundIndex = 40;
  scene.clips.push_back(Clip{.path = QStringLiteral("/a.jpg"), .name = QStringLiteral("a"), .seconds = 2});
  const Scene copy = scene.duplicate();
  EXPECT_EQ(copy.logoPlacement, defaultLogoPlacement());
  EXPECT_EQ(copy.backgroundIndex, 15);
  EXPECT_EQ(copy.clips, scene.clips);
  EXPECT_EQ(copy.headline, scene.headline);
}

TEST(ModelOperations, CanChangeDesign) {
  const struct {
    int from;
    int to;
    bool allowed;
  } cases[] = {
      {0, 3, true},   {0, 1, false},  // one slot versus two
      {0, 5, false},                  // landscape versus portrait
      {84, 85, true}, {84, 5, false},  // photo stories only among themselves
      {5, 84, false}, {0, 0, true},   {15, 16, true},
  };
  for (const auto& c : cases) EXPECT_EQ(fixedScene(c.from).canChangeDesign(c.to), c.allowed) << c.from << c.to;
}

TEST(ModelOperations, ChangeDesign) {
  Scene scene = fixedScene(3);
  scene.content.set(QStringLiteral("layout.headline"), QStringLiteral("[0.1, 0.1, 0.5, 0.2]"));
  scene.content.set(QStringLiteral("cityName"), QStringLiteral("Pune"));
  scene.content.set(QStringLiteral("layout.logo"), QStringLiteral("[0.1, 0.1, 0.1, 0.1]"));
  scene.textStyle(QStringLiteral("headline")).size = 50;
  scene.fillMedia = true;
  scene.logoPlacement = {0.1, 0.1, 0.3};
  scene.previewPath = QStringLiteral("/a.jpg");
  scene.headline = QStringLiteral("Kept");
  scene.showLogo = false;
  // The map's address is kept so the check below can show that changeDesign clears the existing
  // map in place instead of replacing it.
  const TextSettingsMap* settings = &scene.textSettings;

  scene.changeDesign(4);
  EXPECT_EQ(scene.theme, 4);
  EXPECT_EQ(scene.backgroundIndex, defaultThemeBackground(4));
  EXPECT_FALSE(scene.fillMedia);
  EXPECT_TRUE(scene.textSettings.empty());
  EXPECT_EQ(&scene.textSettings, settings);
  // Both layout. keys are removed while ordinary content such as cityName stays.
  EXPECT_EQ(scene.content.keys(), QStringList({"cityName"}));
  EXPECT_EQ(scene.logoPlacement, defaultLogoPlacement());
  EXPECT_EQ(scene.previewPath, std::nullopt);
  EXPECT_EQ(scene.headline, QStringLiteral("Kept"));
  EXPECT_FALSE(scene.showLogo);

  // Into a theme with constructor styles: those styles replace the old ones.
  Scene story = fixedScene(84);
  // Size 60 is set so the check below can show that theme 85's own styles overwrite it with 14.
  story.textStyle(QStringLiteral("ticker")).size = 60;
  story.changeDesign(85);
  EXPECT_EQ(story.textSettings.keys(), QStringList({"headline", "photoCaption", "ticker"}));
  EXPECT_EQ(story.textSettings.find(QStringLiteral("ticker"))->size, 14);

  // The same theme changes nothing, not even styles; an incompatible one fails and changes nothing.
  Scene same = fixedScene(0);
  same.textStyle(QStringLiteral("headline")).size = 50;
  same.content.set(QStringLiteral("layout.ticker"), QStringLiteral("[0, 0.5, 1, 0.1]"));
  // A full copy lets the equality checks show that neither the same-theme change nor the failed
  // change alters anything.
  const Scene before = same;
  same.changeDesign(0);
  EXPECT_EQ(same, before);
  try {
    // Theme 1 has two media slots against theme 0's one, so the change throws and the part must
    // stay as it was.
    same.changeDesign(1);
    ADD_FAILURE();
  } catch (const DesignChangeError& e) {
    EXPECT_STREQ(e.what(), "Choose a design with the same size and media setup");
  }
  EXPECT_EQ(same, before);
}

// Builds a StringMap profile from literal key/value pairs, setting them in the order given.
StringMap profileOf(std::initializer_list<std::pair<QString, QString>> entries) {
  StringMap out;
  for (const auto& [k, v] : entries) out.set(k, v);
  return out;
}

TEST(ModelOperations, ApplyProfileFirstBranding) {
  // The scene has no profile yet, so this is a first branding: the profile's name and photo switch
  // are taken, while the city already set is kept.
  Scene scene = fixedScene(0);
  scene.content.set(QStringLiteral("cityName"), QStringLiteral("Kept city"));
  scene.applyProfile(profileOf({{"logo", "/p/logo.png"},
                                {"reporter", "/p/rep.png"},
                                {"fullName", "Asha Rao"},
                                {"showReporterPhoto", "false"}}));
  EXPECT_EQ(scene.logoPath, QStringLiteral("/p/logo.png"));
  EXPECT_EQ(scene.reporterPath, QStringLiteral("/p/rep.png"));
  EXPECT_EQ(scene.content.value(QStringLiteral("cityName")), QStringLiteral("Kept city"));
  EXPECT_EQ(scene.content.value(QStringLiteral("reporterName")), QStringLiteral("Asha Rao"));
  EXPECT_EQ(scene.content.value(QStringLiteral("showCity")), QStringLiteral("false"));
  EXPECT_EQ(scene.content.value(QStringLiteral("showReporter")), QStringLiteral("false"));
  EXPECT_FALSE(scene.showReporterPhoto);
  ASSERT_TRUE(scene.profile);
  EXPECT_EQ(scene.profile->value(QStringLiteral("fullName")), QStringLiteral("Asha Rao"));
}

TEST(ModelOperations, ApplyProfileFollowsOnlyProfileImages) {
  const StringMap oldProfile = profileOf({{"logo", "/p/old.png"}, {"reporter", "/p/rep.png"}});
  const StringMap newProfile = profileOf({{"logo", "/p/new.png"}, {"reporter", "/p/rep2.png"},
                                          {"cityName", "Pune"}, {"showReporterPhoto", "false"}});
  // The scene's logo counts as profile-supplied only when it equals the old profile's logo. Only
  // then does it follow the new profile; any other logo is the user's own and stays.
  const struct {
    std::optional<QString> logoBefore;
    bool showLogo;
    std::optional<QString> logoAfter;
  } cases[] = {
      {QStringLiteral("/p/old.png"), true, QStringLiteral("/p/new.png")},
      {QStringLiteral("/user/own.png"), true, QStringLiteral("/user/own.png")},  // the user's own logo stays
      {QStringLiteral("/p/old.png"), false, QStringLiteral("/p/old.png")},       // a hidden logo is left alone
      {std::nullopt, true, std::nullopt},
  };
  for (const auto& c : cases) {
    Scene scene = fixedScene(0);
    scene.profile = oldProfile;
    scene.logoPath = c.logoBefore;
    scene.showLogo = c.showLogo;
    scene.reporterPath = QStringLiteral("/p/rep.png");
    scene.showReporterPhoto = true;
    scene.applyProfile(newProfile);
    EXPECT_EQ(scene.logoPath, c.logoAfter);
    EXPECT_EQ(scene.reporterPath, QStringLiteral("/p/rep2.png"));
    // Not the first branding: content and the photo switch stay.
    EXPECT_FALSE(scene.content.contains(QStringLiteral("cityName")));
    EXPECT_TRUE(scene.showReporterPhoto);
    EXPECT_EQ(scene.profile, newProfile);
  }
  // Both absent counts as equal: the new profile's image is taken.
  Scene scene = fixedScene(0);
  scene.profile = StringMap();
  scene.applyProfile(newProfile);
  EXPECT_EQ(scene.logoPath, QStringLiteral("/p/new.png"));
}

// Each rule of a branding on its own: the reporter photo follows the profile whether or not the
// part shows it, and only a first branding takes the profile's photo switch.
TEST(ModelOperations, ApplyProfileRulesOneByOne) {
  const StringMap oldProfile = profileOf({{"reporter", "/p/rep.png"}});
  const struct {
    const char* name;
    std::optional<StringMap> before;
    bool showPhotoBefore;
    StringMap profile;
    std::optional<QString> reporter;
    bool showPhoto;
  } cases[] = {
      {"first branding of a part that hides the photo", std::nullopt, false, profileOf({{"reporter", "/p/new.png"}}),
       QStringLiteral("/p/new.png"), true},
      {"first branding whose profile hides the photo", std::nullopt, true,
       profileOf({{"reporter", "/p/new.png"}, {"showReporterPhoto", "false"}}), QStringLiteral("/p/new.png"), false},
      {"later branding of a part that hides the photo", oldProfile, false, profileOf({{"reporter", "/p/new.png"}}),
       QStringLiteral("/p/new.png"), false},
      {"later branding leaves the switch alone", oldProfile, true,
       profileOf({{"reporter", "/p/new.png"}, {"showReporterPhoto", "false"}}), QStringLiteral("/p/new.png"), true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Scene scene = fixedScene(0);
    scene.profile = c.before;
    // Only a later branding starts with the old profile's reporter photo set, so the rows show
    // that the path follows the new profile in both cases.
    if (c.before) scene.reporterPath = QStringLiteral("/p/rep.png");
    scene.showReporterPhoto = c.showPhotoBefore;
    scene.applyProfile(c.profile);
    EXPECT_EQ(scene.reporterPath, c.reporter);
    EXPECT_EQ(scene.showReporterPhoto, c.showPhoto);
  }
}

// No user gives guest. A mobile is trimmed and preferred over email, and a numeric mobile gives
// the same key as its text. An email is trimmed and lowercased, and a null mobile falls back to
// email. An empty or blank mobile throws instead of falling back.
TEST(AccountKey, FromUser) {
  const struct {
    std::optional<AccountUser> user;
    const char* key;  // nullptr: "Account identity missing"
  } cases[] = {
      {std::nullopt, "guest"},
      {AccountUser{{"mobile", " 9876543210 "}, {"email", "a@b.in"}}, "OTg3NjU0MzIxMA"},
      {AccountUser{{"email", " Asha@Example.IN "}}, "YXNoYUBleGFtcGxlLmlu"},
      {AccountUser{{"mobile", nullptr}, {"email", "asha@example.in"}}, "YXNoYUBleGFtcGxlLmlu"},
      {AccountUser{{"mobile", 9876543210LL}}, "OTg3NjU0MzIxMA"},
      {AccountUser{{"email", "?\?>"}}, "Pz8-"},  // the URL-safe alphabet
      {AccountUser{{"mobile", ""}, {"email", "a@b.in"}}, nullptr},  // an empty mobile is not replaced
      {AccountUser{{"mobile", "   "}}, nullptr},
      {AccountUser::object(), nullptr},
  };
  // c.user is dereferenced only in the throwing rows, and each of them holds a user.
  for (const auto& c : cases) {
    if (c.key) {
      EXPECT_EQ(ProfileStore::accountKey(c.user), QString::fromLatin1(c.key));
    } else {
      try {
        ProfileStore::accountKey(c.user);
        ADD_FAILURE() << c.user->dump();
      } catch (const ProfileFormatError& e) {
        EXPECT_STREQ(e.what(), "Account identity missing");
      }
    }
  }
}

}  // namespace
}  // namespace vantrel
