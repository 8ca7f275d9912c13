// The editor's part preview over time, on a clock the test moves: its ticker keeps crawling without
// rotating headlines, on the workspace and on "Move & resize images"; and its text watermark keeps to
// one line and is never enlarged.
#include "app/editor/editor_page.h"
#include "app/editor/editor_workspace.h"
#include "app/editor/preview_images.h"
#include "app/editor/scene_preview.h"
#include "app/render/headline_layout.h"
#include "tests/editor/editor_fixture.h"
#include "tests/editor/page_loaded.h"
#include "tests/support/ui_driver.h"

#include <QImage>

namespace vantrel {
namespace {

using test::loaded;
using test::UiDriver;

struct PreviewClockFixture : test::EditorFixture {
  qint64 clockMs = 5'000'000;

  EditorServices services() override {
    EditorServices s = EditorFixture::services();
    s.animationClock = [this] { return clockMs; };
    return s;
  }

  std::unique_ptr<EditorPage> open(int theme) {
    auto page = std::make_unique<EditorPage>(services(), EditorPageServices{}, std::nullopt, theme);
    return page;
  }

  // The pixels of a frame rectangle as the preview paints itself now.
  static QImage region(ScenePreview* preview, const Rect& r) {
    const QRectF f = preview->frame();
    const QRect box = QRectF(f.x() + r.x * f.width(), f.y() + r.y * f.height(), r.w * f.width(), r.h * f.height())
                          .toAlignedRect()
                          .intersected(preview->rect());
    return preview->grab(box).toImage().convertToFormat(QImage::Format_RGB32);
  }
};

TEST_F(PreviewClockFixture, TheTickerCrawlsOnWithoutRotatingHeadlines) {
  for (const bool placement : {false, true}) {
    SCOPED_TRACE(placement ? "Move & resize images" : "workspace");
    auto page = open(102);
    UiDriver ui(page.get(), {1280, 860});
    loaded(ui, *page);
    EditorState& state = page->state();
    ASSERT_FALSE(state.scene().rotatingHeadlines());
    state.edit(state.activeScene(), [&](Scene& part) { part.ticker = "Markets open higher as the monsoon arrives early across the western coast"; });
    state.changed();
    if (placement) {
      ui.click("4. Branding");
      ASSERT_TRUE(ui.waitFor([&] { return ui.find("Move & resize images") != nullptr; }));
      ui.click("Move & resize images");
      ASSERT_TRUE(ui.waitFor([&] { return page->placementPreview() && page->placementPreview()->isVisible(); }));
    }
    ui.settle();
    ScenePreview* preview = placement ? page->placementPreview() : page->workspace()->preview();
    ASSERT_TRUE(preview);
    const Rect strip = state.scene().layout().ticker;
    QImage before = region(preview, strip);
    ASSERT_FALSE(before.isNull());
    ui.settle();
    EXPECT_EQ(region(preview, strip), before) << "the preview moves by the clock it was given, and only by it";
    for (int second = 1; second <= 5; ++second) {
      clockMs += 1000;
      const QImage after = region(preview, strip);
      EXPECT_NE(after, before) << "the ticker stood still at second " << second;
      before = after;
    }
    EXPECT_EQ(state.headlineTick, 0);
  }
}

// A new ticker text crawls from its start, wherever the clock stands.
TEST_F(PreviewClockFixture, ANewTickerTextCrawlsFromItsStart) {
  auto page = open(102);
  UiDriver ui(page.get(), {1280, 860});
  loaded(ui, *page);
  EditorState& state = page->state();
  ScenePreview* preview = page->workspace()->preview();
  const Rect strip = state.scene().layout().ticker;
  auto showTicker = [&](const QString& text) {
    state.edit(state.activeScene(), [&](Scene& part) { part.ticker = text; });
    ui.settle();
    return region(preview, strip);
  };
  showTicker("Schools reopen on Monday");
  clockMs += 2300;
  const QImage started = showTicker("Markets open higher as the monsoon arrives early");
  clockMs += 1700;
  showTicker("Schools reopen on Monday");
  EXPECT_EQ(showTicker("Markets open higher as the monsoon arrives early"), started);
  clockMs += 500;
  EXPECT_NE(region(preview, strip), started) << "the crawl goes on from there";
  // Read out as the one line it crawls as.
  showTicker("Markets open higher\r\n\r\nas the monsoon arrives early");
  EXPECT_EQ(preview->accessibleDescription(), "Markets open higher as the monsoon arrives early");
}

// Switching a text's animation to "None" holds its clock; switching back goes on from where it stood.
TEST_F(PreviewClockFixture, AnAnimationSwitchedOffAndOnGoesOnFromWhereItStood) {
  auto page = open(102);
  UiDriver ui(page.get(), {1280, 860});
  loaded(ui, *page);
  EditorState& state = page->state();
  ScenePreview* preview = page->workspace()->preview();
  Scene copy = state.scene();
  const Rect card = headlineRectFor(copy, std::nullopt, preview->frame().width() / 360.0);
  auto animate = [&](const QString& name) {
    state.edit(state.activeScene(), [&](Scene& part) { part.textStyle("headline").animation = name; });
    ui.settle();
    return region(preview, card);
  };
  animate("Fade");
  clockMs += 300;
  const QImage stood = region(preview, card);
  const QImage still = animate("None");
  EXPECT_NE(still, stood);
  clockMs += 1000;
  EXPECT_EQ(region(preview, card), still);
  EXPECT_EQ(animate("Fade"), stood);
  clockMs += 100;
  EXPECT_NE(region(preview, card), stood);
}

// The bounding box of the pixels two pictures differ in.
QRect changed(const QImage& a, const QImage& b) {
  QRect box;
  for (int y = 0; y < a.height(); ++y)
    for (int x = 0; x < a.width(); ++x)
      if (a.pixel(x, y) != b.pixel(x, y)) box |= QRect(x, y, 1, 1);
  return box;
}

TEST_F(PreviewClockFixture, TheTextWatermarkKeepsToOneLineAndIsNeverEnlarged) {
  auto page = open(102);
  UiDriver ui(page.get(), {1280, 860});
  loaded(ui, *page);
  EditorState& state = page->state();
  ScenePreview* preview = page->workspace()->preview();
  const Rect box{0.2, 0.4, 0.6, 0.2};
  const QRectF f = preview->frame();
  const double unit = f.width() / 360;
  const QRectF pixels(f.x() + box.x * f.width(), f.y() + box.y * f.height(), box.w * f.width(), box.h * f.height());
  state.edit(state.activeScene(), [&](Scene& part) { part.content.set("watermarkType", "text"); });
  // The frame once the pictures it asked for, decoded off the UI thread, have arrived, so two frames
  // differ only by the watermark.
  auto steady = [&] {
    preview->render(0);
    page->images().waitForAll();
    ui.settle();
    return preview->render(0);
  };
  auto watermark = [&](const QString& text) {
    state.edit(state.activeScene(), [&](Scene& part) { part.content.set("watermarkEnabled", "false"); });
    state.changed();
    ui.settle();
    const QImage without = steady();
    state.edit(state.activeScene(), [&](Scene& part) { part.content.set("watermarkEnabled", "true"); });
    state.edit(state.activeScene(), [&](Scene& part) { part.content.set("watermarkText", text); });
    state.changed();
    ui.settle();
    return changed(without, steady());
  };
  const QRect shortText = watermark("TV");
  const QRect longText = watermark("Vantrel evening news from the western coast, live every night");
  const QRect twoLines = watermark("Vantrel\nNews");

  // 24 units at most: a short text stays far smaller than its box allows.
  ASSERT_FALSE(shortText.isEmpty());
  EXPECT_LT(shortText.height(), 24 * unit);
  EXPECT_LT(shortText.width(), pixels.width() / 3);
  // A long text shrinks onto one line inside its box instead of wrapping.
  ASSERT_FALSE(longText.isEmpty());
  EXPECT_TRUE(pixels.adjusted(-1, -1, 1, 1).contains(QRectF(longText))) << longText.x() << "," << longText.y();
  EXPECT_GT(longText.width(), pixels.width() * 0.8);
  EXPECT_LT(longText.height(), 24 * unit);
  // A line break does not start a second line.
  ASSERT_FALSE(twoLines.isEmpty());
  EXPECT_LT(twoLines.height(), 24 * unit);
  EXPECT_LT(twoLines.width(), longText.width() / 2);
}

}  // namespace
}  // namespace vantrel
