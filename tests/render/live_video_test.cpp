/*
 * Tests LiveVideo by building it on a fake player factory that logs each player command as text,
 * so each test compares the exact sequence of commands. The video opens the file, then sets
 * looping and volume, seeks to the trim start when the trim can be reached, and waits paused until
 * its button or togglePlayback starts it. While it plays, each reported position at or past the
 * trim end, or before its start, brings one seek back to the start. Further tests cover mute and
 * trim changes, pausing when the application leaves the foreground, files that fail to open, the
 * platform player on a generated video, and how keyboard focus on the play button shows.
 */
#include "app/render/live_video.h"
#include "app/ui/look.h"
#include "tests/render/fake_media_player.h"
#include "tests/render/pixel_probe.h"
#include "tests/render/render_media.h"
#include "tests/support/test_support.h"
#include "tests/support/ui_driver.h"

#include <gtest/gtest.h>

#include <QAccessible>
#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QTest>
#include <QToolButton>

using namespace vantrel;
using vantrel::test::FakePlayers;

namespace {

// Builds a video clip that uses `seconds` from `trimStart`; trimmedClip(2, 3) plays 2.0 to 5.0 s,
// so it seeks to 2000 ms and jumps back at 5000 ms.
Clip trimmedClip(double trimStart, double seconds) {
  Clip clip;
  clip.path = QStringLiteral("/videos/clip.mp4");
  clip.video = true;
  clip.trimStart = trimStart;
  clip.seconds = seconds;
  return clip;
}

// A LiveVideo on a fake player, opened and past its first seek.
struct ReadyVideo {
  // The fake duration is set before the video exists, because the video compares the trim with it
  // once the open finishes. The seek is finished only if one was asked for: with no clip, or a
  // trim that cannot be reached, none is pending.
  explicit ReadyVideo(std::optional<Clip> clip, bool muted = false, qint64 durationMs = 10000) {
    players.durationMs = durationMs;
    video = std::make_unique<LiveVideo>(QStringLiteral("/videos/clip.mp4"), clip, muted, ImageFit::Contain, nullptr,
                                        players.factory());
    player().finishOpen(true);
    if (player().seekPending()) player().finishSeek(true);
  }
  test::FakeMediaPlayer& player() { return players.last(); }
  // Tests take the first QToolButton child to be the play button.
  QToolButton* button() { return video->findChild<QToolButton*>(); }

  // Members are destroyed in reverse order, so `video` goes before the players it was made from.
  FakePlayers players;
  std::unique_ptr<LiveVideo> video;
};

TEST(LiveVideoTest, OpensLoopingAtTheTrimStartAndWaitsPaused) {
  FakePlayers players;
  LiveVideo video(QStringLiteral("/videos/clip.mp4"), trimmedClip(2, 3), true, ImageFit::Cover, nullptr,
                  players.factory());
  EXPECT_EQ(players.take(), QStringList{"open"});
  EXPECT_FALSE(video.isReady());
  players.last().finishOpen(true);
  // The volume is 0 because this clip is muted, and the seek goes to 2 s × 1000 = 2000 ms.
  EXPECT_EQ(players.take(), (QStringList{"loop on", "volume 0", "seek 2000"}));
  EXPECT_FALSE(video.isReady());
  players.last().finishSeek(true);
  EXPECT_TRUE(video.isReady());
  EXPECT_FALSE(video.isPlaying());
  EXPECT_TRUE(players.take().isEmpty()) << "nothing plays before the button is pressed";
  QToolButton* button = video.findChild<QToolButton*>();
  ASSERT_NE(button, nullptr);
  // Heard as the clip's button, by the file it plays; the whole project's live preview is another.
  QAccessibleInterface* heard = QAccessible::queryAccessibleInterface(button);
  ASSERT_NE(heard, nullptr);
  EXPECT_EQ(button->toolTip(), "Play live preview");
  EXPECT_EQ(heard->text(QAccessible::Name), "Play clip");
  EXPECT_EQ(heard->text(QAccessible::Description), "clip.mp4");
  button->click();
  EXPECT_EQ(players.take(), QStringList{"play"});
  EXPECT_EQ(button->toolTip(), "Pause preview");
  EXPECT_EQ(heard->text(QAccessible::Name), "Pause clip");
  button->click();
  EXPECT_EQ(players.take(), QStringList{"pause"});
  EXPECT_EQ(button->toolTip(), "Play live preview");
}

TEST(LiveVideoTest, WithoutAClipPlaysTheWholeFileWithoutSeeking) {
  ReadyVideo ready(std::nullopt);
  EXPECT_TRUE(ready.video->isReady());
  EXPECT_EQ(ready.players.take(), (QStringList{"open", "loop on", "volume 1"}));
  ready.video->togglePlayback();
  // These positions include a wrap from 9990 back to 100, and still no seek is issued, because
  // there is no trim range to keep to.
  for (qint64 at : {0, 5000, 9990, 100}) ready.player().report(at);
  EXPECT_EQ(ready.players.take(), QStringList{"play"});
}

TEST(LiveVideoTest, JumpsBackToTheTrimStartAtTheEndAndAfterTheFileWraps) {
  ReadyVideo ready(trimmedClip(2, 3));
  ready.video->togglePlayback();
  ready.players.take();
  // With a 2–5 s trim, 4999 ms is still inside the range, while 5000 ms equals the end and
  // triggers the jump back.
  ready.player().report(2000);
  ready.player().report(4999);
  EXPECT_TRUE(ready.players.take().isEmpty());
  ready.player().report(5000);
  EXPECT_EQ(ready.players.take(), QStringList{"seek 2000"});
  ready.player().report(5100);  // while that seek runs, no second one
  EXPECT_TRUE(ready.players.take().isEmpty());
  ready.player().finishSeek(false);  // a failed seek is forgotten; the next report checks again
  ready.player().report(1000);       // the file wrapped to its start
  EXPECT_EQ(ready.players.take(), QStringList{"seek 2000"});
  ready.player().finishSeek(true);
  // The fake player's own pause is logged too, so the next take clears that entry.
  ready.player().pause();
  ready.players.take();
  ready.player().report(9000);  // paused: no check
  EXPECT_TRUE(ready.players.take().isEmpty());
}

TEST(LiveVideoTest, ATrimThatCanNeverBeReachedPlaysTheFileWithoutSeeking) {
  struct Case {
    const char* name;
    Clip clip;
  };
  // Lengths of zero or less leave no range, and a start at or past the 10000 ms default duration
  // lies outside the file.
  const Case cases[] = {
      {"no length", trimmedClip(2, 0)},
      {"negative length", trimmedClip(2, -1)},
      {"start past the end of the 10 s file", trimmedClip(12, 3)},
      {"start at the end of the file", trimmedClip(10, 3)},
  };
  for (const Case& c : cases) {
    ReadyVideo ready(c.clip);
    EXPECT_TRUE(ready.video->isReady()) << c.name;
    ready.video->togglePlayback();
    for (qint64 at : {0, 4000, 9990, 0, 300}) ready.player().report(at);
    // The log has no seek in it, so the constructor's finishSeek branch was skipped for every
    // case.
    EXPECT_EQ(ready.players.take(), (QStringList{"open", "loop on", "volume 1", "play"})) << c.name;
  }
}

TEST(LiveVideoTest, MuteChangesOnlyTheVolumeAndANewTrimAppliesAtTheNextCheck) {
  ReadyVideo ready(trimmedClip(2, 3), true);
  ready.video->togglePlayback();
  ready.players.take();
  // Unmuting only sets the volume to 1; the next call changes only the fit, which sends nothing.
  ready.video->configure(trimmedClip(2, 3), false, ImageFit::Contain);
  EXPECT_EQ(ready.players.take(), QStringList{"volume 1"});
  ready.video->configure(trimmedClip(2, 3), false, ImageFit::Cover);
  EXPECT_TRUE(ready.players.take().isEmpty());
  ready.video->configure(trimmedClip(4, 1), false, ImageFit::Cover);
  EXPECT_TRUE(ready.players.take().isEmpty()) << "the first seek is not repeated";
  // At 3000 ms the player is below the new 4 s start, which counts as outside the range, so it
  // seeks to 4000.
  ready.player().report(3000);
  EXPECT_EQ(ready.players.take(), QStringList{"seek 4000"});
}

TEST(LiveVideoTest, PausesWhenTheApplicationIsNotActiveAndStaysPaused) {
  // Each state other than active pauses the video.
  for (Qt::ApplicationState away : {Qt::ApplicationInactive, Qt::ApplicationHidden, Qt::ApplicationSuspended}) {
    ReadyVideo ready(std::nullopt);
    ready.video->togglePlayback();
    ready.players.take();
    ready.video->applicationStateChanged(away);
    EXPECT_EQ(ready.players.take(), QStringList{"pause"});
    // Becoming active again does not resume playback; the user has to press play.
    ready.video->applicationStateChanged(Qt::ApplicationActive);
    EXPECT_TRUE(ready.players.take().isEmpty());
    EXPECT_FALSE(ready.video->isPlaying());
    EXPECT_EQ(ready.button()->toolTip(), "Play live preview");
  }
}

TEST(LiveVideoTest, AFileThatCannotBeOpenedSaysSoAndNeverRetries) {
  FakePlayers players;
  LiveVideo video(QStringLiteral("/videos/missing.mp4"), trimmedClip(2, 3), false, ImageFit::Contain, nullptr,
                  players.factory());
  // A 240 × 135 widget on black puts the middle at (120, 67), where the failure notice should be
  // centred.
  video.resize(240, 135);
  QPalette dark = video.palette();
  dark.setColor(QPalette::Window, Qt::black);
  video.setPalette(dark);
  video.setAutoFillBackground(true);
  // After the open fails, neither leaving the foreground nor toggling sends a command or makes a
  // new player.
  players.last().finishOpen(false);
  EXPECT_TRUE(video.hasFailed());
  EXPECT_FALSE(video.isReady());
  video.applicationStateChanged(Qt::ApplicationInactive);
  video.togglePlayback();
  EXPECT_EQ(players.take(), QStringList{"open"});
  EXPECT_EQ(players.made.size(), 1u);
  const QImage shot = video.grab().toImage();
  // Any pixel more than 100 away from black in some channel counts as notice ink.
  const QRect ink = test::differingBounds(shot, Qt::black, 100);
  EXPECT_FALSE(ink.isEmpty()) << "the notice is drawn";
  EXPECT_NEAR(ink.center().x(), 120, 3) << "and centred";
  EXPECT_NEAR(ink.center().y(), 67, 3);
}

TEST(LiveVideoTest, TheRealPlayerRefusesPathsThatAreNotAbsoluteRegularFiles) {
  for (const QString& path : {QStringLiteral("relative/clip.mp4"), QStringLiteral("/nonexistent/clip.mp4"),
                              QDir::tempPath(), QString()}) {
    // Without a factory the video uses the platform player. It is tried with a relative path, a
    // missing file, a directory and an empty path.
    LiveVideo video(path, std::nullopt, true, ImageFit::Contain);
    EXPECT_TRUE(test::waitUntil([&] { return video.hasFailed(); })) << path.toStdString();
  }
}

}  // namespace

namespace {

TEST(LiveVideoRealTest, PlaysAGeneratedVideoInsideItsTrimRange) {
  // A generated 4 s, 320 × 180 video, trimmed to 1.0–2.5 s.
  const QString path = test::generatedVideo(test::homeDir() + "/trim.mp4", 4, QSize(320, 180));
  const MediaPlayerFactory real = platformMediaPlayers();
  MediaPlayer* player = nullptr;
  Clip clip = trimmedClip(1, 1.5);
  clip.path = path;
  // Wraps the real factory to keep a raw pointer to the player. That pointer is read before the
  // owning pointer is returned, so the test can read positions later.
  LiveVideo video(path, clip, false, ImageFit::Contain, nullptr, [&](const QString& file) {
    auto made = real(file);
    player = made.get();
    return made;
  });
  video.resize(320, 180);
  ASSERT_TRUE(test::waitUntil([&] { return video.isReady() || video.hasFailed(); }));
  ASSERT_TRUE(video.isReady());
  ASSERT_NE(player, nullptr);
  // The first seek should have brought the player to the 1 s trim start, within 100 ms.
  EXPECT_NEAR(player->position(), 1000, 100);
  video.togglePlayback();
  // 1 << 30 is far above any position in a 4 s file, so the first reading replaces it.
  qint64 lowest = 1 << 30, highest = 0;
  // Until it went back to the start of the range once, or past its end, however slowly it plays.
  bool wentBack = false;
  EXPECT_TRUE(test::waitUntil([&] {
    const qint64 at = player->position();
    // A drop of more than 500 ms below the highest position seen (for example from 2500 to 1000)
    // counts as the jump back to the start.
    wentBack = wentBack || at + 500 < highest;
    lowest = std::min(lowest, at);
    highest = std::max(highest, at);
    // 2700 is the 2500 ms end plus the allowed lateness.
    return wentBack || highest > 2700;
  }));
  EXPECT_TRUE(video.isPlaying());
  // The used range is 1.0 to 2.5 s; reports come every tenth of a second, so the jump back may come
  // that much late.
  EXPECT_GE(lowest, 900);
  EXPECT_LE(highest, 2700);
  EXPECT_GE(highest, 2300) << "it played through the range";
  EXPECT_FALSE(video.picture().isNull());
  EXPECT_EQ(video.picture().size(), QSize(320, 180));
}

}  // namespace

// The play button over a frame's picture, which the video's owner paints round it, shows the
// program's focus lines when the keyboard brings the focus to it, standing out from any picture;
// a click's focus shows none, as elsewhere.
TEST(LiveVideoTest, TheKeyboardFocusOnThePlayButtonReadsOnAnyPicture) {
  // The program's look, for this test alone: the folder's other pictures are taken without it.
  struct WithTheLook {
    // These initializers run before the constructor body, so they hold the look from before
    // look::apply, which the destructor restores.
    const QPalette palette = qApp->palette();
    const QString sheet = qApp->styleSheet();
    WithTheLook() { look::apply(*qApp); }
    ~WithTheLook() {
      qApp->setStyleSheet(sheet);
      qApp->setPalette(palette);
    }
  } withTheLook;
  // The focus lines must show against a white picture, a coloured one and a black one.
  for (const QColor picture : {QColor(Qt::white), QColor(0xFF9E1B20), QColor(Qt::black)}) {
    SCOPED_TRACE(picture.name().toStdString());
    QWidget frame;
    frame.setAutoFillBackground(true);
    QPalette palette = frame.palette();
    palette.setColor(QPalette::Window, picture);
    frame.setPalette(palette);
    ReadyVideo ready(std::nullopt);
    ready.video->setParent(&frame);
    // The video is marked as painted by its owner, so the frame's filled background is the picture
    // around the button.
    ready.video->setOwnerPainted(true);
    test::UiDriver ui(&frame, {320, 180});
    ready.video->setGeometry(frame.rect());
    frame.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&frame));
    QToolButton* button = ready.button();
    ASSERT_TRUE(button->isVisible());
    // The window's activation gave it the focus; the keyboard brings it back.
    button->clearFocus();
    const QImage unfocused = frame.grab().toImage();
    button->setFocus(Qt::TabFocusReason);
    ui.settle();
    const QImage focused = frame.grab().toImage();
    // Across the disc's edge on each side, from just outside it to a quarter of the way in.
    const QRect disc = button->geometry();
    const QPoint c = disc.center();
    // Each ray starts one pixel outside the disc and runs r/4 + 2 pixels inward. For example, with
    // r = 24 the samples go from 25 to 17 pixels from the centre.
    const int r = disc.width() / 2;
    for (const QPoint step : {QPoint(1, 0), QPoint(-1, 0), QPoint(0, 1), QPoint(0, -1)}) {
      double best = 1;
      for (int i = 0; i <= r / 4 + 2; ++i) {
        const QPoint p = c - step * (r + 1) + step * i;
        // The grabbed images are in device pixels, so logical points are scaled by each image's
        // ratio. Only the strongest contrast along a ray counts toward the 3.0 threshold.
        best = std::max(best, test::contrast(focused.pixelColor(p * focused.devicePixelRatio()),
                                             unfocused.pixelColor(p * unfocused.devicePixelRatio())));
      }
      EXPECT_GE(best, 3.0) << step.x() << "," << step.y();
    }
    button->clearFocus();
    button->setFocus(Qt::MouseFocusReason);
    ui.settle();
    // Focus from a mouse click must leave the frame identical, pixel for pixel, to the unfocused
    // grab.
    EXPECT_EQ(frame.grab().toImage(), unfocused) << "a click's focus";
  }
}
