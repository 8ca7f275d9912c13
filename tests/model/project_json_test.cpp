/*
 * Tests how a project and its scenes, clips, text settings and placements are written to and read
 * from JSON. Writing is checked for fixed key orders, values derived from the scene and
 * byte-identical round trips, also against ProjectTextCache after a series of edits. Reading is
 * checked for defaults, clamps into allowed ranges, values it ignores, and which inputs raise
 * ProjectFormatError versus ProjectTypeError. Hostile and non-finite values are pushed through
 * both directions to check that reading either fails with one of those two errors or yields finite
 * geometry that saves and reads back unchanged.
 */
#include "app/model/project.h"
#include "app/model/project_store.h"
#include "app/model/project_text_cache.h"
#include "tests/model/model_test_util.h"
#include "tests/support/parts.h"
#include "tests/support/test_support.h"

#include <gtest/gtest.h>

#include <functional>

namespace vantrel {
namespace {

using test::fixedScene;
using test::keysOf;

Clip photo(const QString& path, double seconds) { return test::photoClip(path, seconds); }

// A project that exercises every stored field, with values inside the reader's ranges.
Project richProject() {
  // The first part carries content keys, a text colour, logo and reporter paths, a profile map, a
  // logo placement and two clips, one a trimmed, cropped video, so each of those stored fields
  // holds a value.
  Scene first = fixedScene(0);
  first.content.set(QStringLiteral("cityName"), QStringLiteral("नई दिल्ली"));
  first.content.set(QStringLiteral("showCity"), QStringLiteral("true"));
  // A stored headline layout is what the written title rectangle and manualTitle come from, as
  // DerivedValues checks.
  first.content.set(QStringLiteral("layout.headline"), QStringLiteral("[0.1,0.2,0.5,0.3]"));
  first.content.set(QStringLiteral("rotateHeadlines"), QStringLiteral("true"));
  // With rotateHeadlines on, these cards follow the headline in the written headlineMessages.
  first.content.set(QStringLiteral("headlineCards"), QStringLiteral("[\"B\",\"C\"]"));
  first.textStyle(QStringLiteral("headline")).color = 0xFFCF303B;
  first.logoPath = QStringLiteral("/media/logo.png");
  first.reporterPath = QStringLiteral("/media/reporter.png");
  first.profile = StringMap{{QStringLiteral("logo"), QStringLiteral("/media/logo.png")}};
  first.logoPlacement = {0.5, 0.25, 0.2};
  Clip video = photo(QStringLiteral("/media/a.mp4"), 7.25);
  video.video = true;
  video.trimStart = 1.5;
  video.fillFrame = std::nullopt;
  video.compatibilityPreview = true;
  video.crop = {0.1, 0.2, 0.5, 0.6};
  first.clips = {photo(QStringLiteral("/media/b.jpg"), 3), video};
  first.previewPath = QStringLiteral("/media/a.mp4");

  Scene second = fixedScene(1);  // two frames
  second.leftFrame = photo(QStringLiteral("/media/left.jpg"), 5);
  second.rightFrame = photo(QStringLiteral("/media/right.jpg"), 8);
  second.content.set(QStringLiteral("frameAudio"), QStringLiteral("frame2"));
  second.fillMedia = true;
  second.showLogo = false;

  Scene third = fixedScene(87);  // square, with constructor text styles
  // An empty headline is one more value that the round trips must keep.
  third.headline = QString();

  // activeScene 2 is the last of three parts, inside the reader's clamp, and favorites hold no
  // repeat, since the reader drops repeats.
  return Project(Project::Args{.name = QStringLiteral("Morning news"),
                               .activeScene = 2,
                               .scenes = {first, second, third},
                               .favorites = {5, 3, 87}});
}

// The JSON of a fixed scene for a theme, used as a valid part for tests to mutate.
Json partJson(int theme = 0) { return fixedScene(theme).toJson(); }

// A minimal version-1 project with the given parts and no favourites; activeScene and canvasAspect
// are left out, so the reader fills them.
Json projectJson(std::vector<Json> parts = {partJson()}) {
  Json out = Json::object();
  out["version"] = 1;
  out["name"] = "P";
  out["scenes"] = Json::array();
  for (auto& p : parts) out["scenes"].push_back(p);
  out["favorites"] = Json::array();
  return out;
}

// ---- key orders ----------------------------------------------------------------------------

TEST(ProjectJson, KeyOrders) {
  // Key order is part of the written format, so these lists must change together with the writer.
  const Json json = richProject().toJson();
  EXPECT_EQ(keysOf(json), QStringList({"version", "canvasAspect", "activeScene", "name", "scenes", "favorites"}));
  const Json& part = json["scenes"][0];
  EXPECT_EQ(keysOf(part),
            QStringList({"theme", "duration", "watermarkOpacity", "headlineMessages", "headlineInterval", "fillMedia",
                         "backgroundIndex", "layout", "content", "textSettings", "previewPath", "logoPlacement",
                         "reporterPlacement", "reporterDisplayRect", "reporterNameScale", "logoDisplayRect",
                         "watermarkRect", "logoPath", "showLogo", "showReporterPhoto", "overlays",
                         "advertisementPath", "demoAdvertisementAsset", "reporterPath", "profile", "leftFrame",
                         "rightFrame", "headline", "ticker", "clips"}));
  EXPECT_EQ(keysOf(part["clips"][0]), QStringList({"path", "name", "video", "seconds", "trimStart", "fillFrame",
                                                   "compatibilityPreview", "crop"}));
  EXPECT_EQ(keysOf(part["textSettings"]["headline"]), QStringList({"size", "font", "bold", "animation", "color"}));
  EXPECT_EQ(keysOf(part["logoPlacement"]), QStringList({"x", "y", "size"}));
  EXPECT_EQ(keysOf(part["layout"]),
            QStringList({"color", "backgroundAsset", "ticker", "tickerColor", "tickerTextColor", "titleTextColor",
                         "aspect", "media", "title", "panels", "fields", "transparentTitle", "center",
                         "manualTitle"}));
  EXPECT_EQ(keysOf(part["overlays"][0]), QStringList({"key", "label", "rect", "color"}));
  // Maps keep insertion order.
  EXPECT_EQ(keysOf(part["content"]), QStringList({"cityName", "showCity", "layout.headline", "rotateHeadlines",
                                                  "headlineCards"}));
}

TEST(ProjectJson, DerivedValues) {
  const Json json = richProject().toJson();
  const Json& part = json["scenes"][0];
  // 10.25 is the sum of the first part's clips, 3 + 7.25, with the video's 1.5 trim not
  // subtracted.
  EXPECT_EQ(part["duration"], 10.25);
  // Rotation is on, so the list is the scene's headline followed by cards B and C.
  EXPECT_EQ(part["headlineMessages"], Json::array({"आपके शहर की सबसे बड़ी खबर", "B", "C"}));
  EXPECT_EQ(part["headlineInterval"], 3);
  // These values are derived on writing; DerivedKeysAreIgnoredOnReading shows the reader discards
  // them.
  EXPECT_EQ(part["watermarkOpacity"], 0.25);
  EXPECT_EQ(part["layout"]["backgroundAsset"], "assets/backgrounds/news-red.webp");
  EXPECT_EQ(part["layout"]["manualTitle"], true);
  EXPECT_EQ(part["layout"]["title"], Json::array({0.1, 0.2, 0.5, 0.3}));
  EXPECT_EQ(part["demoAdvertisementAsset"], "assets/advertisements/vantrel-portrait.png");
  EXPECT_EQ(part["watermarkRect"], Json::array({0.2, 0.4, 0.6, 0.2}));
  EXPECT_EQ(part["overlays"][0]["color"], 0xFFFFFFFFu);
  // Only the first part gets a demo advertisement asset; the second writes null.
  EXPECT_EQ(json["scenes"][1]["demoAdvertisementAsset"], nullptr);
  // Not rotating: an empty list, whatever the messages.
  EXPECT_EQ(json["scenes"][1]["headlineMessages"], Json::array());
  // The second part's 8.0 comes from its frames, 5 and 8 seconds, not from their sum.
  EXPECT_EQ(json["scenes"][1]["duration"], 8.0);
}

TEST(ProjectJson, ManualTitleByTheme) {
  const struct {
    int theme;
    bool movedHeadline;
    bool manual;
  } cases[] = {{0, false, false}, {8, false, false}, {9, false, true},  {12, false, true},
               {19, false, false}, {20, false, true}, {143, false, true}, {5, true, true}};
  // manualTitle follows the theme alone, except that any stored layout.headline, even unparsable,
  // forces it true, as the theme 5 case shows.
  for (const auto& c : cases) {
    Scene scene = fixedScene(c.theme);
    if (c.movedHeadline) scene.content.set(QStringLiteral("layout.headline"), QStringLiteral("nonsense"));
    EXPECT_EQ(scene.toJson()["layout"]["manualTitle"], c.manual) << c.theme;
  }
}

// ---- round trip ----------------------------------------------------------------------------

TEST(ProjectJson, TextCacheWritesWhatTheProjectWritesAfterEveryEdit) {
  struct Step {
    const char* edit;
    std::function<void(Project&)> apply;
  };
  const Step steps[] = {
      {"nothing", [](Project&) {}},
      {"a headline in the middle part", [](Project& p) { p.scenes[1].headline = QStringLiteral("Dam opens"); }},
      {"a style of the last part", [](Project& p) { p.scenes[2].textStyle(QStringLiteral("ticker")).size = 20; }},
      {"parts swapped", [](Project& p) { std::swap(p.scenes[0], p.scenes[1]); }},
      {"a part added", [](Project& p) { p.scenes.push_back(p.scenes[0].duplicate()); }},
      {"the first part removed", [](Project& p) { p.scenes.erase(p.scenes.begin()); }},
      {"all but one removed", [](Project& p) { p.scenes.resize(1); }},
      {"a name that looks like the key", [](Project& p) { p.name = QStringLiteral("\"scenes\":[] and \\\"scenes\\\":[]"); }},
      {"active part and favourites", [](Project& p) {
         p.activeScene = 0;
         p.favorites = {9};
       }},
      {"a lone surrogate in a text", [](Project& p) { p.scenes[0].ticker = QString(QChar(0xD800)) + "x"; }},
  };
  // The edits apply cumulatively to one project and one cache, so the cache must follow swaps,
  // growth and shrinking of the parts list across calls, including a name with quotes and
  // backslashes and a lone surrogate in a text.
  Project project = richProject();
  ProjectTextCache cache;
  for (const Step& step : steps) {
    SCOPED_TRACE(step.edit);
    step.apply(project);
    // The cache's text must equal a full write byte for byte after every edit.
    EXPECT_EQ(cache.write(project), project.toJsonText());
  }
}

TEST(ProjectJson, WriteReadWriteIsByteIdentical) {
  const Project project = richProject();
  // Reading then writing must give the same bytes, so nothing in richProject may be clamped or
  // defaulted by the reader.
  const QByteArray first = project.toJsonText();
  const Project read = Project::fromJsonText(first);
  EXPECT_EQ(read.toJsonText(), first);
  EXPECT_EQ(read, project);  // every stored field already inside the reader's ranges survives
}

TEST(ProjectJson, EveryThemeRoundTrips) {
  for (int theme = 0; theme < kThemeCount; ++theme) {
    Scene scene(Scene::Args{.theme = theme});
    // The headline and ticker styles are reached through textStyle before writing, so whatever
    // that call leaves in the scene must also round-trip for each theme.
    scene.textStyle(QStringLiteral("headline"));
    scene.textStyle(QStringLiteral("ticker"));
    const Project project(Project::Args{.scenes = {scene}});
    const QByteArray text = project.toJsonText();
    EXPECT_EQ(Project::fromJsonText(text).toJsonText(), text) << theme;
  }
}

TEST(ProjectJson, DerivedKeysAreIgnoredOnReading) {
  Json json = projectJson();
  Json& part = json["scenes"][0];
  // Derived keys hold nonsense and an unknown top-level key is added, yet the part must equal one
  // read from the untouched JSON, so the reader never looks at them.
  part["duration"] = "x";
  part["layout"] = 5;
  part["overlays"] = "nothing";
  part["logoDisplayRect"] = Json::array({1});
  json["exportHeight"] = 1080;
  const Project project = Project::fromJson(json);
  EXPECT_EQ(project.scenes[0], Scene::fromJson(partJson()));
}

// ---- reading: defaults and clamps ----------------------------------------------------------

TEST(ProjectJson, ProjectLevelDefaultsAndClamps) {
  const struct {
    Json activeScene;
    int expected;
  } cases[] = {{7, 2}, {-1, 0}, {nullptr, 0}, {1, 1}, {Json(9223372036854775807LL), 2}};
  // With three parts activeScene clamps into 0..2: 7 and the largest 64-bit integer read as 2, -1
  // and null as 0.
  for (const auto& c : cases) {
    Json json = projectJson({partJson(), partJson(), partJson()});
    json["activeScene"] = c.activeScene;
    EXPECT_EQ(Project::fromJson(json).activeScene, c.expected) << c.activeScene.dump();
  }
  Json json = projectJson({partJson(5)});
  // Without canvasAspect the first part's aspect is used, and theme 5 is expected to read as
  // portrait.
  EXPECT_EQ(Project::fromJson(json).canvasAspect, kAspectPortrait);  // absent: first part's aspect
  json["canvasAspect"] = 1;
  EXPECT_EQ(Project::fromJson(json).canvasAspect, 1.0);
  // Favourites keep first occurrences in order: 4, 2, 4 reads as 4, 2.
  json["favorites"] = Json::array({4, 2, 4});
  EXPECT_EQ(Project::fromJson(json).favorites, QList<int>({4, 2}));
}

TEST(ProjectJson, BackgroundIndexOnReading) {
  const struct {
    int theme;
    Json stored;
    int expected;
  } cases[] = {{37, nullptr, 5}, {20, nullptr, 4}, {26, nullptr, 10}, {0, 99, 15}, {0, -4, 0}, {0, 7, 7}};
  // Without a stored backgroundIndex the theme picks it (37 gives 5, 20 gives 4, 26 gives 10);
  // stored values clamp into 0..15, so 99 reads as 15 and -4 as 0.
  for (const auto& c : cases) {
    Json part = partJson(c.theme);
    if (c.stored.is_null()) {
      part.erase("backgroundIndex");
    } else {
      part["backgroundIndex"] = c.stored;
    }
    EXPECT_EQ(Scene::fromJson(part).backgroundIndex, c.expected) << c.theme;
  }
}

TEST(ProjectJson, TextSettingsOnReading) {
  const struct {
    Json json;
    TextSettings expected;
  } cases[] = {
      {{{"size", 100}}, {std::nullopt, 72, "sans-serif", "None", false}},
      {{{"size", 3}}, {std::nullopt, 8, "sans-serif", "None", false}},
      {Json::object(), {std::nullopt, 14, "sans-serif", "None", false}},
      {{{"size", 20.5}, {"font", "serif"}, {"animation", "Bounce"}, {"bold", true}, {"color", 4294967295u}},
       {0xFFFFFFFF, 20.5, "serif", "Bounce", true}},
      {{{"font", "Comic"}, {"animation", "Spin"}, {"bold", "true"}}, {std::nullopt, 14, "sans-serif", "None", false}},
      {{{"font", 3}, {"animation", nullptr}, {"color", nullptr}}, {std::nullopt, 14, "sans-serif", "None", false}},
  };
  // Size clamps into 8..72 and is 14 when absent; unknown or non-string fonts and animations fall
  // back to sans-serif and None, bold must be a JSON boolean so the string true reads false, and a
  // null colour reads as no colour.
  for (const auto& c : cases) EXPECT_EQ(TextSettings::fromJson(c.json), c.expected) << c.json.dump();
}

TEST(ProjectJson, PlacementsOnReading) {
  const struct {
    Json logo;
    Json reporter;
    ImagePlacement expectedLogo;
    ImagePlacement expectedReporter;
  } cases[] = {
      {{{"x", 1.5}, {"y", -1}, {"size", 0.01}}, {{"x", 0.5}, {"y", 0.5}, {"size", 0.9}}, {1, 0, 0.08}, {0.5, 0.5, 0.45}},
      // The former defaults become the current ones; a reporter placement equal to the former logo
      // default is a user's choice and stays.
      {{{"x", 0.97}, {"y", 0.18}, {"size", 0.16}}, {{"x", 0.03}, {"y", 0.18}, {"size", 0.16}},
       {0.97, 0.03, 0.136}, {0.97, 0.88, 0.1496}},
      {nullptr, {{"x", 0.97}, {"y", 0.18}, {"size", 0.16}}, {0.97, 0.03, 0.136}, {0.97, 0.18, 0.16}},
  };
  // Positions clamp into 0..1, logo size rises to at least 0.08 and reporter size falls to at most
  // 0.45; a null logo placement reads as the current default 0.97, 0.03, 0.136.
  for (const auto& c : cases) {
    Json part = partJson();
    part["logoPlacement"] = c.logo;
    part["reporterPlacement"] = c.reporter;
    const Scene scene = Scene::fromJson(part);
    EXPECT_EQ(scene.logoPlacement, c.expectedLogo) << c.logo.dump();
    EXPECT_EQ(scene.reporterPlacement, c.expectedReporter) << c.reporter.dump();
  }
}

TEST(ProjectJson, SwitchesOnlyFollowJsonBooleans) {
  const struct {
    Json value;
    bool showLogo;
    bool fillMedia;
  } cases[] = {{true, true, true}, {false, false, false}, {"false", true, false}, {"true", true, false},
               {nullptr, true, false}, {0, true, false}};
  // Only JSON true and false change the switches; any other value leaves showLogo and
  // showReporterPhoto true and fillMedia false, and a missing showLogo also reads true.
  for (const auto& c : cases) {
    Json part = partJson();
    part["showLogo"] = c.value;
    part["showReporterPhoto"] = c.value;
    part["fillMedia"] = c.value;
    const Scene scene = Scene::fromJson(part);
    EXPECT_EQ(scene.showLogo, c.showLogo) << c.value.dump();
    EXPECT_EQ(scene.showReporterPhoto, c.showLogo) << c.value.dump();
    EXPECT_EQ(scene.fillMedia, c.fillMedia) << c.value.dump();
  }
  Json part = partJson();
  part.erase("showLogo");
  EXPECT_TRUE(Scene::fromJson(part).showLogo);
}

TEST(ProjectJson, ClipDefaultsAndCrop) {
  const Json minimal = {{"path", "/a.jpg"}, {"name", "a"}, {"video", false}, {"seconds", 3}};
  const Clip clip = Clip::fromJson(minimal);
  // Missing optional clip keys read as no trim, the full-source crop, no compatibility preview and
  // no fillFrame.
  EXPECT_EQ(clip.trimStart, 0);
  EXPECT_EQ(clip.crop, (Rect{0, 0, 1, 1}));
  EXPECT_FALSE(clip.compatibilityPreview);
  EXPECT_EQ(clip.fillFrame, std::nullopt);

  const struct {
    Json crop;
    Rect expected;
  } cases[] = {
      {Json::array({0.1, 0.2, 0.3, 0.4}), {0.1, 0.2, 0.3, 0.4}},
      {Json::array({0, 0, 1}), {0, 0, 1, 1}},  // short lists are never read past their end
      {Json::array({0.1, 0.2, 0.3, 0.4, 0.5}), {0, 0, 1, 1}},
      {Json::array({0.1, "x", 0.3, 0.4}), {0, 0, 1, 1}},
      {Json::array(), {0, 0, 1, 1}},
      {nullptr, {0, 0, 1, 1}},
  };
  // Only an array of exactly four numbers becomes the crop; a shorter, longer, mixed or empty
  // array and null all read as the full source 0, 0, 1, 1.
  for (const auto& c : cases) {
    Json json = minimal;
    json["crop"] = c.crop;
    EXPECT_EQ(Clip::fromJson(json).crop, c.expected) << c.crop.dump();
  }
}

TEST(ProjectJson, VisibleCropKeepsAPositiveSizeInsideTheSource) {
  const struct {
    Rect crop;
    Rect expected;
  } cases[] = {{{0.1, 0.2, 0.3, 0.4}, {0.1, 0.2, 0.3, 0.4}},
               {{0.5, 0.5, 0, -1}, {0.5, 0.5, 0.01, 0.01}},
               {{0.9, -0.2, 0.5, 2}, {0.5, 0, 0.5, 1}},
               {{0, 0, std::numeric_limits<double>::infinity(), 1}, {0, 0, 1, 1}}};
  // A width or height below 0.01 becomes 0.01, the rectangle is pulled inside the source, so x 0.9
  // with width 0.5 moves back to 0.5 and height 2 shrinks to 1, and a non-finite size yields the
  // full source.
  for (const auto& c : cases) {
    Clip clip;
    clip.crop = c.crop;
    test::expectRectNear(clip.visibleCrop(), c.expected);
  }
}

TEST(ProjectJson, TextSettingsMapAbsentVersusEmpty) {
  Json part = partJson(87);
  // An empty object means a scene with no styles at all, while null means the theme's default
  // styles, here a headline with the Fade animation.
  part["textSettings"] = Json::object();
  EXPECT_TRUE(Scene::fromJson(part).textSettings.empty());
  part["textSettings"] = nullptr;
  const Scene withDefaults = Scene::fromJson(part);
  ASSERT_TRUE(withDefaults.textSettings.contains(QStringLiteral("headline")));
  EXPECT_EQ(withDefaults.textSettings.find(QStringLiteral("headline"))->animation, QStringLiteral("Fade"));
}

// ---- failures ------------------------------------------------------------------------------

TEST(ProjectJson, FormatFailures) {
  // Broken JSON, invalid UTF-8 and a number beyond double range only need to be format failures; a
  // version that is not the number 1, missing or given as a string, must report the version
  // message.
  const struct {
    QByteArray text;
    const char* message;
  } cases[] = {
      {"{\"version\":1,", nullptr},
      {"not json", nullptr},
      {"{\"version\":1,\"name\":\"\xff\"}", nullptr},  // not UTF-8
      {"{\"version\":1e400,\"scenes\":[]}", nullptr},
      {"{\"version\":2,\"name\":\"P\",\"scenes\":[],\"favorites\":[]}", "Unsupported project version"},
      {"{\"name\":\"P\",\"scenes\":[],\"favorites\":[]}", "Unsupported project version"},
      {"{\"version\":\"1\",\"name\":\"P\",\"scenes\":[],\"favorites\":[]}", "Unsupported project version"},
      {"{\"version\":1,\"name\":\"P\",\"scenes\":[],\"favorites\":[]}", "Project has no scenes"},
      // The empty check comes after the parts are read; a missing name is never reached.
      {"{\"version\":1,\"scenes\":[]}", "Project has no scenes"},
  };
  // A text that reads without throwing reaches ADD_FAILURE; messages are compared only where a
  // case gives one.
  for (const auto& c : cases) {
    try {
      Project::fromJsonText(c.text);
      ADD_FAILURE() << c.text.toStdString();
    } catch (const ProjectFormatError& e) {
      if (c.message) {
        EXPECT_STREQ(e.what(), c.message);
      }
    }
  }
}

TEST(ProjectJson, TypeFailures) {
  const std::function<void(Json&)> cases[] = {
      [](Json& j) { j.erase("name"); },
      [](Json& j) { j["name"] = 5; },
      [](Json& j) { j.erase("scenes"); },
      [](Json& j) { j["scenes"] = Json::object(); },
      [](Json& j) { j["scenes"][0] = "part"; },
      [](Json& j) { j.erase("favorites"); },
      [](Json& j) { j["favorites"] = Json::array({1, "2"}); },
      [](Json& j) { j["favorites"] = Json::array({1.5}); },
      [](Json& j) { j["canvasAspect"] = "wide"; },
      [](Json& j) { j["activeScene"] = 1.5; },
      [](Json& j) { j["scenes"][0].erase("headline"); },
      [](Json& j) { j["scenes"][0].erase("ticker"); },
      [](Json& j) { j["scenes"][0].erase("theme"); },
      [](Json& j) { j["scenes"][0]["theme"] = "0"; },
      [](Json& j) { j["scenes"][0]["theme"] = 2.5; },
      [](Json& j) { j["scenes"][0]["backgroundIndex"] = 13.5; },
      [](Json& j) { j["scenes"][0]["textSettings"] = Json{{"headline", {{"color", 0.5}}}}; },
      [](Json& j) { j["scenes"][0]["backgroundIndex"] = "3"; },
      [](Json& j) { j["scenes"][0]["content"] = Json{{"cityName", 5}}; },
      [](Json& j) { j["scenes"][0]["content"] = Json::array(); },
      [](Json& j) { j["scenes"][0]["profile"] = Json{{"logo", true}}; },
      [](Json& j) { j["scenes"][0]["textSettings"] = Json{{"headline", "big"}}; },
      [](Json& j) { j["scenes"][0]["textSettings"] = Json{{"headline", {{"size", "9"}}}}; },
      [](Json& j) { j["scenes"][0]["textSettings"] = Json{{"headline", {{"color", "red"}}}}; },
      [](Json& j) { j["scenes"][0]["logoPlacement"] = Json{{"x", 0.5}, {"y", 0.5}}; },
      [](Json& j) { j["scenes"][0]["logoPath"] = 7; },
      [](Json& j) { j["scenes"][0]["leftFrame"] = "clip"; },
      [](Json& j) { j["scenes"][0].erase("clips"); },
      [](Json& j) { j["scenes"][0]["clips"] = Json::array({Json{{"path", "/a"}, {"name", "a"}, {"video", false}}}); },
      [](Json& j) {
        j["scenes"][0]["clips"] = Json::array({Json{{"path", "/a"}, {"name", "a"}, {"video", "no"}, {"seconds", 1}}});
      },
      [](Json& j) {
        j["scenes"][0]["clips"] =
            Json::array({Json{{"path", "/a"}, {"name", "a"}, {"video", false}, {"seconds", 1}, {"crop", "all"}}});
      },
      [](Json& j) {
        j["scenes"][0]["clips"] =
            Json::array({Json{{"path", "/a"}, {"name", "a"}, {"video", false}, {"seconds", 1}, {"fillFrame", 1}}});
      },
  };
  // Each mutation of a valid two-part project must raise ProjectTypeError: required keys removed,
  // values of the wrong JSON type, a placement without size, and fractional values where integers
  // are needed.
  int index = 0;
  for (const auto& mutate : cases) {
    Json json = projectJson({partJson(), partJson()});
    mutate(json);
    // index tells which mutation failed.
    EXPECT_THROW(Project::fromJson(json), ProjectTypeError) << index;
    ++index;
  }
  // A top level that is not an object is a type failure too.
  EXPECT_THROW(Project::fromJsonText("[1,2]"), ProjectTypeError);
}

// Another writer may print every number with a fraction: a whole value then reads as that integer
// for every integer key, so the store never takes such a file for a damaged one.
TEST(ProjectJson, WholeNumbersWrittenWithAFractionReadAsIntegers) {
  Json integers = projectJson({partJson(), partJson(37)});
  integers["activeScene"] = 1;
  integers["favorites"] = Json::array({5, 87, 5});
  integers["scenes"][1]["theme"] = 37;
  integers["scenes"][1]["backgroundIndex"] = 13;
  integers["scenes"][1]["textSettings"] = Json{{"headline", {{"size", 20}, {"color", 0xFFCF303BLL}}}};
  Json fractions = integers;
  fractions["version"] = 1.0;
  fractions["activeScene"] = 1.0;
  fractions["favorites"] = Json::array({5.0, 87.0, 5.0});
  fractions["scenes"][1]["theme"] = 37.0;
  fractions["scenes"][1]["backgroundIndex"] = 13.0;
  fractions["scenes"][1]["textSettings"] = Json{{"headline", {{"size", 20.0}, {"color", double(0xFFCF303B)}}}};
  // The two documents must differ in text, or the test would compare a file with itself.
  ASSERT_NE(fractions.dump(), integers.dump());

  const Project read = Project::fromJson(fractions);
  EXPECT_EQ(read.activeScene, 1);
  EXPECT_EQ(read.favorites, QList<int>({5, 87}));
  const Scene& scene = read.scenes[1];
  EXPECT_EQ(scene.theme, 37);
  EXPECT_EQ(scene.backgroundIndex, 13);
  EXPECT_EQ(scene.textSettings.find(QStringLiteral("headline"))->color, 0xFFCF303Bu);
  // Whole fractions must read as the same project as the integer file, byte for byte once written
  // again.
  EXPECT_EQ(read.toJsonText(), Project::fromJson(integers).toJsonText());
  // Beyond the integers' range a whole number saturates as a written integer does.
  Json huge = integers;
  huge["scenes"][1]["theme"] = 1e300;
  huge["favorites"] = Json::array({-1e300});
  integers["scenes"][1]["theme"] = Json(9223372036854775807LL);
  integers["favorites"] = Json::array({Json(-9223372036854775807LL - 1)});
  // 1e300 saturates like the largest 64-bit integer and -1e300 like the smallest, so both files
  // read the same.
  EXPECT_EQ(Project::fromJson(huge).toJsonText(), Project::fromJson(integers).toJsonText());

  const QString folder = test::homeDir() + "/fractions";
  test::writeFile(folder + "/project.json", QByteArray::fromStdString(fractions.dump()));
  // openFolder must read the fractional project.json without marking it damaged, so no fallback to
  // a backup happens.
  const ProjectStore::Opened opened = ProjectStore::openFolder(folder);
  ASSERT_TRUE(opened.project);
  EXPECT_FALSE(opened.primaryDamaged);
  EXPECT_EQ(opened.project->scenes[1].theme, 37);
}

TEST(ProjectJson, ErrorKindsAreDistinctTypes) {
  // Neither error type derives from the other, so catching one never catches the other.
  static_assert(!std::is_base_of_v<ProjectFormatError, ProjectTypeError>);
  static_assert(!std::is_base_of_v<ProjectTypeError, ProjectFormatError>);
  // A version failure wins over broken parts; a broken part wins over an empty check.
  Json json = projectJson();
  json["version"] = 3;
  json["scenes"][0] = 1;
  // Version 3 with a non-object part must fail on the version, so the version is checked before
  // the parts.
  EXPECT_THROW(Project::fromJson(json), ProjectFormatError);
}

}  // namespace
}  // namespace vantrel

namespace vantrel {
namespace {

// Every value of a rich project file replaced, one at a time, by every kind of hostile value: the reader
// either fails with one of its two failures or reads a project whose geometry is finite.
TEST(ProjectJson, HostileValuesNeverCrashTheReader) {
  // Null, a boolean, a negative number, the unsigned and signed 64-bit extremes, huge doubles, a
  // fraction, strings, empty and short arrays, an array of huge numbers and objects.
  const Json hostile[] = {nullptr,
                          true,
                          -1,
                          Json(18446744073709551615ULL),
                          Json(-9223372036854775807LL - 1),
                          1e308,
                          -1e308,
                          0.5,
                          "x",
                          "nan",
                          Json::array(),
                          Json::array({1, 2, 3}),
                          Json::array({1e308, -1e308, 1e308, 1e308}),
                          Json::object(),
                          Json{{"x", 1}}};
  const Json original = richProject().toJson();
  // Every object inside the file, found by its path of keys and indices.
  std::vector<Json::json_pointer> pointers;
  // Records a pointer for every key and index at any depth, the containers themselves included,
  // before descending into them.
  const std::function<void(const Json&, const Json::json_pointer&)> walk = [&](const Json& node,
                                                                              const Json::json_pointer& at) {
    if (node.is_object()) {
      for (const auto& [key, value] : node.items()) {
        pointers.push_back(at / key);
        walk(value, at / key);
      }
    } else if (node.is_array()) {
      for (size_t i = 0; i < node.size(); ++i) {
        pointers.push_back(at / i);
        walk(node[i], at / i);
      }
    }
  };
  walk(original, Json::json_pointer());
  // Guards that the walk covered the whole rich project rather than a few top-level keys.
  ASSERT_GT(pointers.size(), 300u);
  int read = 0;
  for (const auto& pointer : pointers) {
    for (const Json& value : hostile) {
      Json json = original;
      // Each trial copies the original, so exactly one position holds a hostile value at a time.
      json[pointer] = value;
      try {
        // A project that reads must have finite rectangles and lengths and must write a text that
        // reads back to the same bytes.
        const Project project = Project::fromJson(json);
        ++read;
        for (const Scene& scene : project.scenes) {
          EXPECT_TRUE(test::isFiniteRect(scene.logoDisplayRect())) << pointer.to_string();
          EXPECT_TRUE(test::isFiniteRect(scene.reporterNameRect())) << pointer.to_string();
          EXPECT_TRUE(std::isfinite(scene.seconds())) << pointer.to_string();
          for (const Clip& clip : scene.clips) EXPECT_TRUE(test::isFiniteRect(clip.visibleCrop()));
        }
        EXPECT_TRUE(std::isfinite(project.seconds()));
        const QByteArray text = project.toJsonText();
        EXPECT_EQ(Project::fromJsonText(text).toJsonText(), text) << pointer.to_string() << " " << value.dump();
      } catch (const ProjectFormatError&) {
      } catch (const ProjectTypeError&) {
      }
    }
  }
  // At least one hostile value must be accepted, so the finiteness checks actually ran.
  EXPECT_GT(read, 0);
}

}  // namespace
}  // namespace vantrel

namespace vantrel {
namespace {

// Lengths and placements come from measurements and user gestures; a NaN or infinity set in memory
// must still save as a file that reads back, or the next load would fall back to an older save.
TEST(ProjectJson, NonFiniteValuesInMemoryStillSaveReadably) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  Scene scene = fixedScene(0);
  // A NaN length, an infinite trim and a NaN crop put every clip number out of range at once.
  Clip clip = photo(QStringLiteral("/media/a.jpg"), nan);
  clip.trimStart = inf;
  clip.crop = {nan, 0, 1, 1};
  scene.clips.push_back(clip);
  scene.logoPlacement = {nan, inf, -inf};
  scene.textStyle(QStringLiteral("headline")).size = nan;
  Project project(Project::Args{.scenes = {scene}});
  project.canvasAspect = inf;

  // Writing must turn each non-finite value into one the reader accepts: clip seconds and trim
  // read back as 0, the crop as the full source, the text size as the default 14, and aspect and
  // placement as finite numbers.
  const Project read = Project::fromJsonText(project.toJsonText());
  const Clip& back = read.scenes.front().clips.front();
  EXPECT_EQ(back.seconds, 0.0);
  EXPECT_EQ(back.trimStart, 0.0);
  EXPECT_EQ(back.crop, (Rect{0, 0, 1, 1}));
  EXPECT_TRUE(std::isfinite(read.canvasAspect));
  EXPECT_TRUE(std::isfinite(read.scenes.front().logoPlacement.x));
  EXPECT_EQ(read.scenes.front().textSettings.find(QStringLiteral("headline"))->size, 14.0);
}

}  // namespace
}  // namespace vantrel
