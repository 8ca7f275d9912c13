/*
 * Tests the audio panel's state and the narration media preview. The fixture tests change the
 * first part's content and then build a new AudioPanelState, so each check sees the content as it
 * was just set: the voice language, the script and the mode the panel opens in. A separate test
 * gives NarrationMediaPreview a two-frame part and a factory of fake players that log their calls.
 * It checks which cell plays, that the video is muted, and that moving the time keeps the same
 * player.
 */
#include "tests/media/audio_panel_fixture.h"

#include "tests/render/fake_media_player.h"

#include <gtest/gtest.h>

namespace vantrel {
namespace {

using test::landscapeTheme;
using test::photoClip;

class AudioPanelTest : public test::AudioPanelFixture {};

TEST_F(AudioPanelTest, OpensWithTheScriptAndLanguageOfThePart) {
  scene().content.set("headlineMessages", "First news\n\nSecond news");
  scene().content.set("rotateHeadlines", "true");
  struct Case {
    const char* stored;
    const char* language;
  };
  // A stored ta-IN is kept, while an empty value or fr-FR both open as hi-IN.
  for (const Case& c : {Case{"ta-IN", "ta-IN"}, Case{"", "hi-IN"}, Case{"fr-FR", "hi-IN"}}) {
    scene().content.set("voiceLanguage", c.stored);
    EXPECT_EQ(state()->voice().language(), c.language) << c.stored;
  }
  // With no script of its own, the script is the part's headlines joined by single newlines.
  EXPECT_EQ(state()->work().script(), scene().headlineMessages().join('\n'));
  // A stored voiceScript takes the place of the headlines.
  scene().content.set("voiceScript", "My own words");
  EXPECT_EQ(state()->work().script(), "My own words");
  EXPECT_EQ(state()->mode(), "record");
}

TEST_F(AudioPanelTest, TimeLabelsRoundUp) {
  // 65.2 seconds rounds up to 66 and shows as "01:06". 6000 seconds shows 100 minutes, so minutes
  // can have three digits.
  EXPECT_EQ(AudioPanelState::timeLabel(65.2), "01:06");
  EXPECT_EQ(AudioPanelState::timeLabel(0), "00:00");
  EXPECT_EQ(AudioPanelState::timeLabel(6000), "100:00");
}

TEST(NarrationMediaPreview, ShowsEachFrameOfATwoFramePartWithItsVideoMuted) {
  const Clip left = test::videoClip("/left.mp4", 3, 2);
  Scene scene(Scene::Args{.theme = landscapeTheme(2), .leftFrame = left, .rightFrame = photoClip("/right.png", 3)});
  auto log = std::make_shared<QStringList>();
  std::vector<test::FakeMediaPlayer*> made;
  MediaPlayerFactory players = [&](const QString& path) {
    auto player = std::make_unique<test::FakeMediaPlayer>(path, log);
    // Each fake player finishes by itself and reports a 10-second duration.
    player->autoFinish = true;
    player->durationMs = 10000;
    made.push_back(player.get());
    return player;
  };
  NarrationMediaPreview preview(scene, 1.0, players);
  ASSERT_EQ(preview.cellCount(), 2);
  EXPECT_EQ(preview.cellPath(0), "/left.mp4");
  // The left video cell plays; the photo cell on the right does not.
  EXPECT_TRUE(preview.cellPlays(0));
  EXPECT_EQ(preview.cellPath(1), "/right.png");
  EXPECT_FALSE(preview.cellPlays(1));
  EXPECT_EQ(preview.height(), 150);
  ASSERT_TRUE(test::waitUntil([&] { return log->contains("play"); }, std::chrono::seconds(5)));
  // The video plays at volume 0, so only the narration is heard.
  EXPECT_TRUE(log->contains("volume 0"));
  // A second later the same clip keeps its player.
  preview.setTime(scene, 2.0);
  // One player is made and opened once; moving the time within the same clip reuses it.
  EXPECT_EQ(made.size(), 1u);
  EXPECT_EQ(log->count("open"), 1);
}

}  // namespace
}  // namespace vantrel
