#include "app/model/project.h"
#include "app/render/headline_layout.h"
#include "app/render/image_crop.h"
#include "app/render/live_project_preview_page.h"
#include "app/render/styled_text.h"
#include "tests/support/parts.h"

#include <gtest/gtest.h>

#include <cmath>

namespace vantrel {
namespace {

Clip clip(double seconds, bool video = false, const QString& path = "/m/a.jpg") {
  return video ? test::videoClip(path, seconds) : test::photoClip(path, seconds);
}

Scene oneSlotScene(std::vector<Clip> clips) { return test::partWith(test::themeWithSlots(1), std::move(clips)); }

TEST(PreviewTiming, PositionOfProjectTime) {
  Project project(Project::Args{.scenes = {oneSlotScene({clip(5)}), oneSlotScene({clip(3)})}});
  struct Case {
    double time;
    int scene;
    double inScene;
  } cases[] = {{0, 0, 0}, {4.99, 0, 4.99}, {5.0, 1, 0}, {8.0, 1, 3}, {-1, 0, 0}, {20, 1, 3}};
  for (const Case& c : cases) {
    const PreviewPosition p = previewPosition(project, c.time);
    EXPECT_EQ(p.scene, c.scene) << c.time;
    EXPECT_NEAR(p.time, c.inScene, 1e-9) << c.time;
  }
  Project empty(Project::Args{.scenes = {oneSlotScene({})}});
  EXPECT_EQ(previewPosition(empty, 3).scene, 0);
  EXPECT_EQ(previewPosition(empty, 3).time, 0);  // a part of length 0 divides nothing
  empty.scenes.clear();
  EXPECT_EQ(previewPosition(empty, 3).scene, 0);
}

TEST(PreviewTiming, ClipAtPartTime) {
  Scene scene = oneSlotScene({clip(4, false, "/m/1.jpg"), clip(2, true, "/m/2.mp4")});
  struct Case {
    double time;
    int clip;
    double inClip;
    bool repeat;
  } cases[] = {{0, 0, 0, false}, {3.9, 0, 3.9, false}, {5, 1, 1, false}, {9, 1, 5, false},
               {5, 1, 1, true},  {9, 1, 1, true},     {7, 1, 1, true}};
  for (const Case& c : cases) {
    scene.content.set("voiceVideoEnd", c.repeat ? "repeat" : "");
    const PreviewClip pc = previewClipAt(scene, 0, c.time);
    ASSERT_TRUE(pc.clip);
    EXPECT_EQ(pc.clip, &scene.clips[c.clip]) << c.time;
    EXPECT_NEAR(pc.time, c.inClip, 1e-9) << c.time;
  }
  // A photo never repeats.
  Scene photos = oneSlotScene({clip(2)});
  photos.content.set("voiceVideoEnd", "repeat");
  EXPECT_NEAR(previewClipAt(photos, 0, 5).time, 5, 1e-9);
  EXPECT_FALSE(previewClipAt(oneSlotScene({}), 0, 3).clip);
  EXPECT_EQ(previewClipAt(oneSlotScene({}), 0, 3).time, 0);
}

TEST(PreviewTiming, TwoFramePartsShowTheirFrames) {
  int theme = 0;
  while (layoutFor(theme).media.size() != 2) ++theme;
  Scene scene(Scene::Args{.theme = theme, .leftFrame = clip(3, true, "/m/l.mp4")});
  scene.content.set("voiceVideoEnd", "repeat");
  const PreviewClip left = previewClipAt(scene, 0, 7);
  EXPECT_EQ(left.clip, &*scene.leftFrame);
  EXPECT_NEAR(left.time, 1, 1e-9);
  EXPECT_FALSE(previewClipAt(scene, 1, 7).clip);
}

TEST(HeadlineCard, TitleAreaForOtherThemesAndPlacedHeadlines) {
  for (const int theme : {9, 12, 143}) {
    Scene scene(Scene::Args{.theme = theme});
    EXPECT_EQ(headlineRectFor(scene, QString("a long text ").repeated(30)), scene.layout().title) << theme;
  }
  Scene placed(Scene::Args{.theme = 13});
  placed.content.set("layout.headline", "[0.1, 0.2, 0.5, 0.3]");
  EXPECT_EQ(headlineRectFor(placed), (Rect{0.1, 0.2, 0.5, 0.3}));
}

TEST(HeadlineCard, GrowingCardKeepsItsBoundsAndBottom) {
  for (const int theme : {0, 5, 13, 19}) {
    SCOPED_TRACE(theme);
    Scene scene(Scene::Args{.theme = theme});
    const ThemeLayout layout = scene.layout();
    const Rect title = layout.title;
    const double bottom = std::clamp(title.y + title.h, 0.15, std::clamp(layout.ticker.y, 0.15, 1.0));
    const double frameHeight = 360 / layout.aspect;

    const Rect empty = headlineRectFor(scene, QString());
    const StudioTextStyle style = studioTextStyle(scene.textStyleOrDefault("headline"));
    const double oneLine = measureStudioText(QString(), style, style.size, title.w * 360 - 12, 6).height();
    EXPECT_GT(oneLine, 0);  // an empty headline still takes one line
    EXPECT_NEAR(empty.h, std::clamp((oneLine + 12) / frameHeight, 0.035, bottom - 0.08), 1e-9);
    EXPECT_NEAR(empty.y + empty.h, bottom, 1e-9);
    EXPECT_EQ(empty.x, title.x);
    EXPECT_EQ(empty.w, title.w);

    const Rect huge = headlineRectFor(scene, QString("word ").repeated(400));
    EXPECT_LE(huge.h, bottom - 0.08 + 1e-9);
    EXPECT_GE(huge.h, empty.h);
  }
}

TEST(CropGeometry, SourceRectangles) {
  struct Case {
    QSizeF size;
    QPointF offset;
    double aspect, zoom;
    QRectF expected;
  } cases[] = {
      {{2048, 1536}, {0.5, 0.5}, 16.0 / 9, 1, {0, 192, 2048, 1152}},
      {{2048, 1536}, {0, 1}, 16.0 / 9, 2, {0, 960, 1024, 576}},
      {{300, 200}, {0.5, 0.5}, 1, 5, {130, 80, 40, 40}},
      {{300, 200}, {-3, 7}, 1, 1, {0, 0, 200, 200}},  // offsets are clamped
  };
  for (const Case& c : cases) {
    const QRectF r = cropSourceRect(c.size, c.offset, c.aspect, c.zoom);
    EXPECT_NEAR(r.left(), c.expected.left(), 1e-9);
    EXPECT_NEAR(r.top(), c.expected.top(), 1e-9);
    EXPECT_NEAR(r.width(), c.expected.width(), 1e-9);
    EXPECT_NEAR(r.height(), c.expected.height(), 1e-9);
  }
}

}  // namespace
}  // namespace vantrel
