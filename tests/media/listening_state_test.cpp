/*
 * Tests the listening part of the audio panel: playing the part's voiceover or another sound
 * through fake players, timing the voiceover and deleting it. The fixture supplies the scene, the
 * panel services, the fake players and the collected messages. Each play waits until a fake player
 * exists with its open callback set, then opens or fails it by hand, and checks the state once the
 * work is idle.
 */
#include "tests/media/audio_panel_fixture.h"

#include "tests/support/ui_driver.h"

#include <gtest/gtest.h>

#include <QFileInfo>

#include <optional>

namespace vantrel {
namespace {

class AudioListeningTest : public test::AudioPanelFixture {};

// The voiceover is a real one-second tone, while the stored length of "4.0001" seconds drives the
// timer and gives 4001 ms, so part of a millisecond rounds up.
TEST_F(AudioListeningTest, TheVoiceoverCardTestsAndDeletes) {
  const QString voice = test::makeTone(test::homeDir() + "/v.wav", 1.0);
  scene().content.set("voicePath", voice);
  scene().content.set("voiceSeconds", "4.0001");
  scene().content.set("voiceName", "Recorded voice");
  scene().content.set("voiceScript", "kept");
  AudioPanel panel(services(), binding(0));
  test::UiDriver ui(&panel);
  ui.click("Test recording");
  // The player must exist and carry its open callback before the test can open it.
  ASSERT_TRUE(test::waitUntil([&] { return players.alive() == 1 && players.last().done; }));
  players.last().opened();
  ASSERT_TRUE(idle(panel.state()));
  EXPECT_EQ(panel.state().listening().playingPath(), voice);
  EXPECT_EQ(panel.state().listening().timerInterval(), 4001);
  ui.click("Stop test");
  ASSERT_TRUE(idle(panel.state()));
  EXPECT_FALSE(panel.state().listening().playingPath());

  // Deleting removes the voice path and length but keeps the script and leaves the file on disk.
  ui.click("Delete recording");
  ASSERT_TRUE(test::waitUntil([&] { return !scene().content.contains("voicePath"); }));
  EXPECT_FALSE(scene().content.contains("voiceSeconds"));
  EXPECT_EQ(scene().content.value("voiceScript"), "kept");
  EXPECT_TRUE(QFileInfo::exists(voice));
}


// Only the voiceover is awaited to its end; a sound that fails to open leaves nothing playing.
TEST_F(AudioListeningTest, OnlyTheVoiceoverIsAwaitedToItsEnd) {
  scene().content.set("voicePath", "/audio/voice.wav");
  scene().content.set("voiceSeconds", "2.5");
  AudioPanelWork work(services(), binding(0));
  ListeningState listening(work);
  struct Case {
    const char* path;
    bool opens;
    std::optional<QString> playing;
    int awaitedMs;  // 0: not awaited
  };
  // The voiceover at the part's voicePath gets a timer of its 2.5 seconds as 2500 ms, other music
  // is not timed, and a voiceover that fails to open leaves nothing playing and no timer.
  for (const Case& c : {Case{"/audio/voice.wav", true, "/audio/voice.wav", 2500}, Case{"/audio/music.mp3", true, "/audio/music.mp3", 0},
                        Case{"/audio/voice.wav", false, std::nullopt, 0}}) {
    // Each case starts with nothing playing.
    listening.clearPlaying();
    listening.listen(c.path, 0.5);
    ASSERT_TRUE(test::waitUntil([&] { return players.alive() == 1 && players.last().done; })) << c.path;
    if (c.opens) players.last().opened();
    else players.last().fails();
    ASSERT_TRUE(idle(work));
    EXPECT_EQ(listening.playingPath(), c.playing) << c.path;
    EXPECT_EQ(listening.timerActive(), c.awaitedMs > 0) << c.path;
    if (c.awaitedMs) {
      EXPECT_EQ(listening.timerInterval(), c.awaitedMs);
    }
  }
  // Only the failed open shows a message, and it shows just once.
  EXPECT_EQ(messages, QStringList{"Could not open audio. Please try another file."});
}

}  // namespace
}  // namespace vantrel
