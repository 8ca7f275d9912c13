/*
 * Tests LiveProjectPreviewState without a widget. It covers the status text, music level parsing,
 * and the clock's play, pause, end and seek rules. It also checks that the clock holds while a
 * player opens, which players are made for voice, music and video slots and when they seek, and
 * that a failed audio track is announced only once. A final test runs a generated H.264 file
 * through platformMediaPlayers onto a PreviewCanvas. The Preview helper owns the fake players, the
 * moving clock and the announced sentences. Each advance ticks and then delivers posted events, so
 * player callbacks land before the next check.
 */
#include "app/render/live_project_preview_state.h"
#include "tests/render/fake_media_player.h"
#include "tests/render/pixel_probe.h"
#include "tests/render/render_media.h"
#include "tests/support/test_support.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QPainter>

using namespace vantrel;
using vantrel::test::FakePlayers;

namespace {

Clip clip(double seconds, bool video = false, const QString& path = "/media/a.jpg") {
  Clip c;
  c.path = path;
  c.video = video;
  c.seconds = seconds;
  return c;
}

// Theme 111 with the given content map, which carries the voice and music keys.
Scene part(std::vector<Clip> clips, StringMap content = {}) {
  Scene scene(Scene::Args{.theme = 111, .content = std::move(content), .clips = std::move(clips)});
  return scene;
}

// The preview's state on a clock the test moves, with fake players.
struct Preview {
  // With autoFinish, opens and seeks complete on the next event-loop turn, and the deliverPosted
  // below runs them before the test starts.
  explicit Preview(std::vector<Scene> parts, bool autoFinish = true) {
    players.autoFinish = autoFinish;
    state = std::make_unique<LiveProjectPreviewState>(
        Project(Project::Args{.scenes = std::move(parts)}), players.factory(),
        [this](const QString& s) { announced.append(s); }, nullptr, [this] { return now; });
    test::deliverPosted();
  }
  // The state is destroyed first, while the clock, log and players it uses still exist. Posted
  // events are then flushed before the remaining members go.
  ~Preview() {
    state.reset();
    test::deliverPosted();
  }
  // Moves the clock and ticks, as the 50 ms timer does.
  void advance(qint64 ms) {
    now += ms;
    state->tick();
    test::deliverPosted();
  }

  // The clock starts at 1000, and advancing 5000 yields position 5, so positions are measured from
  // the state's start rather than from the clock's absolute value.
  qint64 now = 1000;
  FakePlayers players;
  QStringList announced;
  std::unique_ptr<LiveProjectPreviewState> state;
};

TEST(LivePreviewTextTest, StatusLineAndMusicLevel) {
  // 12.6 rounds to 13 and 47.4 to 47. The zero-based scene index is shown one-based.
  EXPECT_EQ(previewStatusLine(0, 3, 12.6, 47.4), QString::fromUtf8("Scene 1 of 3 · 13 / 47 seconds"));
  EXPECT_EQ(previewStatusLine(1, 2, 0, 0), QString::fromUtf8("Scene 2 of 2 · 0 / 0 seconds"));
  // The level is a percentage clamped to 0..1: 150 gives 1 and −5 gives 0. Text that is not a
  // finite number, an empty string and an absent key all give 0.2.
  const std::pair<std::optional<QString>, double> levels[] = {
      {"35", 0.35}, {"abc", 0.2}, {std::nullopt, 0.2}, {"150", 1}, {"-5", 0}, {"nan", 0.2}, {"inf", 0.2}, {"", 0.2}};
  for (const auto& [text, volume] : levels) {
    Scene scene = part({});
    if (text) scene.content.set("musicLevel", *text);
    EXPECT_DOUBLE_EQ(previewMusicVolume(scene), volume) << (text ? text->toStdString() : "absent");
  }
}

TEST(LivePreviewClockTest, PlaysPausesEndsAndStartsAgain) {
  Preview p({part({clip(5)}), part({clip(3)})});
  EXPECT_TRUE(p.state->playing());
  EXPECT_DOUBLE_EQ(p.state->total(), 8);
  // Exactly 5 s belongs to the second scene at its time 0.
  p.advance(5000);
  EXPECT_DOUBLE_EQ(p.state->position(), 5);
  EXPECT_EQ(p.state->shown().scene, 1);
  EXPECT_DOUBLE_EQ(p.state->shown().time, 0);
  p.state->toggle();  // pause
  p.advance(1000);
  EXPECT_DOUBLE_EQ(p.state->position(), 5);
  p.state->toggle();
  p.advance(250);
  EXPECT_DOUBLE_EQ(p.state->position(), 5.25);
  // Running past the 8 s total clamps the position to the end and stops playback.
  p.advance(10000);
  EXPECT_DOUBLE_EQ(p.state->position(), 8) << "the end";
  EXPECT_FALSE(p.state->playing());
  EXPECT_EQ(p.state->statusLine(), QString::fromUtf8("Scene 2 of 2 · 8 / 8 seconds"));
  // A seek after the end moves the position but stays paused.
  const int generation = p.state->seekGeneration();
  p.state->seek(2);
  p.advance(500);
  EXPECT_DOUBLE_EQ(p.state->position(), 2);
  EXPECT_FALSE(p.state->playing());
  EXPECT_EQ(p.state->seekGeneration(), generation + 1);
  // Play at the end starts from the beginning with a new generation.
  p.state->seek(8);
  p.state->toggle();
  EXPECT_TRUE(p.state->playing());
  EXPECT_DOUBLE_EQ(p.state->position(), 0);
  EXPECT_EQ(p.state->seekGeneration(), generation + 3);
  p.advance(100);
  EXPECT_DOUBLE_EQ(p.state->position(), 0.1);
}

TEST(LivePreviewClockTest, AnEmptyLengthEndsAtTheFirstTickAndLeavingTheForegroundPauses) {
  // A 0 s project reaches its end on the first tick and stops at 0.
  Preview empty({part({clip(0)})});
  empty.advance(50);
  EXPECT_FALSE(empty.state->playing());
  EXPECT_DOUBLE_EQ(empty.state->position(), 0);

  Preview p({part({clip(5)})});
  p.advance(1000);
  // A second leftForeground keeps the pause, and ticks while paused leave the position at 1 s.
  p.state->leftForeground();
  EXPECT_FALSE(p.state->playing());
  p.state->leftForeground();
  EXPECT_FALSE(p.state->playing()) << "it does not resume by itself";
  p.advance(1000);
  EXPECT_DOUBLE_EQ(p.state->position(), 1);
}

TEST(LivePreviewClockTest, HoldsWhileAPlayerOpensAndGoesOnFromWhereItStopped) {
  // Without autoFinish, the video's open stays pending until finishOpen. During the 2 s of ticks
  // while it opens, neither the position nor the status moves, and the clock resumes from 3 s: 500
  // ms later it reads 3.5.
  Preview p({part({clip(3)}), part({clip(4, true, "/media/b.mp4")})}, false);
  p.advance(2900);
  EXPECT_DOUBLE_EQ(p.state->position(), 2.9);
  p.advance(100);  // the second part begins: its video opens
  EXPECT_DOUBLE_EQ(p.state->position(), 3);
  ASSERT_NE(p.state->slots()[0].player, nullptr);
  EXPECT_FALSE(p.state->clockActive());
  const QString status = p.state->statusLine();
  p.advance(2000);
  EXPECT_DOUBLE_EQ(p.state->position(), 3) << "the clock holds while the file opens";
  EXPECT_EQ(p.state->statusLine(), status);
  p.players.last().finishOpen(true);
  test::deliverPosted();
  EXPECT_TRUE(p.state->clockActive());
  p.advance(500);
  EXPECT_DOUBLE_EQ(p.state->position(), 3.5);
  // A player that fails reports not busy as well, so playback goes on.
  Preview failing({part({clip(4, true, "/media/b.mp4")})}, false);
  EXPECT_FALSE(failing.state->clockActive());
  failing.players.last().finishOpen(false);
  test::deliverPosted();
  EXPECT_TRUE(failing.state->clockActive());
  EXPECT_TRUE(failing.state->slots()[0].player->hasFailed());
}

TEST(LivePreviewPlayersTest, TracksAndSlotsGetTheirPiecesAndSeekOnlyOnJumps) {
  StringMap sound;
  sound.set("voicePath", "/media/voice.wav");
  sound.set("musicPath", "/media/music.mp3");
  sound.set("musicLevel", "35");
  Clip video = clip(4, true, "/media/v.mp4");
  video.trimStart = 2;
  // The first part makes three players: voice, music and the video slot. "35" gives music 0.35 and
  // looping, voice is hidden and not looping, and the slot starts at its 2 s trim, hence "seek
  // 2000".
  Preview p({part({video}, sound), part({clip(4)}, sound)});
  DirectPlayer* voice = p.state->track("voice");
  DirectPlayer* music = p.state->track("music");
  ASSERT_TRUE(voice && music);
  EXPECT_TRUE(voice->description().hidden);
  EXPECT_FALSE(voice->description().loop);
  EXPECT_DOUBLE_EQ(voice->description().volume, 1);
  EXPECT_TRUE(music->description().loop);
  EXPECT_DOUBLE_EQ(music->description().volume, 0.35);
  const DirectPlayer* slot = p.state->slots()[0].player;
  ASSERT_NE(slot, nullptr);
  EXPECT_DOUBLE_EQ(slot->description().start, 2);
  EXPECT_DOUBLE_EQ(slot->description().volume, 1);
  QStringList calls = p.players.take();
  EXPECT_EQ(calls.count("open"), 3);
  EXPECT_TRUE(calls.contains("volume 0.35"));
  EXPECT_TRUE(calls.contains("seek 2000")) << calls.join(", ").toStdString();
  // Steady ticks: the same players run by themselves.
  for (int i = 0; i < 20; ++i) p.advance(50);
  calls = p.players.take();
  EXPECT_EQ(calls.filter("seek").size(), 0) << calls.join(", ").toStdString();
  EXPECT_EQ(p.state->track("voice"), voice);
  // A jump seeks every player of the part once.
  p.state->seek(1.5);
  test::deliverPosted();
  calls = p.players.take();
  EXPECT_EQ(calls.filter("seek").size(), 3) << calls.join(", ").toStdString();
  EXPECT_TRUE(calls.contains("seek 3500"));
  // The next part opens its own tracks, the same music file starting again from its beginning.
  p.state->seek(4);
  test::deliverPosted();
  EXPECT_NE(p.state->track("music"), nullptr);
  calls = p.players.take();
  EXPECT_EQ(calls.count("open"), 2) << calls.join(", ").toStdString();
  EXPECT_EQ(calls.filter("seek 0").size(), 2);
  EXPECT_EQ(p.state->slots()[0].player, nullptr) << "a photo has no player";
}

TEST(LivePreviewPlayersTest, AnAudioTrackThatCannotBePlayedIsAnnouncedOnce) {
  StringMap sound;
  sound.set("musicPath", "/media/broken.mp3");
  // Only the music track exists. Its failure is announced once, the clock goes on, and five more
  // ticks add no second sentence.
  Preview p({part({clip(4)}, sound)}, false);
  p.players.last().finishOpen(false);
  test::deliverPosted();
  EXPECT_EQ(p.announced, QStringList{DirectPlayer::audioFailureSentence()});
  EXPECT_TRUE(p.state->clockActive());
  for (int i = 0; i < 5; ++i) p.advance(50);
  EXPECT_EQ(p.announced.size(), 1);
}

}  // namespace

namespace {

// A real H.264 file through the platform's player, offscreen and without a sound device: the player
// follows the preview's clock inside the clip's trimmed range, and its frames reach the canvas.
TEST(LivePreviewRealTest, AGeneratedVideoFollowsTheClockInsideItsTrimRange) {
  // The 10 s file is used as a 4 s clip from its 2 s mark, so it should play from 2 s to 6 s.
  const QString path = test::generatedVideo(test::homeDir() + "/preview.mp4", 10, QSize(320, 180));
  Clip video = clip(4, true, path);
  video.trimStart = 2;
  video.fillFrame = true;
  const MediaPlayerFactory real = platformMediaPlayers();
  MediaPlayer* file = nullptr;
  // The factory wraps the real one to keep a raw pointer for reading file positions; the state
  // owns the player.
  LiveProjectPreviewState state(Project(Project::Args{.scenes = {part({video})}}), [&](const QString& p) {
    auto made = real(p);
    file = made.get();
    return made;
  }, {});
  PreviewCanvas canvas;
  canvas.resize(480, 270);
  canvas.setParts(state.project().scenes);
  int frames = 0;
  // Each state change repaints the canvas with the shown scene, its time and the slots.
  QObject::connect(&state, &LiveProjectPreviewState::changed, &canvas, [&] {
    canvas.showFrame(state.shown().scene, state.shown().time, state.slots());
  });
  ASSERT_TRUE(test::waitUntil([&] {
    const DirectPlayer* player = state.slots()[0].player;
    return player && player->isReady() && !player->picture().isNull() && canvas.isPrepared(0);
  }));
  // A paint tells the player where its pictures go; from then on each frame is scaled there on arrival.
  {
    // The painter is scoped so it finishes before the image it paints on is destroyed.
    QImage first(canvas.size(), QImage::Format_ARGB32_Premultiplied);
    QPainter painter(&first);
    canvas.paintStage(painter);
  }
  const std::optional<FittedPicture> firstFitted = state.slots()[0].player->fittedPicture();
  ASSERT_TRUE(firstFitted && !firstFitted->placed.isNull());
  const PictureCounts countsBefore = pictureCounts();
  QObject::connect(state.slots()[0].player, &DirectPlayer::changed, [&] { ++frames; });
  // lowest starts at 2^30, so the first reading replaces it.
  qint64 lowest = 1 << 30, highest = 0, worstDrift = 0;
  // The clock stands while the machine keeps the player busy: however long that takes, the part ends.
  EXPECT_TRUE(test::waitUntil([&] {
    const qint64 at = file->position();
    lowest = std::min(lowest, at);
    highest = std::max(highest, at);
    // The expected file time is the trim start plus the time into the part, in ms. Drift is
    // counted only while the clock runs and after 0.5 s, which skips the player's start after its
    // seek.
    const double expected = (video.trimStart + state.shown().time) * 1000;
    if (state.clockActive() && state.shown().time > 0.5) worstDrift = std::max(worstDrift, qint64(std::abs(at - expected)));
    return !state.playing();
  })) << "the 4 s part ended";
  // 1900 allows 100 ms before the 2 s trim start; 5500..6000 means the player got near the 6 s
  // trim end without passing it.
  EXPECT_GE(lowest, 1900);
  EXPECT_LE(highest, 6000) << "parked before the end of the trimmed range";
  EXPECT_GE(highest, 5500);
  // The platform player starts a fraction of a second after a seek and then runs on its own clock.
  EXPECT_LE(worstDrift, 1000) << "the player keeps to the clock";
  EXPECT_GT(frames, 30) << "frames keep arriving";
  const PictureCounts counts = pictureCounts();
  // More than 30 frames converted since the first paint, and none of them on the UI thread.
  EXPECT_GT(counts.converted - countsBefore.converted, 30);
  EXPECT_EQ(counts.onUiThread - countsBefore.onUiThread, 0) << "frames are converted off the UI thread";
  const std::optional<FittedPicture> fitted = state.slots()[0].player->fittedPicture();
  ASSERT_TRUE(fitted && !fitted->placed.isNull());
  // A new cache key means a new scaled image. An equal fitting means it went to the same place.
  EXPECT_NE(fitted->placed.image.cacheKey(), firstFitted->placed.image.cacheKey())
      << "later frames were scaled into the slot without a paint";
  EXPECT_EQ(fitted->fitting, firstFitted->fitting);
  QImage shot(canvas.size(), QImage::Format_ARGB32_Premultiplied);
  shot.fill(Qt::transparent);
  QPainter painter(&shot);
  canvas.paintStage(painter);
  painter.end();
  // Pixels differing from the given colour by the tolerance must span more than 300 of the
  // canvas's 480 pixels.
  EXPECT_GT(test::differingBounds(shot, QColor(0xF7, 0xF8, 0xFA), 60).width(), 300) << "the video is on the canvas";
}

}  // namespace
