/*
 * Tests PlacementPreferences, which holds logo and reporter placements, default content values and
 * text styles, and keeps them in a primary file with a backup. A load takes a file only when all
 * of it reads, falling back first to the backup and then to what the instance already held. Saves
 * run in call order, turn the previous good primary into the backup, and report write failures to
 * the caller. saveDefaults captures a part's look, and apply gives it to a new part.
 */
#include "app/model/placement_preferences.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>

#include "app/core/clock.h"
#include "tests/support/test_support.h"

namespace vantrel {
namespace {

// Builds a text style with a size and an optional colour for the expectations.
TextSettings style(double size, std::optional<uint32_t> color = {}) {
  TextSettings s;
  s.size = size;
  s.color = color;
  return s;
}

class PlacementPreferencesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = test::homeDir() + "/prefs-" + ::testing::UnitTest::GetInstance()->current_test_info()->name() + "/preferences";
  }
  // A part whose logo and reporter placements differ from the defaults, so a load can be seen to
  // keep them.
  static Scene part() {
    Scene::Args args;
    args.theme = 2;
    args.backgroundIndex = 1;
    args.logoPlacement = ImagePlacement{0.5, 0.5, 0.2};
    args.reporterPlacement = ImagePlacement{0.1, 0.2, 0.3};
    return Scene(args);
  }
  // Builds a placements file from the given logo JSON, a fixed reporter placement and optional
  // extra members placed before the closing brace. Every case expects that reporter.
  static QByteArray file(const char* logo, const char* rest = "") {
    return QByteArray(R"({"logo": )") + logo + R"(, "reporter": {"x": 0.2, "y": 0.4, "size": 0.1})" + rest + "}";
  }

  QString dir;
};

TEST_F(PlacementPreferencesTest, WithoutFilesThePartsOwnPlacementsAreKept) {
  PlacementPreferences prefs(dir);
  // With no files and no part, load gives the default placements; given a part, it takes that
  // part's placements instead.
  prefs.load(nullptr).waitForFinished();
  EXPECT_EQ(prefs.logo, defaultLogoPlacement());
  EXPECT_EQ(prefs.reporter, defaultReporterPlacement());

  const Scene scene = part();
  prefs.load(&scene).waitForFinished();
  EXPECT_EQ(prefs.logo, (ImagePlacement{0.5, 0.5, 0.2}));
  EXPECT_EQ(prefs.reporter, (ImagePlacement{0.1, 0.2, 0.3}));
  EXPECT_TRUE(prefs.defaults.empty());
  EXPECT_TRUE(prefs.styles.empty());
}

// Each row: the primary file, and what loads from it. A rejected primary falls back to the
// backup, whose logo is at x 0.4 and whose single default is "watermarkText" = "backup".
TEST_F(PlacementPreferencesTest, LoadTakesOnlyACompletelyReadFileAndUpdatesFormerDefaults) {
  const QByteArray backup = file(R"({"x": 0.4, "y": 0.4, "size": 0.1})", R"(, "defaults": {"watermarkText": "backup"})");
  const struct {
    const char* what;
    QByteArray primary;
    ImagePlacement logo;
    QString watermarkText;  // empty: no defaults
  } cases[] = {
      {"former default logo", file(R"({"x": 0.97, "y": 0.18, "size": 0.16})"), defaultLogoPlacement(), ""},
      {"other logo stays", file(R"({"x": 0.97, "y": 0.18, "size": 0.2})"), {0.97, 0.18, 0.2}, ""},
      {"clamped", file(R"({"x": 3, "y": -1, "size": 0.9})"), {1, 0, 0.45}, ""},
      {"defaults and styles", file(R"({"x": 0.1, "y": 0.1, "size": 0.1})", R"(, "defaults": {"watermarkText": "mine"}, "styles": {"headline": {"size": 20}})"), {0.1, 0.1, 0.1}, "mine"},
      {"null defaults and styles", file(R"({"x": 0.1, "y": 0.1, "size": 0.1})", R"(, "defaults": null, "styles": null)"), {0.1, 0.1, 0.1}, ""},
      {"numeric default", file(R"({"x": 0.1, "y": 0.1, "size": 0.1})", R"(, "defaults": {"musicLevel": 40})"), {0.4, 0.4, 0.1}, "backup"},
      // Its defaults read before the style fails: none of them may stay.
      {"malformed style", file(R"({"x": 0.1, "y": 0.1, "size": 0.1})", R"(, "defaults": {"watermarkText": "half"}, "styles": {"headline": 5})"), {0.4, 0.4, 0.1}, "backup"},
      {"logo missing", R"({"reporter": {"x": 0.2, "y": 0.4, "size": 0.1}})", {0.4, 0.4, 0.1}, "backup"},
      {"not JSON", "{\"logo\": {", {0.4, 0.4, 0.1}, "backup"},
  };
  // The rows show these rules. The former default logo is replaced by the current default, while a
  // different size stays. x 3 and y -1 clamp to 1 and 0, and size 0.9 clamps to 0.45. Null
  // sections count as empty. A numeric default or a bad style rejects the whole primary.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    test::writeFile(dir + "/placements.json", c.primary);
    test::writeFile(dir + "/placements.backup.json", backup);
    PlacementPreferences prefs(dir);
    prefs.load(nullptr).waitForFinished();
    EXPECT_EQ(prefs.logo, c.logo);
    EXPECT_EQ(prefs.reporter, (ImagePlacement{0.2, 0.4, 0.1}));
    EXPECT_EQ(prefs.defaults.value("watermarkText"), c.watermarkText);
  }
}

TEST_F(PlacementPreferencesTest, BothFilesDamagedKeepWhatTheInstanceHad) {
  // A colour given as text rejects the primary and the backup is a JSON array, so neither loads.
  // The instance keeps the part's placements and gets no defaults or styles.
  test::writeFile(dir + "/placements.json", file(R"({"x": 0.1, "y": 0.1, "size": 0.1})", R"(, "defaults": {"watermarkText": "half"}, "styles": {"ticker": {"color": "red"}})"));
  test::writeFile(dir + "/placements.backup.json", "[]");
  PlacementPreferences prefs(dir);
  const Scene scene = part();
  prefs.load(&scene).waitForFinished();
  EXPECT_EQ(prefs.logo, scene.logoPlacement);
  EXPECT_TRUE(prefs.defaults.empty());
  EXPECT_TRUE(prefs.styles.empty());
}

TEST_F(PlacementPreferencesTest, SavesRunInOrderAndADamagedPrimaryNeverReplacesTheBackup) {
  PlacementPreferences prefs(dir);
  prefs.logo = {0.1, 0.2, 0.3};
  prefs.defaults.set("musicLevel", "30");
  prefs.styles.set("headline", style(20, 0xFFCF303B));
  // Both saves start before either is waited on. The second's logo ends up in the primary and the
  // first's in the backup, which shows they ran in call order.
  QFuture<void> first = prefs.save();
  prefs.logo = {0.3, 0.2, 0.1};
  QFuture<void> second = prefs.save();
  first.waitForFinished();
  second.waitForFinished();

  const Json saved = Json::parse(test::readFile(dir + "/placements.json").toStdString());
  std::vector<std::string> keys;
  for (const auto& [key, value] : saved.items()) keys.push_back(key);
  EXPECT_EQ(keys, (std::vector<std::string>{"logo", "reporter", "defaults", "styles"}));
  EXPECT_EQ(ImagePlacement::fromJson(saved["logo"]), (ImagePlacement{0.3, 0.2, 0.1}));
  EXPECT_EQ(saved["defaults"], Json::parse(R"({"musicLevel": "30"})"));
  // The colour is stored as an unsigned number, not as text.
  EXPECT_EQ(saved["styles"]["headline"]["color"], 0xFFCF303Bu);
  const Json backup = Json::parse(test::readFile(dir + "/placements.backup.json").toStdString());
  EXPECT_EQ(ImagePlacement::fromJson(backup["logo"]), (ImagePlacement{0.1, 0.2, 0.3}));

  PlacementPreferences reloaded(dir);
  reloaded.load(nullptr).waitForFinished();
  EXPECT_EQ(reloaded.logo, prefs.logo);
  EXPECT_EQ(reloaded.styles.value("headline"), prefs.styles.value("headline"));

  // A primary whose placements do not read is skipped: the good backup stays.
  const QByteArray goodBackup = test::readFile(dir + "/placements.backup.json");
  // A numeric logo makes the primary unreadable, so this save must replace it without moving it
  // over the backup.
  test::writeFile(dir + "/placements.json", R"({"logo": 1})");
  prefs.save().waitForFinished();
  EXPECT_EQ(test::readFile(dir + "/placements.backup.json"), goodBackup);

  // A failed write reaches its caller, leaves the primary alone, and the next one still runs.
  const QByteArray before = test::readFile(dir + "/placements.json");
  // A directory at the pending file's path makes the write fail. The exception reaches the future
  // and the primary is untouched; once the directory is removed, the next save succeeds.
  ASSERT_TRUE(QDir().mkpath(dir + "/placements.pending.json"));
  EXPECT_ANY_THROW(prefs.save().waitForFinished());
  EXPECT_EQ(test::readFile(dir + "/placements.json"), before);
  QDir(dir + "/placements.pending.json").removeRecursively();
  EXPECT_NO_THROW(prefs.save().waitForFinished());
}

TEST_F(PlacementPreferencesTest, SaveDefaultsTakesThePartsLookAndApplyGivesItToANewPart) {
  PlacementPreferences prefs(dir);
  Scene scene = part();
  scene.textSettings.clear();
  scene.textSettings.set("cityName", style(30));
  scene.content.set("musicLevel", "10");
  scene.content.set("watermarkText", "Channel 9");
  scene.content.set("headlineInterval", "4");  // not a default key
  ASSERT_NO_THROW(prefs.saveDefaults(scene).waitForFinished());

  EXPECT_FALSE(QFileInfo::exists(dir + "/assets"));
  // Only default keys are taken from the content, and they are not listed in the order they were
  // set on the part. Without a watermark image, no assets folder is created.
  EXPECT_EQ(prefs.defaults.keys(), QStringList({"watermarkText", "musicLevel"}));
  // Saving also fills the part's own style map with the style of each text it shows, so the stored
  // styles equal the part's map afterwards.
  for (const char* key : {"headline", "ticker", "cityName", "reporterName"}) EXPECT_TRUE(scene.textSettings.contains(key)) << key;
  EXPECT_EQ(scene.textSettings.value("cityName").size, 30);
  EXPECT_EQ(prefs.styles, scene.textSettings);
  EXPECT_EQ(prefs.logo, scene.logoPlacement);

  Scene fresh;
  fresh.content.set("musicLevel", "30");
  prefs.apply(fresh);
  // apply overwrote the value the new part already had: musicLevel 30 became 10.
  EXPECT_EQ(fresh.content.value("musicLevel"), "10");
  EXPECT_EQ(fresh.content.value("watermarkText"), "Channel 9");
  EXPECT_EQ(fresh.textSettings.value("cityName").size, 30);
  EXPECT_EQ(fresh.logoPlacement, scene.logoPlacement);

  // The saved file holds the same.
  PlacementPreferences reloaded(dir);
  reloaded.load(nullptr).waitForFinished();
  EXPECT_EQ(reloaded.defaults, prefs.defaults);
  EXPECT_EQ(reloaded.styles, prefs.styles);
}

// The part's look is what it shows: every text it draws has its style asked for, and so stored
// and saved as a default, whether or not the user styled it.
TEST_F(PlacementPreferencesTest, SaveDefaultsTakesTheStyleOfEveryTextThePartShows) {
  PlacementPreferences prefs(dir);
  // With theme 73 and an empty style map, every saved style must come from the design's defaults,
  // such as mainBanner's 28.
  Scene scene(Scene::Args{.textSettings = TextSettingsMap{}, .theme = 73, .backgroundIndex = 0});
  scene.content.set("newsBadge", "LIVE");
  ASSERT_NO_THROW(prefs.saveDefaults(scene).waitForFinished());
  QStringList shown = {"headline", "ticker", "newsBadge"};
  // The layout's field keys are added to headline, ticker and the badge, so the check covers every
  // text the part shows.
  for (const LayoutField& field : scene.layout().fields) shown << field.key;
  ASSERT_TRUE(shown.contains("mainBanner"));
  for (const QString& key : shown) {
    ASSERT_TRUE(prefs.styles.contains(key)) << key.toStdString();
    EXPECT_EQ(prefs.styles.value(key), scene.defaultTextSettings(key)) << key.toStdString();
  }
  EXPECT_EQ(prefs.styles.value("mainBanner").size, 28);
  EXPECT_EQ(prefs.styles, scene.textSettings);
}

TEST_F(PlacementPreferencesTest, SaveDefaultsCopiesTheWatermarkImageOrFailsWithoutChange) {
  PlacementPreferences prefs(dir);
  Scene scene = part();
  scene.content.set("watermarkImage", test::homeDir() + "/missing.png");
  // A missing watermark image makes saveDefaults throw before anything changes: no defaults in
  // memory and no file written.
  EXPECT_ANY_THROW(prefs.saveDefaults(scene).waitForFinished());
  EXPECT_TRUE(prefs.defaults.empty());
  EXPECT_FALSE(QFileInfo::exists(dir + "/placements.json"));

  const QString image = test::homeDir() + "/Pictures/mark.jpg";
  test::writeFile(image, "image bytes");
  scene.content.set("watermarkImage", image);
  // The fixed clock value names the copied image in the assets folder. The defaults point at that
  // copy while the part keeps its original path.
  const ScopedClockSource clock(1700000000000001);
  ASSERT_NO_THROW(prefs.saveDefaults(scene).waitForFinished());
  const QString copy = dir + "/assets/watermark-1700000000000001.png";
  EXPECT_EQ(prefs.defaults.value("watermarkImage"), copy);
  EXPECT_EQ(test::readFile(copy), "image bytes");
  EXPECT_EQ(scene.content.value("watermarkImage"), image);  // the part keeps its own image
}

}  // namespace
}  // namespace vantrel
