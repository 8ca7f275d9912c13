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

// Cards measured for a frame 720 pixels wide.
constexpr double kUnit = 720 / 360.0;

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
    EXPECT_EQ(headlineRectFor(scene, QString("a long text ").repeated(30), kUnit), scene.layout().title) << theme;
  }
  Scene placed(Scene::Args{.theme = 13});
  placed.content.set("layout.headline", "[0.1, 0.2, 0.5, 0.3]");
  EXPECT_EQ(headlineRectFor(placed, std::nullopt, kUnit), (Rect{0.1, 0.2, 0.5, 0.3}));
}

// The card ends at the title's bottom, never above 0.15 of the frame nor below the ticker's top, and is
// between 0.035 of the frame and 0.08 less than its bottom high. Theme 0 is landscape with its title at
// 0.72..0.88; theme 5 is portrait with its title at 0.68..0.83 and its ticker at 0.94.
TEST(HeadlineCard, GrowingCardKeepsItsBoundsAndBottom) {
  ASSERT_EQ(layoutFor(0).title, (Rect{0.03, 0.72, 0.94, 0.16}));
  ASSERT_EQ(layoutFor(5).title, (Rect{0.05, 0.68, 0.9, 0.15}));
  ASSERT_NEAR(layoutFor(5).ticker.y, 0.94, 1e-9);
  ASSERT_LT(layoutFor(5).aspect, 1);
  const QString huge = QString("word ").repeated(400);
  const struct Case {
    int theme;
    const char* ticker;  // moved ticker, or none
    double headlineSize;
    QString text;
    Rect card;  // h < 0: only the bottom is known, the height lies strictly between its limits
  } cases[] = {
      // A ticker above 0.15 still lets the card reach 0.15; the card is then at most 0.07 high.
      {0, "[0, 0.05, 1, 0.05]", 14, huge, {0.03, 0.08, 0.94, 0.07}},
      {0, "[0, 0.05, 1, 0.05]", 14, "", {0.03, 0.08, 0.94, 0.07}},
      // A ticker above the title's bottom: the card ends at its top, at most 0.42 high.
      {0, "[0, 0.5, 1, 0.1]", 14, huge, {0.03, 0.08, 0.94, 0.42}},
      {5, "[0, 0.6, 1, 0.04]", 14, "Rain", {0.05, 0.6, 0.9, -1}},
      // A small one-line card in a portrait frame stays 0.035 high.
      {5, nullptr, 2, "", {0.05, 0.83 - 0.035, 0.9, 0.035}},
      {5, nullptr, 2, "Rain", {0.05, 0.83 - 0.035, 0.9, 0.035}},
      // Unclamped: as high as the text and its 12 units, at the title's bottom.
      {5, nullptr, 14, "Rain", {0.05, 0.83, 0.9, -1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "theme " << c.theme << ", ticker " << (c.ticker ? c.ticker : "kept") << ", size "
                                    << c.headlineSize << ", " << c.text.size() << " characters");
    Scene scene(Scene::Args{.theme = c.theme});
    if (c.ticker) scene.content.set("layout.ticker", c.ticker);
    scene.textStyle("headline").size = c.headlineSize;
    const Rect card = headlineRectFor(scene, c.text, kUnit);
    EXPECT_NEAR(card.x, c.card.x, 1e-9);
    EXPECT_NEAR(card.w, c.card.w, 1e-9);
    if (c.card.h >= 0) {
      EXPECT_NEAR(card.y, c.card.y, 1e-9);
      EXPECT_NEAR(card.h, c.card.h, 1e-9);
    } else {
      const double bottom = c.card.y;
      EXPECT_NEAR(card.y + card.h, bottom, 1e-9);
      EXPECT_GT(card.h, 0.035);
      EXPECT_LT(card.h, bottom - 0.08);
    }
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
