/*
 * Exercises the synthetic voice part of the audio panel using the fixture's fake speech program,
 * fake players and controllable time. The tests cover loading the voice list, choosing a language,
 * refusing a blank script, test playback of a clipped script, and generation that writes voice
 * fields into the scene. They also cover the texts shown when no usable voice or no engine is
 * found.
 */
#include "tests/media/audio_panel_fixture.h"

#include "tests/support/ui_driver.h"

#include <gtest/gtest.h>

#include <QPushButton>

namespace vantrel {
namespace {

class SyntheticVoiceStateTest : public test::AudioPanelFixture {};

TEST_F(SyntheticVoiceStateTest, SyntheticVoiceWithTheEnginesVoices) {
  auto s = state();
  // Switching to AI mode loads the voices and writes the first language's voice into the scene.
  s->setMode("ai");
  ASSERT_TRUE(test::waitUntil([&] { return !s->voice().loadingVoices() && !s->voice().voices().empty(); }));
  EXPECT_EQ(s->voice().availableLanguages().keys(), (QStringList{"hi-IN", "en-IN", "ta-IN"}));
  EXPECT_EQ(scene().content.value("voiceId"), "inc/hi");
  EXPECT_EQ(scene().content.value("voiceLanguage"), "hi-IN");

  // Choosing a language replaces voiceId with that language's voice.
  s->voice().chooseLanguage("ta-IN");
  EXPECT_EQ(scene().content.value("voiceId"), "dra/ta");

  // A blank script is refused and writes nothing.
  s->work().setScript("   \n ");
  // A script of only whitespace counts as blank.
  s->voice().generate();
  ASSERT_TRUE(idle(*s));
  EXPECT_EQ(messages.last(), "Enter the voice script first.");
  EXPECT_FALSE(scene().content.contains("voicePath"));

  // A test speaks the first 180 code points only and is not stored.
  const QString longScript = QString::fromUtf8("क्ष").repeated(200);
  s->work().setScript(longScript);
  s->voice().testVoice();
  ASSERT_TRUE(test::waitUntil([&] { return players.alive() == 1 && players.last().done; }));
  players.openAll();
  ASSERT_TRUE(idle(*s));
  EXPECT_EQ(scriptSpoken(), longScript.left(180));
  EXPECT_FALSE(scene().content.contains("voicePath"));

  // Surrounding spaces are trimmed before the script is spoken and before it is stored.
  s->work().setScript(QString::fromUtf8("  तमिल समाचार  "));
  s->voice().generate();
  ASSERT_TRUE(idle(*s));
  EXPECT_EQ(scriptSpoken(), QString::fromUtf8("तमिल समाचार"));
  EXPECT_EQ(scene().content.value("voiceScript"), QString::fromUtf8("तमिल समाचार"));
  EXPECT_TRUE(scene().content.value("voicePath").startsWith(paths::appSupport() + "/voice-"));
  EXPECT_EQ(scene().content.value("voiceSeconds"), "1.5");
  EXPECT_EQ(scene().content.value("voiceName"), QString::fromUtf8("AI voice · Tamil · தமிழ்"));
}

TEST_F(SyntheticVoiceStateTest, NoIndianVoicesAreExplained) {
  // The fake program appends a line to its lists file for each list request, so "x\n" means
  // exactly one request.
  speech = test::fakeSpeechProgram(test::homeDir() + "/speech", test::kNoIndianVoices);
  scene().content.set("voiceId", "inc/hi");
  AudioPanel panel(services(), binding(0));
  test::UiDriver ui(&panel);
  ui.click("AI Voice");
  ASSERT_TRUE(test::waitUntil([&] { return !panel.state().voice().loadingVoices(); }));
  // A list that has voices but no Indian ones is not asked for again, and the stored voice is
  // removed.
  EXPECT_EQ(test::readFile(test::homeDir() + "/speech/lists"), "x\n");
  EXPECT_FALSE(scene().content.contains("voiceId"));
  EXPECT_EQ(scene().content.value("voiceLanguage"), "");
  const QStringList texts = ui.visibleText();
  EXPECT_TRUE(texts.contains("No compatible Indian-language speech voices found. Install espeak-ng voices, then refresh."));
  EXPECT_FALSE(ui.find<QPushButton>("Listen to voice")->isEnabled());
  EXPECT_FALSE(ui.find<QPushButton>("Generate AI voice")->isEnabled());
  EXPECT_EQ(ui.find<QPushButton>("Speech settings"), nullptr);
}

TEST_F(SyntheticVoiceStateTest, AListWithoutAnyInstalledVoiceIsAskedForOnceMore) {
  // Keeping only the first line of the list leaves no installed voice, so the state asks again
  // after a delay.
  speech = test::fakeSpeechProgram(test::homeDir() + "/speech", test::kNoIndianVoices.section('\n', 0, 0) + '\n');
  auto s = state();
  s->setMode("ai");
  ASSERT_TRUE(test::waitUntil([&] { return !delays.empty(); }));
  // delays records the one wait the state requested, and the state is still loading while that
  // wait is pending.
  EXPECT_EQ(delays, std::vector<std::chrono::milliseconds>{std::chrono::milliseconds(500)});
  EXPECT_EQ(test::readFile(test::homeDir() + "/speech/lists"), "x\n");
  EXPECT_TRUE(s->voice().loadingVoices());
  // Advancing the fixture's clock ends the wait, and the second request is the last one, with no
  // error set.
  time.advance(SyntheticVoiceState::kVoicesAskedAgainAfter);
  ASSERT_TRUE(test::waitUntil([&] { return !s->voice().loadingVoices(); }));
  EXPECT_EQ(test::readFile(test::homeDir() + "/speech/lists"), "x\nx\n");
  EXPECT_TRUE(s->voice().voices().empty());
  EXPECT_FALSE(s->voice().voiceError());
}


// An engine that cannot list its voices: the chosen voice goes and the panel says why.
TEST_F(SyntheticVoiceStateTest, AnEngineThatCannotListVoicesIsExplained) {
  // A path where no program exists makes listing fail outright.
  speech = test::homeDir() + "/no-such-espeak";
  scene().content.set("voiceId", "inc/hi");
  AudioPanelWork work(services(), binding(0));
  SyntheticVoiceState voice(work);
  voice.loadVoices();
  EXPECT_TRUE(voice.loadingVoices());
  ASSERT_TRUE(test::waitUntil([&] { return !voice.loadingVoices(); }));
  EXPECT_EQ(voice.voiceError(), "Could not load voices. Check that espeak-ng is installed, then refresh.");
  EXPECT_TRUE(voice.voices().empty());
  // The previously chosen voice is removed from the scene when the voices cannot be loaded.
  EXPECT_FALSE(scene().content.contains("voiceId"));
  EXPECT_FALSE(voice.voiceChosen());
}

}  // namespace
}  // namespace vantrel
