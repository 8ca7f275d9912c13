#include "app/media/video_edit.h"
#include "app/media/video_edit_page.h"

#include <gtest/gtest.h>

#include <QAccessible>
#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QTest>

#include "app/ui/focus_ring.h"
#include "app/ui/look.h"
#include "app/ui/navigator.h"
#include "tests/export/export_media.h"
#include "tests/render/fake_media_player.h"
#include "tests/support/test_support.h"
#include "tests/support/ui_driver.h"

namespace vantrel {
namespace {

constexpr double wide = 16.0 / 9.0;

Clip videoClip(double trimStart, double seconds, Rect crop = {0, 0, 1, 1}, std::optional<bool> fill = false) {
  Clip clip;
  clip.path = "/videos/street.mp4";
  clip.name = "street.mp4";
  clip.video = true;
  clip.trimStart = trimStart;
  clip.seconds = seconds;
  clip.crop = crop;
  clip.fillFrame = fill;
  return clip;
}

void expectCrop(const Rect& got, const Rect& want) {
  EXPECT_NEAR(got.x, want.x, 1e-9);
  EXPECT_NEAR(got.y, want.y, 1e-9);
  EXPECT_NEAR(got.w, want.w, 1e-9);
  EXPECT_NEAR(got.h, want.h, 1e-9);
}

TEST(VideoEdit, OpeningKeepsTheRangeInsideTheFile) {
  struct Case {
    double duration, trimStart, seconds;
    std::optional<std::pair<double, double>> range;
  };
  const Case cases[] = {
      {12, 0, 5, std::pair{0.0, 5.0}},
      {12, 20, 3, std::pair{11.8, 12.0}},  // a trim start past the end
      {12, 4, 100, std::pair{4.0, 12.0}},
      {0.15, 0, 0.15, std::pair{0.0, 0.15}},
      {0.05, 0, 0.05, std::nullopt},  // shorter than 0.1 s
      {0, 0, 1, std::nullopt},        // no length
  };
  for (const Case& c : cases) {
    const auto start = video_edit::opening(videoClip(c.trimStart, c.seconds), std::nullopt, c.duration, wide);
    ASSERT_EQ(start.has_value(), c.range.has_value()) << c.duration;
    if (!start) continue;
    EXPECT_NEAR(start->start, c.range->first, 1e-9) << c.trimStart;
    EXPECT_NEAR(start->end, c.range->second, 1e-9) << c.trimStart;
  }
  EXPECT_EQ(video_edit::trimLabel(0, 5), QStringLiteral("Trim: 0:00 – 0:05 · 5.0 sec"));
  EXPECT_EQ(video_edit::stamp(75.9), QStringLiteral("1:15"));
  EXPECT_FALSE(video_edit::rangeAllowed(12, 3, 3.1));
  EXPECT_TRUE(video_edit::rangeAllowed(12, 3, 3.2));
  EXPECT_FALSE(video_edit::rangeAllowed(0.15, 0, 0.1));  // a very short video: only all of it
  EXPECT_TRUE(video_edit::rangeAllowed(0.15, 0, 0.15));
}

TEST(VideoEdit, KeyboardStepsLandOnWholeTenths) {
  const struct {
    double from;
    int tenths;
    double to;
  } cases[] = {
      {5.0, 1, 5.1}, {5.0, -1, 4.9}, {1.234, 1, 1.3}, {1.234, -1, 1.2}, {4.999999, 1, 5.1}, {5.000001, -1, 4.9}, {0.30000000000000004, -1, 0.2},
  };
  for (const auto& c : cases) EXPECT_EQ(video_edit::steppedTime(c.from, c.tenths), c.to) << c.from << " " << c.tenths;
  double t = 5;
  for (int i = 0; i < 7; ++i) t = video_edit::steppedTime(t, -1);
  EXPECT_EQ(t, 4.3);  // sums of 0.1 would give 4.3000000000000025
}

TEST(VideoEdit, CropsAndFillFlag) {
  // No slot aspect and the whole picture: zoom 1, centred, the clip's own fill flag back.
  const Clip full = videoClip(0, 5);
  const auto plain = video_edit::opening(full, std::nullopt, 12, wide);
  EXPECT_DOUBLE_EQ(plain->zoom, 1);
  EXPECT_EQ(plain->offset, QPointF(0.5, 0.5));
  const Rect same = video_edit::crop(wide, plain->cropAspect, plain->zoom, plain->offset);
  expectCrop(same, {0, 0, 1, 1});
  EXPECT_EQ(video_edit::result(full, std::nullopt, 0, 5, same).fillFrame, std::optional<bool>(false));

  // A reel slot over a wide video: a centred band, and the result fills its frame.
  const auto reel = video_edit::opening(full, 0.5625, 12, wide);
  EXPECT_DOUBLE_EQ(reel->zoom, 1);
  const Rect band = video_edit::crop(wide, reel->cropAspect, reel->zoom, reel->offset);
  expectCrop(band, {(1 - 0.5625 / wide) / 2, 0, 0.5625 / wide, 1});
  EXPECT_EQ(video_edit::result(full, 0.5625, 0, 5, band).fillFrame, std::optional<bool>(true));

  // Reopening a clip the page made shows the same crop again.
  const Rect made = video_edit::crop(wide, 1.0, 2.5, {0.2, 0.9});
  const auto again = video_edit::opening(videoClip(0, 5, made), std::nullopt, 12, wide);
  expectCrop(video_edit::crop(wide, again->cropAspect, again->zoom, again->offset), made);
}

class VideoEditPageTest : public ::testing::Test {
 protected:
  QWidget window;
  Navigator* navigator = new Navigator(&window);
  test::UiDriver ui{&window};
  test::FakePlayers players;

  void SetUp() override {
    navigator->setHome(new QWidget);
    navigator->resize(1280, 800);
    players.autoFinish = true;
    players.durationMs = 12000;
  }

  VideoEditPage* open(const Clip& clip, std::optional<double> aspect = std::nullopt, bool showPicture = true) {
    auto* page = new VideoEditPage(clip, aspect, players.factory());
    result = navigator->push(page);
    ui.settle();
    if (showPicture) players.last().showPicture(QImage(160, 90, QImage::Format_RGB32));
    ui.settle();
    return page;
  }

  QFuture<QVariant> result;
};

TEST_F(VideoEditPageTest, ControlsKeepTheRangeAndLoopTheTrimmedStretch) {
  VideoEditPage* page = open(videoClip(0, 5));
  ASSERT_TRUE(page->isReady());
  EXPECT_TRUE(ui.visibleText().contains("Trim: 0:00 – 0:05 · 5.0 sec"));
  EXPECT_FALSE(page->setRange(3, 3.1));
  EXPECT_TRUE(page->setRange(2, 6));

  page->setZoom(3);
  page->setOffset({0.1, 0.9});
  ui.click("1:1");
  EXPECT_EQ(page->cropAspect(), std::optional<double>(1.0));
  EXPECT_EQ(page->zoom(), 1);
  EXPECT_EQ(page->offset(), QPointF(0.5, 0.5));

  players.take();
  page->togglePreview();
  ui.settle();
  EXPECT_EQ(players.take(), (QStringList{"seek 2000", "play"}));
  players.last().report(6000);  // the end of the stretch jumps back to its start
  ui.settle();
  EXPECT_EQ(players.take(), QStringList{"seek 2000"});
  EXPECT_TRUE(players.last().isPlaying());

  ui.click("Apply & Continue");
  ASSERT_TRUE(ui.waitFor([&] { return result.isFinished(); }));
  const Clip made = result.result().value<Clip>();
  EXPECT_DOUBLE_EQ(made.trimStart, 2);
  EXPECT_DOUBLE_EQ(made.seconds, 4);
  expectCrop(made.crop, {(1 - 1 / wide) / 2, 0, 1 / wide, 1});
  EXPECT_EQ(made.fillFrame, std::optional<bool>(true));
}

// Each end of the trim is a Tab stop of its own, ringed when the keyboard reaches it and heard as a
// slider with its time; the arrows move the focused one to whole tenths of a second, and the mouse
// hands the arrows the handle it moved.
TEST_F(VideoEditPageTest, EachTrimHandleIsATabStopASliderAndStepsByWholeTenths) {
  look::apply(*qApp);  // with the focus ring
  VideoEditPage* page = open(videoClip(0, 5));
  ASSERT_TRUE(page->isReady());
  window.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
  const auto key = [](Qt::Key k, Qt::KeyboardModifiers m = Qt::NoModifier) {
    QTest::keyClick(QApplication::focusWidget(), k, m);
  };
  const auto focused = [] { return QApplication::focusWidget() ? QApplication::focusWidget()->accessibleName() : ""; };

  QWidget* range = ui.find("Trim range");
  ASSERT_TRUE(range);
  QTest::mouseClick(range, Qt::LeftButton, {}, QPoint(1, range->height() / 2));
  EXPECT_EQ(focused(), "Trim start");
  EXPECT_EQ(focusRingTarget(), nullptr);  // no ring at a click
  for (int i = 0; i < 3; ++i) key(Qt::Key_Right);
  EXPECT_EQ(page->start(), 0.3);
  EXPECT_EQ(page->end(), 5);

  key(Qt::Key_Tab);
  QWidget* end = QApplication::focusWidget();
  ASSERT_EQ(focused(), "Trim end");
  EXPECT_EQ(focusRingTarget(), end);
  QAccessibleInterface* slider = QAccessible::queryAccessibleInterface(end);
  ASSERT_TRUE(slider && slider->valueInterface());
  EXPECT_EQ(slider->role(), QAccessible::Slider);
  EXPECT_EQ(slider->text(QAccessible::Value), "5.0 seconds");
  EXPECT_EQ(slider->valueInterface()->maximumValue().toDouble(), 12);
  ui.settle();  // the seeks of the steps end
  players.take();
  slider->valueInterface()->setCurrentValue(6.25);
  EXPECT_EQ(page->end(), 6.25);
  EXPECT_EQ(players.take(), QStringList{"seek 300"});  // as a drag that ends there
  for (int i = 0; i < 20; ++i) key(Qt::Key_Left);  // 6.2, 6.1, ... 4.3
  EXPECT_EQ(page->end(), 4.3);
  EXPECT_EQ(slider->valueInterface()->currentValue().toDouble(), 4.3);
  EXPECT_TRUE(ui.visibleText().contains("Trim: 0:00 – 0:04 · 4.0 sec"));

  key(Qt::Key_Tab, Qt::ShiftModifier);
  EXPECT_EQ(focused(), "Trim start");
  EXPECT_EQ(focusRingTarget(), QApplication::focusWidget());

  ui.click("Apply & Continue");
  ASSERT_TRUE(ui.waitFor([&] { return result.isFinished(); }));
  const Clip made = result.result().value<Clip>();
  EXPECT_EQ(made.trimStart, 0.3);
  EXPECT_EQ(made.seconds, 4.0);  // not 3.9999999999999996
}

TEST_F(VideoEditPageTest, TheAspectChipOfTheCropIsSelectedWithinAThousandth) {
  const struct {
    Rect crop;
    const char* selected;
  } cases[] = {
      {{0, 0, 1, 1}, "16:9"},                  // the whole 16:9 picture
      {{0.3418, 0, 0.3164, 1}, "9:16"},        // a reel band read back with fewer digits: 0.56249
      {{0.2186, 0, 0.5628, 1}, "1:1"},         // 1.00053
      {{0.1, 0, 0.5, 1}, nullptr},             // 0.889: no chip
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.selected ? c.selected : "none");
    VideoEditPage* page = open(videoClip(0, 5, c.crop));
    ASSERT_TRUE(page->isReady());
    for (const char* chip : {"Original", "9:16", "1:1", "16:9"}) {
      auto* button = ui.find<QPushButton>(chip);
      ASSERT_TRUE(button);
      EXPECT_EQ(button->isChecked(), c.selected && QString(chip) == c.selected) << chip;
    }
    page->skip();
    ASSERT_TRUE(ui.waitFor([&] { return result.isFinished(); }));
  }
}

TEST_F(VideoEditPageTest, SkipGivesTheClipBackAndAFailureSaysSo) {
  const Clip given = videoClip(1, 3, {0.1, 0.1, 0.5, 0.5}, std::nullopt);
  VideoEditPage* page = open(given);
  page->setZoom(4);
  page->setRange(0, 8);
  ui.click("Skip");
  ASSERT_TRUE(ui.waitFor([&] { return result.isFinished(); }));
  EXPECT_EQ(result.result().value<Clip>(), given);

  players.durationMs = 0;  // a file without a length
  VideoEditPage* broken = open(given, std::nullopt, false);
  EXPECT_TRUE(broken->hasFailed());
  EXPECT_TRUE(ui.visibleText().contains("Could not open video. Go back and try another file."));
  EXPECT_FALSE(ui.find<QPushButton>("Skip")->isEnabled());
}

// A file that keeps a cover picture (green) as its first video stream and the video (red above blue)
// as its second: the program's player shows the video, as the export does.
TEST(VideoEditPagePlayer, ShowsTheVideoNotTheCoverPictureStoredBeforeIt) {
  const QString path = test::coverFirstVideo(test::homeDir() + "/cover-first.mp4");
  QWidget window;
  auto* navigator = new Navigator(&window);
  navigator->setHome(new QWidget);
  test::UiDriver ui(&window, {900, 700});
  navigator->resize(900, 700);
  Clip clip = videoClip(0, 1);
  clip.path = path;
  auto* page = new VideoEditPage(clip, std::nullopt, platformMediaPlayers());
  navigator->push(page);
  ASSERT_TRUE(ui.waitFor([&] { return page->isReady() || page->hasFailed(); }));
  ASSERT_TRUE(page->isReady());
  auto* area = page->findChild<QWidget*>("trimVideo");
  ASSERT_TRUE(area);
  // The portrait video fills the area's height: red in its upper half, blue in its lower half.
  const auto shows = [&](QPoint at, QColor want) {
    const QColor got = ui.pixel(area, at);
    return std::abs(got.red() - want.red()) < 60 && std::abs(got.green() - want.green()) < 60 &&
           std::abs(got.blue() - want.blue()) < 60;
  };
  const QPoint upper(area->width() / 2, area->height() / 5), lower(area->width() / 2, area->height() * 4 / 5);
  EXPECT_TRUE(ui.waitFor([&] { return shows(upper, Qt::red) && shows(lower, Qt::blue); }))
      << ui.pixel(area, upper).name().toStdString() << " " << ui.pixel(area, lower).name().toStdString();
  // The crop works in the video's proportions (36 x 64), not the cover's (200 x 50).
  page->chooseAspect(1.0);
  EXPECT_NEAR(page->crop().w, 1, 1e-6);
  EXPECT_NEAR(page->crop().h, 36.0 / 64.0, 1e-6);
}

}  // namespace
}  // namespace vantrel
