/*
 * Tests the direct media player against a fake player backend, first through the pure directSync
 * decision on a table of cases, then through a Fixture that records what the fake was told, the
 * busy reports and the announcements. Each test builds a Description, finishes the fake's open and
 * seeks by hand, feeds update the owner's time and compares the commands taken from the fake.
 * Posted events are delivered explicitly, so busy reports appear only after deliverPosted runs.
 */
#include "app/render/direct_player.h"
#include "tests/render/fake_media_player.h"

#include "tests/support/test_support.h"

#include <gtest/gtest.h>

#include <QCoreApplication>

#include <limits>

using namespace vantrel;
using vantrel::test::FakePlayers;

namespace {

TEST(DirectSyncTest, SeeksOnlyOnJumpsAndOnceAtTheEnd) {
  struct Case {
    const char* name;
    double time, duration, start;
    bool loop, play;
    qint64 fileMillis;
    int generation, lastGeneration;
    bool atEnd;
    std::optional<qint64> seekTo;
    bool ended, shouldPlay;
  };
  // The end is start plus duration, cut to the file length, and a stop parks 0.04 s before it:
  // time 6, start 2, duration 5 gives end 7 s and a seek to 6960 ms. Looping takes 6 mod 5 = 1,
  // plus start 2, so 3000. With duration 8 but a 3000 ms file the end is 3000, so 2960. Time -2
  // clamps to 0, so start 1 gives 1000.
  const Case cases[] = {
      {"past the end parks 0.04 s before it", 6, 5, 2, false, true, 10000, 0, -1, false, 6960, true, false},
      {"looping takes the time modulo the piece", 6, 5, 2, true, true, 10000, 0, -1, false, 3000, false, true},
      {"a file shorter than the start parks at the start", 1, 5, 2, false, true, 1500, 0, -1, false, 2000, true, false},
      {"same generation while time grows: no seek", 3, 5, 2, false, true, 10000, 4, 4, false, std::nullopt, false, true},
      {"a new generation seeks", 3, 5, 2, false, false, 10000, 5, 4, false, 5000, false, false},
      {"the end seeks once", 5, 5, 0, false, true, 10000, 4, 4, false, 4960, true, false},
      {"and not again", 5.5, 5, 0, false, true, 10000, 4, 4, true, std::nullopt, true, false},
      {"the file limits the piece", 3, 8, 0, false, true, 3000, 4, 4, false, 2960, true, false},
      {"time before the start is the start", -2, 5, 1, false, true, 10000, 1, 0, false, 1000, false, true},
      {"no length known yet: nothing to play", 1, 5, 0, false, true, 0, 1, 0, false, 0, true, false},
  };
  for (const Case& c : cases) {
    const DirectSync s = directSync(c.time, c.duration, c.start, c.loop, c.play, c.fileMillis, c.generation,
                                    c.lastGeneration, c.atEnd);
    EXPECT_EQ(s.seekTo, c.seekTo) << c.name;
    EXPECT_EQ(s.ended, c.ended) << c.name;
    EXPECT_EQ(s.shouldPlay, c.shouldPlay) << c.name;
  }
  const double nan = std::numeric_limits<double>::quiet_NaN();
  // NaN time and start must still yield a seek to 0 rather than a NaN position.
  EXPECT_EQ(directSync(nan, 5, nan, false, true, 10000, 0, -1, false).seekTo, 0);
}

// A player of a 10 s file, described by the test, with the busy reports and announcements it made.
struct Fixture {
  explicit Fixture(DirectPlayer::Description d) {
    players.durationMs = 10000;
    player = std::make_unique<DirectPlayer>(
        d, players.factory(), [this](quint64 id, bool busy) { busyReports.push_back({id, busy}); },
        [this](const QString& sentence) { announced.append(sentence); });
    // Delivers the busy report posted while opening, so a test sees exactly one report right after
    // construction.
    test::deliverPosted();
  }
  ~Fixture() {
    player.reset();
    // Without this delivery the not-busy report posted by the destructor would stay queued.
    test::deliverPosted();  // the last busy report comes on the next turn
  }
  test::FakeMediaPlayer& fake() { return players.last(); }
  // Leaves the player opened, with every seek it started finished, so a test starts from a settled
  // state.
  void openAndSettle() {
    fake().finishOpen(true);
    while (fake().seekPending()) fake().finishSeek(true);
  }

  FakePlayers players;
  std::vector<std::pair<quint64, bool>> busyReports;
  QStringList announced;
  std::unique_ptr<DirectPlayer> player;
};

DirectPlayer::Description clipPiece() {
  DirectPlayer::Description d;
  d.path = "/media/clip.mp4";
  d.duration = 5;
  d.start = 2;
  d.volume = 0.35;
  d.play = true;
  return d;
}

TEST(DirectPlayerTest, OpensBusyThenSetsVolumeAndLoopingAndSeeksOnce) {
  DirectPlayer::Description d = clipPiece();
  d.time = 1;
  Fixture f(d);
  EXPECT_EQ(f.players.take(), QStringList{"open"});
  ASSERT_EQ(f.busyReports.size(), 1u);
  EXPECT_TRUE(f.busyReports[0].second);
  f.fake().finishOpen(true);
  EXPECT_TRUE(f.player->isReady());
  EXPECT_EQ(f.busyReports.back(), std::make_pair(f.player->id(), false));
  // Time 1 plus start 2 gives the 3000 ms seek, and play is only issued once that seek has
  // finished.
  EXPECT_EQ(f.players.take(), (QStringList{"volume 0.35", "loop off", "seek 3000"}));
  f.fake().finishSeek(true);
  EXPECT_EQ(f.players.take(), QStringList{"play"});
  // The owner's clock moves on: the player runs by itself.
  for (double t : {1.05, 1.1, 2.5, 4.9}) {
    d.time = t;
    f.player->update(d);
  }
  // Same generation and a growing time: the player runs by itself and receives no commands.
  EXPECT_TRUE(f.players.take().isEmpty());
  // The end: parked just before it, paused, once.
  for (double t : {5.0, 5.05, 6.0}) {
    d.time = t;
    f.player->update(d);
    // Finishing the pending seek lets the pause follow it; the later times past the end add
    // nothing.
    if (f.fake().seekPending()) f.fake().finishSeek(true);
  }
  EXPECT_EQ(f.players.take(), (QStringList{"seek 6960", "pause"}));
}

TEST(DirectPlayerTest, SeeksWhenTheOwnerJumpsOrTimeGoesBack) {
  DirectPlayer::Description d = clipPiece();
  d.time = 4.0;
  Fixture f(d);
  f.openAndSettle();
  f.players.take();
  d.time = 3.9;
  f.player->update(d);
  f.fake().finishSeek(true);
  // Time going back from 4.0 to 3.9 seeks even within the same generation: 3.9 plus start 2 gives
  // 5900 ms.
  EXPECT_EQ(f.players.take(), QStringList{"seek 5900"});
  d.time = 1.0;
  d.seekGeneration = 1;
  d.play = false;
  f.player->update(d);
  f.fake().finishSeek(true);
  EXPECT_EQ(f.players.take(), (QStringList{"seek 3000", "pause"}));
}

TEST(DirectPlayerTest, ASeekAskedForDuringASynchronisationRunsWhenItEnds) {
  DirectPlayer::Description d = clipPiece();
  d.play = false;
  d.time = 1;
  Fixture f(d);
  f.fake().finishOpen(true);
  EXPECT_EQ(f.players.take().last(), "seek 3000");
  // The user drags the slider while the first seek is under way.
  d.seekGeneration = 1;
  d.time = 2;
  f.player->update(d);
  d.seekGeneration = 2;
  d.time = 2.5;
  f.player->update(d);
  // While the first seek is under way, updates only remember the wanted position and issue no
  // command.
  EXPECT_TRUE(f.players.take().isEmpty());
  f.fake().finishSeek(true);
  // Only the last asked position is sought once the first seek finishes: time 2.5 plus start 2
  // gives 4500 ms, and generation 1's 4000 is skipped.
  EXPECT_EQ(f.players.take(), QStringList{"seek 4500"}) << "the latest position, not a stale picture";
  f.fake().finishSeek(true);
  EXPECT_TRUE(f.players.take().isEmpty());
}

TEST(DirectPlayerTest, FailuresReportNotBusyAndOnlyHiddenTracksAreAnnounced) {
  for (bool hidden : {false, true}) {
    DirectPlayer::Description d = clipPiece();
    d.hidden = hidden;
    Fixture f(d);
    f.fake().finishOpen(false);
    EXPECT_TRUE(f.player->hasFailed());
    EXPECT_FALSE(f.player->isReady());
    EXPECT_EQ(f.busyReports.back().second, false);
    EXPECT_EQ(f.announced, hidden ? QStringList{DirectPlayer::audioFailureSentence()} : QStringList{});
    f.player->update(d);
    // The only command is the open from construction: update on a failed player issues nothing.
    EXPECT_EQ(f.players.take(), QStringList{"open"}) << "a failed player is not retried";
  }
  EXPECT_EQ(DirectPlayer::audioFailureSentence(), "An audio track could not be played. Check it in the Audio tab.");
}

TEST(DirectPlayerTest, ABreakdownAfterOpeningFailsWithoutAnnouncement) {
  DirectPlayer::Description d = clipPiece();
  d.hidden = true;
  Fixture f(d);
  f.openAndSettle();
  f.fake().breakDown();
  EXPECT_TRUE(f.player->hasFailed());
  // A breakdown after a successful open marks the player failed, but only a failure to open is
  // announced.
  EXPECT_TRUE(f.announced.isEmpty());
}

TEST(DirectPlayerTest, RemovalReportsNotBusyOnTheNextTurn) {
  Fixture f(clipPiece());
  const quint64 id = f.player->id();
  f.player.reset();
  // Right after destruction only the opening busy report is there; the not-busy one arrives on the
  // next turn.
  EXPECT_EQ(f.busyReports.size(), 1u);
  test::deliverPosted();
  ASSERT_EQ(f.busyReports.size(), 2u);
  EXPECT_EQ(f.busyReports[1], std::make_pair(id, false));
}

TEST(DirectPlayerTest, PathVolumeAndLoopingStayThoseOfTheFirstDescription) {
  DirectPlayer::Description d = clipPiece();
  Fixture f(d);
  f.openAndSettle();
  f.players.take();
  d.path = "/media/other.mp4";
  d.volume = 1;
  d.loop = true;
  f.player->update(d);
  // Update ignores a new path, volume and looping, so the player keeps its first file and issues
  // no commands.
  EXPECT_EQ(f.player->description().path, "/media/clip.mp4");
  EXPECT_FALSE(f.player->description().loop);
  EXPECT_TRUE(f.players.take().isEmpty());
}

}  // namespace
