/*
 * Tests what PreviewCanvas paints. Video lies under the foreground panels, and the headline card
 * lies over both. Margins beside a stage of another shape get the window colour. The ticker
 * becomes the accessible description. A video slot shows a spinner or a failure notice, and photos
 * and palette pictures keep their colours. Stage holds one part on a 720 x 405 canvas and, on
 * request, one DirectPlayer fed by FakePlayers. shot shows a frame of part 0 and paints the stage
 * into a transparent image, and at samples that image by fractions of its size.
 */
#include "app/render/direct_player.h"
#include "app/model/theme_layout.h"
#include "app/render/preview_canvas.h"
#include "tests/render/fake_media_player.h"
#include "tests/render/pixel_probe.h"
#include "tests/support/palette_pictures.h"
#include "tests/support/parts.h"
#include "tests/support/test_support.h"

#include <gtest/gtest.h>

#include <QPainter>

using namespace vantrel;
using vantrel::test::FakePlayers;
using vantrel::test::waitUntil;

namespace {

Clip videoClip() {
  Clip clip;
  clip.path = "/media/clip.mp4";
  clip.video = true;
  clip.seconds = 5;
  clip.fillFrame = true;
  return clip;
}

// The canvas at 720 x 405 showing one part, its first slot fed by a fake player.
struct Stage {
  explicit Stage(Scene scene) : part(std::move(scene)) {
    // Set before any player exists; the spinner test turns it off before asking for its player so
    // the open stays pending.
    players.autoFinish = true;
    canvas.resize(720, 405);
    canvas.setParts({part});
    // Shots of an unprepared part would test nothing, so construction waits for part 0.
    EXPECT_TRUE(waitUntil([&] { return canvas.isPrepared(0); }));
  }
  DirectPlayer& videoPlayer() {
    // The player is made once, on first use, for the same path and length as videoClip. Its
    // callback does nothing.
    if (!player) {
      DirectPlayer::Description d;
      d.path = "/media/clip.mp4";
      d.duration = 5;
      d.fit = ImageFit::Cover;
      player = std::make_unique<DirectPlayer>(d, players.factory(), [](quint64, bool) {});
    }
    return *player;
  }
  QImage shot(double t, std::vector<PreviewSlot> slots) {
    canvas.showFrame(0, t, std::move(slots));
    QImage image(canvas.size(), QImage::Format_ARGB32_Premultiplied);
    // A transparent start means any pixel the stage leaves unpainted stays distinguishable.
    image.fill(Qt::transparent);
    QPainter painter(&image);
    canvas.paintStage(painter);
    return image;
  }
  QRgb at(const QImage& image, double fx, double fy) {
    // Fractions become pixels by truncation: 0.7 and 0.3 of 720 x 405 give (504, 121).
    return test::pixelAt(image, int(fx * image.width()), int(fy * image.height()));
  }

  Scene part;
  FakePlayers players;
  PreviewCanvas canvas;
  std::unique_ptr<DirectPlayer> player;
};

// A landscape theme with one media slot in a dark colour and nothing in front of the slot's middle.
int darkSlotTheme() {
  // Returns the first theme from 0 to 143 with exactly one media slot, aspect at least 1.5 and a
  // layout colour of gray level 80 or less. The slot's middle must also be clear of the title,
  // ticker, foreground panels and every field. Returns -1 when no theme qualifies.
  for (int theme = 0; theme < 144; ++theme) {
    const ThemeLayout& layout = layoutFor(theme);
    if (layout.media.size() != 1 || layout.aspect < 1.5 || qGray(layout.color) > 80) continue;
    const Rect& m = layout.media[0];
    const QPointF middle(m.x + m.w / 2, m.y + m.h / 2);
    // Each covering rectangle is grown by 0.1 of the frame on every side, so only middles well
    // clear of other elements count.
    auto covers = [&](const Rect& r) { return QRectF(r.x, r.y, r.w, r.h).adjusted(-0.1, -0.1, 0.1, 0.1).contains(middle); };
    bool clear = !covers(layout.title) && !covers(layout.ticker);
    for (const LayoutPanel& panel : layout.panels) clear = clear && !(panel.foreground && covers(panel.rect));
    for (const LayoutField& field : layout.fields) clear = clear && !covers(field.rect);
    if (clear) return theme;
  }
  return -1;
}

bool greenish(QRgb p) { return qGreen(p) > 200 && qRed(p) < 60 && qBlue(p) < 60; }

TEST(PreviewCanvasTest, ForegroundPanelsCoverTheVideoAndTheHeadlineCardCoversThem) {
  Scene scene(Scene::Args{.theme = 111});
  const Clip clip = videoClip();
  scene.clips = {clip};
  scene.headline = "";
  scene.showLogo = false;
  // The user's headline card lies over the red front panel of the theme.
  scene.content.set("layout.headline", "[0.035, 0.6, 0.4, 0.1]");
  Stage stage(scene);
  DirectPlayer& player = stage.videoPlayer();
  ASSERT_TRUE(waitUntil([&] { return player.isReady(); }));
  QImage green(64, 36, QImage::Format_RGB32);
  green.fill(Qt::green);
  // A solid green picture makes video pixels recognisable with greenish.
  stage.players.last().showPicture(green);
  const QImage shot = stage.shot(1, {PreviewSlot{&stage.part.clips[0], &player}});
  EXPECT_TRUE(greenish(stage.at(shot, 0.7, 0.3))) << "the video fills the slot";
  const QRgb panel = stage.at(shot, 0.04, 0.72);
  EXPECT_GT(qRed(panel), 140) << "the red front panel lies over the video";
  EXPECT_LT(qGreen(panel), 60);
  const QRgb card = stage.at(shot, 0.425, 0.65);
  // The expected light tint is allowed 12 levels of difference.
  EXPECT_TRUE(test::near(card, qRgb(235, 211, 214), 12)) << "the light card, 85 % opaque, over the panel: "
                                                        << std::hex << card;
}

// The canvas paints every pixel itself, Qt filling nothing under it: the margins beside a stage of another
// shape than the canvas get the window's colour, and only they.
TEST(PreviewCanvasTest, TheMarginsBesideTheStageAreInTheWindowsColour) {
  Scene scene(Scene::Args{.theme = 111});
  scene.clips = {videoClip()};
  Stage stage(scene);
  // The canvas is widened after construction, so the test waits again for part 0 before showing
  // the frame.
  stage.canvas.resize(900, 405);
  ASSERT_TRUE(waitUntil([&] { return stage.canvas.isPrepared(0); }));
  stage.canvas.showFrame(0, 1, {PreviewSlot{&stage.part.clips[0], nullptr}});
  QImage shot(stage.canvas.size(), QImage::Format_ARGB32_Premultiplied);
  shot.fill(Qt::transparent);
  // QWidget::render runs the widget's own painting, margins included, into the transparent image.
  stage.canvas.render(&shot);
  const QRgb window = stage.canvas.palette().color(QPalette::Window).rgba();
  const QRectF drawn = stage.canvas.stageRect();
  ASSERT_GT(drawn.left(), 40);
  // Samples the outer columns and the columns just outside the stage's left and right edges, each
  // at the top, middle and bottom rows.
  for (const int x : {0, int(drawn.left()) - 1, int(std::ceil(drawn.right())), 899})
    for (const int y : {0, 200, 404}) EXPECT_EQ(test::pixelAt(shot, x, y), window) << x << ", " << y;
  const QImage inside = shot.copy(drawn.toRect().adjusted(1, 1, -1, -1));
  // If the pixels differing from the window colour span the whole 1-pixel-inset stage, the stage
  // covered its place.
  EXPECT_EQ(test::differingBounds(inside, QColor::fromRgba(window), 8).size(), inside.size())
      << "the stage is painted over the whole of its place";
}

// The crawling line of the part on show is read out as the one line it crawls as.
TEST(PreviewCanvasTest, TheTickerOfThePartOnShowIsReadOutAsOneLine) {
  PreviewCanvas canvas;
  Scene first(Scene::Args{.theme = 0});
  // The expected reading collapses the CR LF, the blank line and the trailing newline into single
  // spaces.
  first.ticker = "Rain\r\n\r\nthrough Friday\n";
  Scene second = first;
  second.ticker = "Schools reopen";
  canvas.setParts({first, second});
  const struct {
    int part;
    const char* read;
  } cases[] = {{0, "Rain through Friday "}, {1, "Schools reopen"}, {0, "Rain through Friday "}};
  for (const auto& c : cases) {
    canvas.showFrame(c.part, 0, {});
    EXPECT_EQ(canvas.accessibleDescription(), c.read) << c.part;
  }
}

TEST(PreviewCanvasTest, AVideoSlotShowsASpinnerWhileOpeningAndANoticeWhenItFailed) {
  const int theme = darkSlotTheme();
  ASSERT_GE(theme, 0);
  Scene scene(Scene::Args{.theme = theme});
  scene.clips = {videoClip()};
  scene.showLogo = false;
  Stage stage(scene);
  stage.players.autoFinish = false;
  DirectPlayer& player = stage.videoPlayer();
  // With autoFinish off, the open is seen in the log but never completes.
  ASSERT_TRUE(waitUntil([&] { return stage.players.log->contains("open"); }));
  // Without a player, the slot's own colour at its centre serves as the reference.
  const QImage empty = stage.shot(0, {PreviewSlot{&stage.part.clips[0], nullptr}});
  const QImage opening = stage.shot(0, {PreviewSlot{&stage.part.clips[0], &player}});
  const Rect m = scene.layout().media[0];
  const QPoint centre(int((m.x + m.w / 2) * 720), int((m.y + m.h / 2) * 405));
  const QRect middle(centre.x() - 60, centre.y() - 40, 120, 80);
  const QColor slot = QColor(test::pixelAt(empty, centre.x(), centre.y()));
  // Any pixel in the 120 x 80 middle differing by more than 60 from the slot colour counts as the
  // spinner.
  EXPECT_FALSE(test::differingBounds(opening.copy(middle), slot, 60).isEmpty())
      << "a spinner turns in the middle of the slot";
  // Failing the pending open puts the player into its failed state.
  stage.players.last().finishOpen(false);
  ASSERT_TRUE(player.hasFailed());
  const QImage failed = stage.shot(0, {PreviewSlot{&stage.part.clips[0], &player}});
  const QRect notice = test::differingBounds(failed.copy(middle), slot, 60);
  EXPECT_GT(notice.width(), 60) << "\"Media unavailable\" across the middle";
}

TEST(PreviewCanvasTest, PhotosComeFromFilesReadOffTheUiThread) {
  // The photo is written to disk so the canvas has a real file to read.
  const QString path = test::homeDir() + "/red.png";
  QImage red(160, 90, QImage::Format_RGB32);
  red.fill(Qt::red);
  ASSERT_TRUE(red.save(path));
  const int theme = 111;
  Scene scene(Scene::Args{.theme = theme});
  Clip photo;
  photo.path = path;
  photo.seconds = 3;
  photo.fillFrame = true;
  Clip missing = photo;
  missing.path = test::homeDir() + "/missing.png";
  scene.clips = {photo, missing};
  scene.showLogo = false;
  Stage stage(scene);
  // t = 1 lies within the first photo's 3 seconds. The missing file is shown next, at t = 4.
  const QImage shown = stage.shot(1, {PreviewSlot{&stage.part.clips[0], nullptr}});
  const QRgb p = stage.at(shown, 0.7, 0.3);
  EXPECT_GT(qRed(p), 200);
  EXPECT_LT(qGreen(p), 40);
  const QImage unreadable = stage.shot(4, {PreviewSlot{&stage.part.clips[1], nullptr}});
  // The red photo's green stays below 40, so a green level above 200 shows the unreadable file
  // drew nothing red.
  EXPECT_GT(qGreen(stage.at(unreadable, 0.7, 0.3)), 200) << "an unreadable photo shows no picture";
}

// The live preview shows palette pictures larger than the frame in their colours.
TEST(PreviewCanvasTest, PalettePicturesKeepTheirColours) {
  // A fresh scene and Stage are built for each palette picture, on a theme with one slot.
  for (const test::PalettePicture& picture : test::writePalettePictures(test::homeDir() + "/pictures")) {
    SCOPED_TRACE(picture.what);
    Scene scene(Scene::Args{.theme = test::themeWithSlots(1)});
    scene.showLogo = false;
    scene.clips = {test::palettePhoto(picture)};
    Stage stage(scene);
    const QImage shown = stage.shot(1, {PreviewSlot{&stage.part.clips[0], nullptr}});
    ASSERT_EQ(shown.size(), QSize(720, 405));  // the stage fills the canvas
    const QRect row = test::middleRow(scene.layout().media[0], shown.rect());
    EXPECT_TRUE(test::keptColours(picture, shown, row));
  }
}

}  // namespace
